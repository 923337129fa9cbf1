#include "core/Settings.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/IniFiles.h"
#include "core/LogManager.h"
#include "core/UIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <cerrno>
#include <cstdio>
#include <list>

iSettings::~iSettings() = default;

namespace
{
void logLine(int level, const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"game"))
            log->write(level, text);
}

void logNotice(const char16_t* text)
{
    logLine(LOG_NOTICE, text);
}

// Every byte sequence a valid UTF-8 encoder writes and nothing else: no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool isStrictUTF8(const uint8_t* s, size_t size)
{
    size_t i = 0;
    while (i < size) {
        const uint8_t c = s[i];
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (size - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool hasSection(const cUIni& ini)
{
    return !ini.getSectionMap().empty();
}

// A section the user's file repeats (two pastes of one block, an edit
// added at the end) keeps every key of its blocks: the keys its last block
// replaced are laid back under it, a later value over an earlier one. One
// WARNING names the sections.
void restoreReplacedKeys(const cUIni& parsed, iUIni& target, const WString& path)
{
    const cUIni::SectionMap& replaced = parsed.getReplacedKeys();
    if (replaced.empty())
        return;
    WString names;
    for (const auto& [section, keys] : replaced) {
        const auto last = parsed.getSectionMap().find(section);
        for (const auto& [key, value] : keys)
            if (last == parsed.getSectionMap().end() || last->second.count(key) == 0)
                target.set(section, key, value);
        names += (names.empty() ? u"[" : u", [") + section + u"]";
    }
    logLine(LOG_WARNING, u"  the settings file " + path + u" repeats " + names +
                             u": the keys of every block are kept, a later value over an earlier one");
}

// "20240301-090507": the date and time of now, for names of kept files.
std::string dateStamp()
{
    const Platform::LocalTime now = Platform::localTime();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    return text;
}

bool fileExists(const WString& path)
{
    if (iFileManager* files = iFileManager::getInstance())
        return files->fileExists(path);
    return Platform::fileExists(toUTF8(path));
}

WString resolvePath(const WString& path)
{
    if (iFileManager* files = iFileManager::getInstance())
        return files->resolvePath(path);
    return path;
}

// The limits on values of the user's file: window and base sizes (0 would
// divide by zero, a wrapped -1 makes no window), the sprite reserve
// (allocated at once), the frame-rate caps (0: none), the switches (0 or 1)
// and the volumes (percentages).
struct sRange
{
    const char16_t* section;
    const char16_t* key;
    unsigned long min;
    unsigned long max;
};
const sRange RANGES[] = {
    {u"Graphics", u"width", 1, 16384},
    {u"Graphics", u"height", 1, 16384},
    {u"Graphics", u"base_width", 1, 16384},
    {u"Graphics", u"base_height", 1, 16384},
    {u"Graphics", u"colorbit", 16, 32},
    {u"Graphics", u"reserve_sprite_count", 0, 65536},
    {u"Sleep", u"max_fps_minimized", 0, 1000},
    {u"Sleep", u"max_fps_inactive", 0, 1000},
    {u"Sleep", u"max_fps_lost_device", 0, 1000},
    {u"Graphics", u"fullscreen", 0, 1},
    {u"Graphics", u"widescreen", 0, 1},
    {u"Graphics", u"v_sync", 0, 1},
    {u"Game", u"show_logo", 0, 1},
    {u"Input", u"hardware_cursor", 0, 1},
    {u"Input", u"force_cursor", 0, 1},
    {u"Sound", u"mute", 0, 1},
    {u"Sound", u"music_volume", 0, 100},
    {u"Sound", u"sound_volume", 0, 100},
    {u"Sound", u"ambient_volume", 0, 100},
    {u"Statistics", u"use", 0, 1},
    {u"Debug", u"enable_debug_features", 0, 1},
};

// Digits only, with white space around them allowed; the value when it fits
// in 31 bits.
bool readWholeNumber(const WString& text, unsigned long& value)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    if (begin == end || end - begin > 10)
        return false;
    value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        value = value * 10 + static_cast<unsigned long>(text[i] - u'0');
    }
    return value <= 0x7FFFFFFFul;
}

// A value between double quotes in a form the reader gives back unchanged:
// a double quote is written as \" and a final backslash is kept apart from
// the closing quote by a TAB (which the reader drops inside quotes). CR and
// LF cannot stand in a value: they would end the line, so they are left out
// (the reader drops them inside quotes as well).
void appendQuoted(WString& out, const WString& value)
{
    out += u'"';
    for (char16_t c : value) {
        if (c == u'\r' || c == u'\n')
            continue;
        if (c == u'"')
            out += u'\\';
        out += c;
    }
    if (!value.empty() && value.back() == u'\\')
        out += u'\t';
    out += u'"';
}
} // namespace

bool iSettings::readUserFile(const WString& path, std::vector<uint8_t>& bytes, WString& why, bool& tooLarge)
{
    const ANSI::String real = toUTF8(resolvePath(path));
    if (Platform::readFile(real, bytes, iSettings::MAX_USER_FILE_BYTES))
        return true;
    tooLarge = errno == EFBIG;
    why = tooLarge ? u"the file is larger than " + Utils::toWString(iSettings::MAX_USER_FILE_BYTES >> 20) + u" MB"
                         : Debug::systemCause(real, errno);
    return false;
}

bool iSettings::useShipped(const WString& section, const WString& key, const WString& why)
{
    const WString shipped = getShipped(section, key);
    const WString value = get(section, key);
    const bool replaced = !shipped.empty() && shipped != value;
    WString text = u"  the setting [" + section + u"] " + key + u"=\"" + value + u"\" cannot be used (" + why + u")";
    if (replaced)
        text += u": the shipped value \"" + shipped + u"\" applies";
    logLine(LOG_WARNING, text);
    if (replaced)
        set(section, key, shipped);
    return replaced;
}

cSettings::cSettings() : m_user_path(u"$user$/config.ini"), m_default_path(u"config/config.ini")
{
    logNotice(u"  open settings file");
    // A folder, a pipe, a device or a link to nothing where the file belongs
    // is kept aside like a damaged file, so that a fresh file takes its
    // place: left there, every start would run on the shipped settings.
    const ANSI::String real = toUTF8(resolvePath(m_user_path));
    if (Platform::isOddEntry(real)) {
        recover(nullptr, eFileForm::UNREADABLE, ANSI::fromUTF8(Platform::describeEntry(real)) + u" stands there");
        checkUserValues();
        return;
    }
    if (!fileExists(m_user_path)) {
        // First run: start from the shipped defaults and make them the user's file.
        m_ini = load(m_default_path);
        WString error;
        if (!write(error))
            logLine(LOG_ERROR, error);
        checkUserValues();
        return;
    }
    std::vector<uint8_t> bytes;
    WString why;
    bool tooLarge = false;
    if (!readUserFile(m_user_path, bytes, why, tooLarge)) {
        recover(nullptr, tooLarge ? eFileForm::TOO_LARGE : eFileForm::UNREADABLE, why);
    } else {
        const eFileForm form = classifyFile(bytes, why);
        if (form == eFileForm::INI) {
            m_ini = load(m_user_path);
            restoreReplacedKeys(cUIni(m_user_path, bytes.data(), bytes.size()), *m_ini, m_user_path);
        } else
            recover(&bytes, form, why);
    }
    checkUserValues();
}

void cSettings::checkUserValues()
{
    if (m_ini == nullptr || !fileExists(m_default_path))
        return;
    m_shipped = std::make_unique<cUIni>(m_default_path, 0);
    std::list<WString> sections;
    m_ini->getSections(sections);
    for (const WString& section : sections) {
        std::list<WString> keys;
        m_ini->getKeys(section, keys);
        for (const WString& key : keys) {
            const WString why = checkValue(section, key, m_ini->get(section, key), getShipped(section, key));
            if (!why.empty())
                useShipped(section, key, why);
        }
    }
}

WString cSettings::checkValue(const WString& section, const WString& key, const WString& value, const WString& shipped)
{
    const sRange* range = nullptr;
    for (const sRange& r : RANGES)
        if (section == r.section && key == r.key)
            range = &r;
    unsigned long number = 0;
    if (range == nullptr && !readWholeNumber(shipped, number))
        return WString();
    // A key left empty reads as missing: its reader's own default applies.
    if (value.empty())
        return WString();
    if (!readWholeNumber(value, number))
        return u"not a whole number of 0 or more";
    if (range != nullptr && (number < range->min || number > range->max))
        return u"not within " + Utils::toWString(range->min) + u".." + Utils::toWString(range->max);
    return WString();
}

WString cSettings::getShipped(const WString& section, const WString& key) const
{
    return m_shipped != nullptr ? m_shipped->get(section, key) : WString();
}

cSettings::~cSettings()
{
    logNotice(u"  store setting to file");
    if (isStored())
        return;
    WString error;
    // A destructor cannot pass an error on; the log keeps it.
    if (!write(error))
        logLine(LOG_ERROR, error);
}

cSettings::eFileForm cSettings::classifyFile(const std::vector<uint8_t>& bytes, WString& why)
{
    if (bytes.empty()) {
        why = u"the file is empty";
        return eFileForm::UNREADABLE;
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        if (bytes.size() % 2 != 0) {
            why = u"the file is cut inside its last character";
            return eFileForm::UNREADABLE;
        }
        if (!hasSection(cUIni(u"", bytes.data(), bytes.size()))) {
            why = u"the file holds no section";
            return eFileForm::UNREADABLE;
        }
        return eFileForm::INI;
    }
    const bool signature = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    bool text = isStrictUTF8(bytes.data(), bytes.size());
    for (uint8_t byte : bytes)
        text = text && byte != 0; // UTF-16 text without its mark is full of them
    if (!text) {
        why = signature ? u"the file is not valid UTF-8 text" : u"the file is neither UTF-16 text with a byte-order "
                                                                 u"mark nor UTF-8 text";
        return eFileForm::UNREADABLE;
    }
    const std::vector<uint8_t> wide = cUIni::convertSource(ANSI::String(std::string(bytes.begin(), bytes.end())));
    if (!hasSection(cUIni(u"", wide.data(), wide.size()))) {
        why = u"the file holds no section";
        return eFileForm::UNREADABLE;
    }
    return eFileForm::UTF8;
}

void cSettings::recover(const std::vector<uint8_t>* bytes, eFileForm form, const WString& why)
{
    // A file the system refuses to read cannot be copied either; one too
    // large to read, or anything that is no file at all (a folder, a pipe, a
    // device, a link to nothing), is renamed instead, never opened.
    const bool renamed = form == eFileForm::TOO_LARGE || Platform::isOddEntry(toUTF8(resolvePath(m_user_path)));
    const ANSI::String kept = bytes != nullptr ? keepAside(*bytes) : renamed ? moveAside() : ANSI::String();
    m_ini = load(m_default_path);
    if (form == eFileForm::UTF8 && bytes != nullptr) {
        const std::vector<uint8_t> wide =
            cUIni::convertSource(ANSI::String(std::string(bytes->begin(), bytes->end())));
        const cUIni edited(m_user_path, wide.data(), wide.size());
        for (const auto& section : edited.getSectionMap())
            for (const auto& entry : section.second)
                m_ini->set(section.first, entry.first, entry.second);
        restoreReplacedKeys(edited, *m_ini, m_user_path);
        logLine(LOG_WARNING, u"  the settings file " + m_user_path +
                                 u" is UTF-8 text: its values are read over the shipped defaults");
    } else {
        logLine(LOG_WARNING, u"  the settings file " + m_user_path + u" cannot be read (" + why +
                                 u"): the shipped defaults apply");
    }
    if (kept.empty()) {
        // Writing now would replace the only copy of what the user had.
        m_keep_user_file = true;
        logLine(LOG_ERROR, u"  the old settings file could not be kept aside; it is left as it is");
        return;
    }
    logLine(LOG_WARNING, u"  the old settings file is kept as " + ANSI::fromUTF8(kept));
    WString error;
    if (!write(error))
        logLine(LOG_ERROR, error);
}

ANSI::String cSettings::keepAside(const std::vector<uint8_t>& bytes)
{
    const ANSI::String real = toUTF8(resolvePath(m_user_path));
    const std::string base = real + "." + dateStamp();
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (Platform::writeNewFile(name, bytes.data(), bytes.size()))
            return ANSI::String(name);
        if (errno != EEXIST)
            break;
    }
    return ANSI::String();
}

ANSI::String cSettings::moveAside()
{
    const ANSI::String real = toUTF8(resolvePath(m_user_path));
    const std::string base = real + "." + dateStamp();
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (Platform::pathExists(name))
            continue;
        return Platform::renameFile(real, name) ? ANSI::String(name) : ANSI::String();
    }
    return ANSI::String();
}

iUIni* cSettings::load(const WString& path)
{
    if (iIniFiles* files = iIniFiles::getInstance()) {
        files->load(path, 0);
        return files->getUIni(path);
    }
    m_own_ini = std::make_unique<cUIni>(path, 0);
    return m_own_ini.get();
}

WString cSettings::get(const WString& section, const WString& key) const
{
    return m_ini != nullptr ? m_ini->get(section, key) : WString();
}

void cSettings::set(const WString& section, const WString& key, const WString& value)
{
    if (m_ini != nullptr)
        m_ini->set(section, key, value);
}

std::vector<uint8_t> cSettings::buildFile(const iUIni& ini)
{
    std::list<WString> sections;
    ini.getSections(sections);
    if (sections.empty())
        return {};

    WString text;
    for (const WString& section : sections) {
        text += u"[";
        text += section;
        text += u"]\r\n";
        std::list<WString> keys;
        ini.getKeys(section, keys);
        for (const WString& key : keys) {
            text += key;
            text += u"=";
            appendQuoted(text, ini.get(section, key));
            text += u"\r\n";
        }
        text += u"\r\n\r\n";
    }
    return cUIni::encodeText(text);
}

bool cSettings::write(WString& error)
{
    if (m_ini == nullptr)
        return true;
    std::vector<uint8_t> bytes = buildFile(*m_ini);
    if (bytes.empty())
        return true;

    // Through a temporary file and a rename: a crash while writing never
    // leaves a truncated settings file behind.
    ANSI::String real = toUTF8(resolvePath(m_user_path));
    if (m_keep_user_file) {
        error = Debug::errorText(u"error_file_cannot_create", {{u"#name#", m_user_path}},
                                 ANSI::fromUTF8(real) + u": the unreadable file there could not be kept aside");
        return false;
    }
    size_t slash = real.find_last_of('/');
    bool done = true;
    if (slash != std::string::npos && slash > 0)
        done = Platform::createDirectories(real.substr(0, slash));
    done = done && Platform::writeFileAtomic(real, bytes.data(), bytes.size());
    if (!done) {
        error = Debug::errorText(u"error_file_cannot_create", {{u"#name#", m_user_path}}, Debug::systemCause(real, errno));
        return false;
    }
    if (iFileManager* files = iFileManager::getInstance())
        files->addToIndex(m_user_path);
    m_stored = std::move(bytes);
    return true;
}

void cSettings::save()
{
    WString error;
    if (!write(error))
        Debug::raiseText(error);
}

bool cSettings::isStored() const
{
    return m_ini != nullptr && !m_stored.empty() && buildFile(*m_ini) == m_stored;
}

bool cSettings::storeAtShutdown()
{
    if (isStored())
        return true;
    WString error;
    if (write(error))
        return true;
    logLine(LOG_ERROR, error);
    Platform::messageBox(toUTF8(error), "Error", Platform::MessageBoxKind::Error);
    return false;
}
