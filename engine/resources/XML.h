#pragma once

#include "base/Export.h"
#include "core/Resource.h"
#include "core/WString.h"

#include <list>
#include <map>

// One element of an XML document: its attributes, its children by tag name
// and its character data. The document element is the resource object.
class TK_API iXML
{
public:
    using Children = std::multimap<WString, iXML*>;
    using Attributes = std::map<WString, WString>;

    iXML() = default;
    iXML(const iXML&) = default;
    iXML& operator=(const iXML&) = default;

    // The file path for the element made from a file; empty for nested elements.
    virtual const WString& getName() const = 0;
    virtual int getGroup() const = 0;
    // The element's own character data, all pieces around its children joined.
    virtual const WString& getText() const = 0;
    // Number of children, all tag names together.
    virtual int getChildCount() const = 0;
    // The first child of that tag in document order, or null.
    virtual iXML* getChild(const WString& tag) const = 0;
    virtual const Children& getChildren() const = 0;
    // Appends every child of that tag, in document order, to out; returns how
    // many it appended.
    virtual int getChildren(const WString& tag, std::list<iXML*>& out) const = 0;
    virtual int getAttributeCount() const = 0;
    // The attribute's value; a missing one raises "error_xml_attrib_not_found".
    virtual WString getAttribute(const WString& name) const = 0;
    virtual bool hasAttribute(const WString& name) const = 0;
    virtual const Attributes& getAttributes() const = 0;

protected:
    virtual ~iXML() = default;
};

// An XML element tree read with expat. Text arrives as UTF-16.
class TK_API cXML : public iResource, public iXML
{
public:
    // Reads the file through the file manager. A document the parser rejects
    // raises Debug::Exception with the parser's message, its position and
    // the file: "<message> line <n> char <n> in <path>".
    cXML(int group, const WString& path);
    // Parses a document held in memory; path only names it in messages.
    cXML(int group, const WString& path, const void* data, size_t size);
    ~cXML() override;

    cXML(const cXML&) = delete;
    cXML& operator=(const cXML&) = delete;

    // iResource
    int getType() const override { return RESOURCE_XML; }
    const WString& getName() const override { return m_name; }
    int getGroup() const override { return m_group; }
    void onDeviceLost() override {}
    void onDeviceReset() override {}
    // Reads the file again; the attributes of the document element are
    // cleared too, so none removed from the file survives.
    void reload() override;

    // iXML
    const WString& getText() const override { return m_text; }
    int getChildCount() const override { return static_cast<int>(m_children.size()); }
    iXML* getChild(const WString& tag) const override;
    const Children& getChildren() const override { return m_children; }
    int getChildren(const WString& tag, std::list<iXML*>& out) const override;
    int getAttributeCount() const override { return static_cast<int>(m_attributes.size()); }
    WString getAttribute(const WString& name) const override;
    bool hasAttribute(const WString& name) const override;
    const Attributes& getAttributes() const override { return m_attributes; }

    // The element's place among its parent's children in document order
    // (from 0; 0 for the document element). The child map keeps document
    // order only among children of one tag.
    int getDocumentPosition() const { return m_position; }

private:
    struct sParse;
    // A nested element, made by the reader.
    cXML(sParse* parse, int group);

    void clear();
    void parse(const char* data, size_t size);

    static void onElementStart(void* user, const char* name, const char** attributes);
    static void onElementEnd(void* user, const char* name);
    static void onCharacterData(void* user, const char* text, int length);

    int m_group = 0;
    WString m_name;
    Attributes m_attributes;
    Children m_children;
    WString m_text;
    sParse* m_parse = nullptr;
    int m_position = 0;
};
