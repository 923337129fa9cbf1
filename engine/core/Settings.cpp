#include "core/Settings.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "platform/Files.h"
#include "resources/ResourceManager.h"
#include "resources/UIni.h"

#include <list>

iSettings::~iSettings() = default;

namespace
{
void logNotice(const char16_t* text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"game"))
            log->write(LOG_NOTICE, text);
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

cSettings::cSettings() : m_user_path(u"$user$/config.ini"), m_default_path(u"config/config.ini")
{
    logNotice(u"  open settings file");
    if (fileExists(m_user_path)) {
        m_ini = load(m_user_path);
    } else {
        // First run: start from the shipped defaults and make them the user's file.
        m_ini = load(m_default_path);
        save();
    }
}

cSettings::~cSettings()
{
    logNotice(u"  store setting to file");
    try {
        save();
    } catch (const Debug::Exception&) {
        // The error has reported itself; a destructor cannot pass it on.
    }
}

iUIni* cSettings::load(const WString& path)
{
    if (iResourceManager* resources = iResourceManager::getInstance()) {
        resources->load(path, 0);
        return resources->getUIni(path);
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

void cSettings::save()
{
    if (m_ini == nullptr)
        return;
    std::vector<uint8_t> bytes = buildFile(*m_ini);
    if (bytes.empty())
        return;

    // Through a temporary file and a rename: a crash while writing never
    // leaves a truncated settings file behind.
    ANSI::String real = toUTF8(resolvePath(m_user_path));
    size_t slash = real.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        Platform::createDirectories(real.substr(0, slash));
    if (!Platform::writeFileAtomic(real, bytes.data(), bytes.size()))
        Debug::raise(u"error_file_cannot_create", {{u"#name#", m_user_path}});
    if (iFileManager* files = iFileManager::getInstance())
        files->addToIndex(m_user_path);
}
