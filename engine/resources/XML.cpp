/*
 * Parses an XML file or memory buffer with expat into a tree of cXML nodes that stores names,
 * values and text as UTF-16. The object being parsed stands for the document element itself, and
 * each nested element becomes a child that its parent owns. parse() runs the three handlers, which
 * share one sParse to track the open element. reload() builds a second object first and swaps its
 * contents in, so a failed read changes nothing.
 */
#include "resources/XML.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ReadAll.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// expat hands out UTF-8 that it has already validated.
void appendUTF8(WString& out, const char* text, size_t length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length)
    {
        // The lead byte tells how many continuation bytes follow, each adding six bits: E2 82 AC
        // gives 0x2, then 0x82, then 0x20AC.
        uint32_t c = s[i];
        size_t extra = 0;
        if (c >= 0xF0) { c &= 0x07; extra = 3; }
        else if (c >= 0xE0) { c &= 0x0F; extra = 2; }
        else if (c >= 0xC0) { c &= 0x1F; extra = 1; }
        ++i;
        for (size_t k = 0; k < extra && i < length; ++k, ++i)
            c = (c << 6) | (s[i] & 0x3F);
        if (c >= 0x10000)
        {
            // Code points above 0xFFFF take a surrogate pair: U+1F600 leaves 0xF600, which splits
            // into D83D and DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(c));
    }
}

WString fromUTF8(const char* text)
{
    WString out;
    appendUTF8(out, text, std::char_traits<char>::length(text));
    return out;
}

WString asciiNumber(unsigned long long value)
{
    const std::string digits = std::to_string(value);
    return WString(std::u16string(digits.begin(), digits.end()));
}

struct ParserDeleter
{
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
} // namespace

// What one parse needs: the element stack belongs to it alone.
struct cXML::sParse
{
    // document is the object parse() runs on, current the element now open, and stack holds what
    // current goes back to at each end tag.
    cXML* document = nullptr;
    cXML* current = nullptr;
    std::vector<cXML*> stack;
};

cXML::cXML(int group, const WString& path) : m_group(group), m_name(path)
{
    reload();
}

cXML::cXML(int group, const WString& path, const void* data, size_t size) : m_group(group), m_name(path)
{
    parse(static_cast<const char*>(data), size);
}

cXML::cXML(sParse* parse, int group) : m_group(group), m_parse(parse)
{
}

cXML::~cXML()
{
    clear();
}

void cXML::clear()
{
    // Taken apart without recursion: no nesting depth can exhaust the stack.
    std::vector<cXML*> pending;
    for (auto& child : m_children)
        pending.push_back(static_cast<cXML*>(child.second));
    m_children.clear();
    m_text.clear();
    while (!pending.empty())
    {
        cXML* element = pending.back();
        pending.pop_back();
        for (auto& child : element->m_children)
            pending.push_back(static_cast<cXML*>(child.second));
        // The list must be emptied before the delete, because the element's destructor runs
        // clear() too and would free the children already queued in pending.
        element->m_children.clear();
        delete element;
    }
}

void cXML::reload()
{
    std::vector<uint8_t> buffer;
    {
        std::unique_ptr<iFile> file(iFileManager::getInstance()->openFile(m_name));
        buffer = Resources::readAll(*file);
    }
    // Parse into a fresh tree and take it over only when it is complete, so
    // a reload that fails keeps the tree callers already walk.
    cXML fresh(m_group, m_name, buffer.data(), buffer.size());
    // The old tree moves into fresh and is freed with it on return, so child pointers taken before
    // a successful reload are no longer valid.
    m_attributes.swap(fresh.m_attributes);
    m_children.swap(fresh.m_children);
    m_text.swap(fresh.m_text);
}

void cXML::parse(const char* data, size_t size)
{
    clear();

    // This parser does no namespace processing, so a tag such as "ss:Row" keeps its prefix;
    // SpreadsheetXML matches by local name for that reason.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (!parser)
        Debug::raiseText(u"XML parser could not be created for " + m_name);

    sParse state;
    state.document = this;
    state.current = this;
    m_parse = &state;
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), &cXML::onElementStart, &cXML::onElementEnd);
    XML_SetCharacterDataHandler(parser.get(), &cXML::onCharacterData);

    // One logical parse marked final; the buffer is fed in pieces only when
    // it is larger than the parser's length type.
    XML_Status status = XML_STATUS_OK;
    size_t offset = 0;
    // The body runs once even for an empty buffer, so expat sees the final call and reports the
    // missing document element. A buffer of 3000000000 bytes goes in as two pieces of 1073741823
    // and a last one of 852516354.
    do
    {
        const size_t piece = std::min<size_t>(size - offset, INT_MAX / 2);
        const bool last = offset + piece == size;
        status = XML_Parse(parser.get(), data ? data + offset : "", static_cast<int>(piece), last ? 1 : 0);
        offset += piece;
    } while (status == XML_STATUS_OK && offset < size);
    // state is a local of this call, so the pointer to it must not remain.
    m_parse = nullptr;

    if (status != XML_STATUS_OK)
    {
        // Code, line and column are read while the parser still exists. expat counts lines from 1
        // and columns from 0.
        const XML_Error code = XML_GetErrorCode(parser.get());
        const char* message = XML_ErrorString(code);
        // The file's name first: the dialog must say which file is broken.
        WString text = m_name.empty() ? WString() : m_name + u": ";
        text += fromUTF8(message ? message : "XML error");
        text += u" line ";
        text += asciiNumber(XML_GetCurrentLineNumber(parser.get()));
        text += u" char ";
        text += asciiNumber(XML_GetCurrentColumnNumber(parser.get()));
        // Keep no half-read tree behind.
        parser.reset();
        // Must come before the raise: when a constructor is left by an exception, its destructor
        // does not run and the raw child pointers would leak.
        clear();
        Debug::raiseText(text);
    }
}

void cXML::onElementStart(void* user, const char* name, const char** attributes)
{
    auto* state = static_cast<sParse*>(user);
    // Taken before the push, as an empty stack is what marks the document element. For
    // <a><b/></a>, a adds no node and puts its attributes on the document object, while b becomes
    // its child.
    const bool was_empty = state->stack.empty();
    state->stack.push_back(state->current);
    if (!was_empty)
    {
        cXML* parent = state->current;
        auto* child = new cXML(state, parent->m_group);
        // Counts the siblings already present whatever their tag, so <A/><B/><A/> get 0, 1 and 2.
        // The children are kept sorted by tag, and this number preserves their order across
        // different tags.
        child->m_position = static_cast<int>(parent->m_children.size());
        parent->m_children.emplace(fromUTF8(name), child);
        state->current = child;
    }
    for (const char** a = attributes; a && a[0] && a[1]; a += 2)
        state->current->m_attributes[fromUTF8(a[0])] = fromUTF8(a[1]);
}

void cXML::onElementEnd(void* user, const char*)
{
    auto* state = static_cast<sParse*>(user);
    if (state->stack.empty())
        return;
    // The child outlives the parse, so its pointer to the parse state is dropped here; parse()
    // does the same for the document object.
    if (state->current != state->document)
        state->current->m_parse = nullptr;
    state->current = state->stack.back();
    state->stack.pop_back();
}

void cXML::onCharacterData(void* user, const char* text, int length)
{
    // expat may deliver one text in several calls, so each is appended. Text around a child
    // element joins up: x<b/>y gives "xy".
    auto* state = static_cast<sParse*>(user);
    if (length > 0)
        appendUTF8(state->current->m_text, text, static_cast<size_t>(length));
}

iXML* cXML::getChild(const WString& tag) const
{
    // lower_bound: the first of equal tags in document order.
    const auto it = m_children.lower_bound(tag);
    return it == m_children.end() || it->first != tag ? nullptr : it->second;
}

int cXML::getChildren(const WString& tag, std::list<iXML*>& out) const
{
    // Matches are added behind whatever out already holds, and the count covers the new ones
    // alone.
    int count = 0;
    const auto range = m_children.equal_range(tag);
    for (auto it = range.first; it != range.second; ++it, ++count)
        out.push_back(it->second);
    return count;
}

WString cXML::getAttribute(const WString& name) const
{
    // A missing attribute is an error here; ask hasAttribute() first when it is optional.
    const auto it = m_attributes.find(name);
    if (it == m_attributes.end())
        Debug::raise(u"error_xml_attrib_not_found", {{u"#file#", m_name}, {u"#name#", name}});
    return it->second;
}

bool cXML::hasAttribute(const WString& name) const
{
    return m_attributes.count(name) != 0;
}
