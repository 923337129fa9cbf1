#include "core/UIni.h"

#include "core/MissingSections.h"
#include "core/ReadAll.h"

#include "core/Exception.h"
#include "core/File.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "platform/Files.h"

#include <memory>

iUIni::~iUIni() = default;

namespace
{
constexpr char16_t BOM = 0xFEFF;
constexpr char16_t TAB = u'\t';
constexpr char16_t LF = u'\n';
constexpr char16_t CR = u'\r';
constexpr char16_t SPACE = u' ';
constexpr char16_t QUOTE = u'"';
constexpr char16_t BACKSLASH = u'\\';
constexpr char16_t SLASH = u'/';

bool isBlank(char16_t c)
{
    return c == TAB || c == LF || c == CR || c == SPACE;
}

// The file's whole 16-bit code units, little-endian. A final odd byte is no
// code unit and is never read.
class UnitReader
{
public:
    UnitReader(const uint8_t* data, size_t size) : m_data(data), m_count(size / 2) {}

    bool atEnd() const { return m_pos >= m_count; }
    // The next unit; only valid when not at the end.
    char16_t next() { return unitAt(m_pos++); }
    // True, with the unit, when one more unit follows the current position.
    bool peek(char16_t& out) const
    {
        if (atEnd())
            return false;
        out = unitAt(m_pos);
        return true;
    }
    void back() { --m_pos; }
    // Skips up to and including the next CR (or to the end).
    void skipPastCR()
    {
        while (!atEnd())
            if (next() == CR)
                return;
    }

private:
    char16_t unitAt(size_t index) const
    {
        return static_cast<char16_t>(m_data[2 * index] | (m_data[2 * index + 1] << 8));
    }

    const uint8_t* m_data;
    size_t m_count;
    size_t m_pos = 0;
};

void logWarning(const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"game"))
            log->write(LOG_WARNING, text);
}

enum class eEntry
{
    STORED,      // a pair was read
    DISCARDED,   // a comment line or an unfinished key: nothing stored
    SECTION_END, // a "[" or the end of the data
};

// Reads one key part and value part (the entry steps of the format).
eEntry readEntry(UnitReader& in, WString& key, WString& value)
{
    // Blanks between entries; a "[" starts the next section.
    for (;;) {
        if (in.atEnd())
            return eEntry::SECTION_END;
        char16_t c = in.next();
        if (isBlank(c))
            continue;
        in.back();
        if (c == u'[')
            return eEntry::SECTION_END;
        break;
    }

    // Key part: blanks vanish (a line without "=" runs on into the next one),
    // any "/" makes the rest of the line a comment.
    for (;;) {
        if (in.atEnd())
            return eEntry::DISCARDED;
        char16_t c = in.next();
        if (isBlank(c))
            continue;
        if (c == SLASH) {
            in.skipPastCR();
            return eEntry::DISCARDED;
        }
        if (c == u'=' && !key.empty())
            break;
        key += c;
    }

    // Value part, up to CR LF.
    enum { UNQUOTED, QUOTED, CLOSED, COMMENT } state = UNQUOTED;
    char16_t previous = u'=';
    while (!in.atEnd()) {
        char16_t c = in.next();
        char16_t following = 0;
        bool has_following = in.peek(following);
        if (c == CR && has_following && following == LF) {
            in.next();
            break;
        }
        switch (state) {
        case UNQUOTED:
            if (isBlank(c))
                break;
            if (c == SLASH && has_following && following == SLASH) {
                state = COMMENT;
                break;
            }
            if (c == QUOTE && previous != BACKSLASH) {
                state = QUOTED;
                break;
            }
            value += c;
            break;
        case QUOTED:
            if (c == TAB || c == LF || c == CR)
                break;
            if (c == BACKSLASH && has_following && following == QUOTE) {
                // An escaped double quote: quoting goes on.
                value += QUOTE;
                c = in.next();
                break;
            }
            if (c == QUOTE) {
                state = CLOSED;
                break;
            }
            value += c;
            break;
        case CLOSED:
        case COMMENT:
            break;
        }
        previous = c;
    }
    return eEntry::STORED;
}
} // namespace

cUIni::cUIni(const WString& path, int group) : m_group(group), m_name(path)
{
    readFromFile();
}

cUIni::cUIni(const WString& name, const void* data, size_t size, int group)
    : m_group(group), m_name(name), m_from_memory(true),
      m_memory(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)
{
    parse(m_memory.data(), m_memory.size());
}

cUIni::~cUIni() = default;

void cUIni::reload()
{
    m_sections.clear();
    m_replaced.clear();
    if (m_from_memory)
        parse(m_memory.data(), m_memory.size());
    else
        readFromFile();
}

void cUIni::readFromFile()
{
    std::vector<uint8_t> bytes;
    if (iFileManager* files = iFileManager::getInstance()) {
        std::unique_ptr<iFile> file(files->openFile(m_name));
        file->seek(0, iFile::SEEK_FROM_BEGIN);
        bytes = Resources::readAll(*file);
    } else if (!Platform::readFile(toUTF8(m_name), bytes)) {
        Debug::raise(u"error_file_not_found", {{u"#name#", m_name}});
    }
    parse(bytes.data(), bytes.size());
}

void cUIni::parse(const uint8_t* data, size_t size)
{
    UnitReader in(data, size);
    if (in.atEnd() || in.next() != BOM) {
        // Still read as empty, but not silently: a file saved in the wrong
        // encoding would otherwise only show up later as missing settings.
        logWarning(u"Ini file without byte-order mark is read as empty: " + m_name);
        return;
    }

    while (!in.atEnd()) {
        // Section header: anything before the "[" is ignored; the name is
        // taken raw up to "]", the rest of the line is skipped.
        bool found = false;
        while (!in.atEnd())
            if (in.next() == u'[') {
                found = true;
                break;
            }
        if (!found)
            return;
        WString name;
        bool closed = false;
        while (!in.atEnd()) {
            char16_t c = in.next();
            if (c == u']') {
                closed = true;
                break;
            }
            name += c;
        }
        if (closed)
            in.skipPastCR();

        KeyMap keys;
        for (;;) {
            WString key, value;
            eEntry result = readEntry(in, key, value);
            if (result == eEntry::STORED)
                keys[key] = std::move(value);
            else if (result == eEntry::SECTION_END)
                break;
            else if (in.atEnd())
                break;
        }
        const auto known = m_sections.find(name);
        if (known == m_sections.end()) {
            m_sections.emplace(std::move(name), std::move(keys));
            continue;
        }
        KeyMap& replaced = m_replaced[name];
        for (auto& entry : known->second)
            replaced[entry.first] = std::move(entry.second);
        known->second = std::move(keys);
    }
}

WString cUIni::get(const char16_t* section, const char16_t* key) const
{
    return get(WString(section != nullptr ? section : u""), WString(key != nullptr ? key : u""));
}

WString cUIni::get(const WString& section, const WString& key) const
{
    auto s = m_sections.find(section);
    if (s == m_sections.end()) {
        MissingSections::tell(m_name, section);
        return WString();
    }
    auto k = s->second.find(key);
    return k != s->second.end() ? k->second : WString();
}

bool cUIni::hasSection(const char16_t* section) const
{
    return hasSection(WString(section != nullptr ? section : u""));
}

bool cUIni::hasSection(const WString& section) const
{
    return m_sections.find(section) != m_sections.end();
}

void cUIni::getSections(std::list<WString>& out) const
{
    for (const auto& section : m_sections)
        out.push_back(section.first);
}

void cUIni::getKeys(const WString& section, std::list<WString>& out) const
{
    auto s = m_sections.find(section);
    if (s == m_sections.end())
        return;
    for (const auto& entry : s->second)
        out.push_back(entry.first);
}

void cUIni::set(const char16_t* section, const char16_t* key, const char16_t* value)
{
    set(WString(section != nullptr ? section : u""), WString(key != nullptr ? key : u""),
        WString(value != nullptr ? value : u""));
}

void cUIni::set(const WString& section, const WString& key, const WString& value)
{
    m_sections[section][key] = value;
}

std::vector<uint8_t> cUIni::encodeText(const WString& text)
{
    std::vector<uint8_t> out;
    out.reserve(2 + 2 * text.size());
    out.push_back(0xFF);
    out.push_back(0xFE);
    for (char16_t c : text) {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

std::vector<uint8_t> cUIni::convertSource(const ANSI::String& utf8)
{
    size_t start = 0;
    if (utf8.size() >= 3 && static_cast<uint8_t>(utf8[0]) == 0xEF && static_cast<uint8_t>(utf8[1]) == 0xBB &&
        static_cast<uint8_t>(utf8[2]) == 0xBF)
        start = 3;
    WString wide = ANSI::fromUTF8(ANSI::String(utf8.substr(start)));
    // Values end only at CR LF, so every line end becomes CR LF: LF, CR LF
    // and a lone CR alike.
    WString text;
    text.reserve(wide.size() + wide.size() / 16);
    for (size_t i = 0; i < wide.size(); ++i) {
        char16_t c = wide[i];
        if (c == CR) {
            if (i + 1 < wide.size() && wide[i + 1] == LF)
                ++i;
            text += u"\r\n";
        } else if (c == LF) {
            text += u"\r\n";
        } else {
            text += c;
        }
    }
    return encodeText(text);
}
