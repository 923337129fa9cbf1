#pragma once

#include "base/Export.h"
#include "core/Resource.h"
#include "core/WString.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

// A configuration file: sections of key/value texts. Section names and keys
// are case-sensitive and listed in code-unit order, not in file order.
class TK_API iUIni
{
public:
    iUIni() = default;
    iUIni(const iUIni&) = default;
    iUIni& operator=(const iUIni&) = default;

    virtual const WString& getName() const = 0;
    virtual int getGroup() const = 0;
    // A copy of the value; empty when the section or the key is missing.
    virtual WString get(const char16_t* section, const char16_t* key) const = 0;
    virtual WString get(const WString& section, const WString& key) const = 0;
    // True when the section exists, also when it has no keys.
    virtual bool hasSection(const char16_t* section) const = 0;
    virtual bool hasSection(const WString& section) const = 0;
    // Appends every section name to out (out is not emptied first).
    virtual void getSections(std::list<WString>& out) const = 0;
    // Appends every key of the section to out; a missing section appends nothing.
    virtual void getKeys(const WString& section, std::list<WString>& out) const = 0;
    // Stores the value in memory, creating the section and the key when missing.
    virtual void set(const char16_t* section, const char16_t* key, const char16_t* value) = 0;
    virtual void set(const WString& section, const WString& key, const WString& value) = 0;

protected:
    virtual ~iUIni();
};

// The reader of configuration files. The file is UTF-16LE text that begins
// with the byte-order mark FF FE; a file without it is read as empty.
//   [section]            the name is everything between the brackets
//   key = value          blanks are dropped outside double quotes
//   key = "a value"      inside quotes spaces stay, TAB/CR/LF are dropped,
//                        \" stands for a double quote
//   // comment           also after a value; "/" in a key part discards the line
// A value ends at CR LF only. A repeated key replaces the earlier value; a
// repeated section replaces the earlier block whole.
class TK_API cUIni : public iResource, public iUIni
{
public:
    using KeyMap = std::map<WString, WString>;
    using SectionMap = std::map<WString, KeyMap>;

    // Reads the file at the path through the file manager (which raises
    // "error_file_not_found" for a path it does not know). Without a file
    // manager the path is taken as a real file path.
    explicit cUIni(const WString& path, int group = 0);
    // Reads a file held in memory; name is what getName returns. reload
    // reads the same bytes again.
    cUIni(const WString& name, const void* data, size_t size, int group = 0);
    ~cUIni() override;

    // iResource
    int getType() const override { return RESOURCE_INI; }
    const WString& getName() const override { return m_name; }
    int getGroup() const override { return m_group; }
    void onDeviceLost() override {}
    void onDeviceReset() override {}
    // Empties the sections and reads the file again; values set in memory are lost.
    void reload() override;

    // iUIni
    WString get(const char16_t* section, const char16_t* key) const override;
    WString get(const WString& section, const WString& key) const override;
    bool hasSection(const char16_t* section) const override;
    bool hasSection(const WString& section) const override;
    void getSections(std::list<WString>& out) const override;
    void getKeys(const WString& section, std::list<WString>& out) const override;
    void set(const char16_t* section, const char16_t* key, const char16_t* value) override;
    void set(const WString& section, const WString& key, const WString& value) override;

    const SectionMap& getSectionMap() const { return m_sections; }
    // Per repeated section, the keys of its blocks before the last one (a
    // later block's value over an earlier one's): what the last block
    // replaced. Empty when no section is repeated.
    const SectionMap& getReplacedKeys() const { return m_replaced; }

    // ---- the file form ----

    // The byte-order mark and the text as UTF-16LE code units, no terminator.
    static std::vector<uint8_t> encodeText(const WString& text);
    // Converts a readable source file (UTF-8, any line ends, an optional
    // UTF-8 signature) into the file form: lines end in CR LF.
    static std::vector<uint8_t> convertSource(const ANSI::String& utf8);

private:
    void readFromFile();
    void parse(const uint8_t* data, size_t size);

    int m_group;
    WString m_name;
    SectionMap m_sections;
    SectionMap m_replaced;
    bool m_from_memory = false;
    std::vector<uint8_t> m_memory;
};
