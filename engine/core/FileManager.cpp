#include "core/FileManager.h"

#include "core/Exception.h"
#include "core/LogManager.h"
#include "core/PackArchive.h"
#include "core/PackedFile.h"
#include "core/RealFile.h"
#include "core/UIni.h"
#include "core/Utils.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

const char16_t* const cFileManager::DEFAULT_APP_FOLDER = u"Palmstead";

iFileManager::~iFileManager() = default;

namespace
{
const char16_t* const PREFIXES[5] = {u"$common$/", u"$user$/", u"$documents$/", u"$pictures$/", u"$desktop$/"};

// Folders already walked, by device and inode, so that a folder reached again
// through a link (a link to "." or to a parent makes a loop) is walked once.
class cVisitedFolders
{
public:
    // True the first time the folder is seen; a folder that cannot be
    // examined counts as new.
    bool firstVisit(const std::string& folder)
    {
        Platform::FolderStamp stamp;
        return !Platform::folderStamp(folder, stamp) || m_seen.insert({stamp.device, stamp.inode}).second;
    }

private:
    std::set<std::pair<uint64_t, uint64_t>> m_seen;
};

// A folder changed this recently may change again within the same tick of
// the file system's clock without its stamp moving: it is read again.
constexpr int64_t SETTLED_NS = 2'000'000'000;

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool isSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

bool equalsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// The path with "\" turned into "/" and separator runs collapsed; the letter
// case is kept (real names on disk keep theirs).
WString cleanSeparators(const WString& path)
{
    WString out;
    out.reserve(path.size());
    for (char16_t c : path) {
        if (isSeparator(c)) {
            if (out.empty() || out.back() != u'/')
                out.push_back(u'/');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

WString normalised(WString path)
{
    Utils::formatPath(path);
    return path;
}

bool pathExists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

std::string parentOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Joins the relative path to an existing real folder (ending in "/"),
// taking for each component the name on disk that equals it ignoring ASCII
// case. Components that do not exist keep the case they were given.
std::string matchCase(std::string base, const std::string& relative)
{
    bool matching = true;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        bool last = slash == std::string::npos;
        std::string part = relative.substr(start, last ? std::string::npos : slash - start);
        if (matching && !part.empty() && part != "." && part != ".." && !pathExists(base + part)) {
            std::vector<Platform::DirEntry> entries;
            bool found = false;
            if (Platform::listDirectory(base.empty() ? std::string(".") : base, entries)) {
                for (const Platform::DirEntry& entry : entries) {
                    if (equalsNoCase(entry.name, part)) {
                        part = entry.name;
                        found = true;
                        break;
                    }
                }
            }
            matching = found;
        }
        base += part;
        if (last)
            break;
        base += '/';
        start = slash + 1;
    }
    return base;
}

void warn(const WString& text)
{
    TK::forceLog(u"WARNING: " + text);
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"game"))
            log->write(LOG_WARNING, text);
}
} // namespace

cFileManager::cFileManager(const WString& packExtension, const WString& dataFolderName, const WString& programFolder)
{
    TK::forceLog(u"cFileManager::cFileManager");
    m_packExtension = normalised(packExtension);
    WString program = programFolder.empty() ? ANSI::fromUTF8(Platform::executableFolder()) : programFolder;
    m_rootPath = cleanSeparators(program + u"/" + dataFolderName + u"/");
    for (int i = 0; i < 5; ++i)
        m_prefixes[i] = PREFIXES[i];
    TK::forceLog(u"cFileManager::cFileManager root " + m_rootPath);

    try {
        TK::forceLog(u"cFileManager::cFileManager add root to index");
        indexFolder(toUTF8(m_rootPath), WString(), true);
        TK::forceLog(u"cFileManager::cFileManager add packs to index");
        mergePacks();
        TK::forceLog(u"OK: cFileManager::cFileManager add packs to index");

        // A data folder with nothing in it has lost the pack the build makes
        // of the data ("data" with the pack extension): that is named, not
        // the first file looked for in it.
        if (m_allPacks.empty() && m_index.empty())
            Debug::raise(u"error_pack_missing",
                         {{u"#pack#", m_rootPath + u"data." + m_packExtension}});
        // The settings file may itself be packed, so it is read through the
        // index built so far.
        WString appFolder;
        {
            cUIni config(u"config/config.ini", 0);
            appFolder = config.get(WString(u"Game"), WString(u"app_folder"));
        }
        if (isSafeAppFolder(appFolder)) {
            m_appFolder = appFolder;
        } else {
            m_appFolder = DEFAULT_APP_FOLDER;
            warn(u"config/config.ini [Game] app_folder \"" + appFolder + u"\" cannot name the user folder; using \"" +
                 m_appFolder + u"\"");
        }

        TK::forceLog(u"cFileManager::cFileManager initSpecialFolder");
        initSpecialFolders();
        TK::forceLog(u"cFileManager::cFileManager create common data dir");
        createDirectory(m_folders[1]);
        TK::forceLog(u"cFileManager::cFileManager add common to index");
        indexFolder(toUTF8(m_folders[0]), m_prefixes[0], false);
        TK::forceLog(u"cFileManager::cFileManager add user to index");
        indexFolder(toUTF8(m_folders[1]), m_prefixes[1], false);
    } catch (...) {
        for (cPackArchive* pack : m_allPacks)
            delete pack;
        m_allPacks.clear();
        m_packs.clear();
        throw;
    }
    TK::forceLog(u"OK: cFileManager::cFileManager");
}

cFileManager::~cFileManager()
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"game"))
            log->write(LOG_NOTICE, u"  free pack files");
    for (cPackArchive* pack : m_allPacks)
        delete pack;
    m_allPacks.clear();
    m_packs.clear();
    m_index.clear();
}

WString cFileManager::findUserFolder(const WString& packExtension, const WString& dataFolderName,
                                    const WString& programFolder)
{
    // The folder depends on the shipped settings, which may be packed: the
    // same look-up the engine's file manager makes.
    const cFileManager probe(packExtension, dataFolderName, programFolder);
    return probe.m_folders[1];
}

bool cFileManager::isSafeAppFolder(const WString& name)
{
    if (name.empty() || name[0] == u'.')
        return false;
    if (name.find(u'/') != WString::npos || name.find(u'\\') != WString::npos)
        return false;
    return name.find(u"..") == WString::npos;
}

void cFileManager::initSpecialFolders()
{
    std::string common = Platform::commonDataFolder();
    std::string user = Platform::applicationDataFolder();
    // The two application-data bases are created when missing; the user's
    // own folders (documents, pictures, desktop) are only named.
    Platform::createDirectories(common);
    Platform::createDirectories(user);
    std::string bases[5] = {common, user, Platform::documentsFolder(), Platform::picturesFolder(),
                            Platform::desktopFolder()};
    for (int i = 0; i < 5; ++i)
        m_folders[i] = cleanSeparators(ANSI::fromUTF8(bases[i]) + u"/");
    m_folders[0] += m_appFolder + u"/";
    m_folders[1] += m_appFolder + u"/";
}

void cFileManager::indexFolder(const std::string& realFolder, const WString& prefix, bool openPacks)
{
    // Depth first: the folder pushed last is listed next. Folders reached
    // again through a link are listed once.
    std::vector<std::string> pending{std::string()};
    cVisitedFolders visited;
    visited.firstVisit(realFolder);
    std::vector<Platform::DirEntry> entries;
    while (!pending.empty()) {
        std::string relative = std::move(pending.back());
        pending.pop_back();
        // The stamp is taken before reading: a change meanwhile moves it.
        sListedFolder listed;
        const bool stamped = Platform::folderStamp(realFolder + relative, listed.stamp);
        if (!Platform::listDirectory(realFolder + relative, entries))
            continue;
        for (const Platform::DirEntry& entry : entries) {
            if (entry.name.empty() || entry.name[0] == '.')
                continue;
            std::string real = realFolder + relative + entry.name;
            if (entry.isDirectory) {
                if (!visited.firstVisit(real))
                    continue;
                pending.push_back(relative + entry.name + "/");
                listed.subfolders.push_back(std::move(real));
                continue;
            }
            WString name = ANSI::fromUTF8(entry.name);
            // Packs are only opened in the data folder; elsewhere an "arf"
            // file is an ordinary file.
            if (openPacks && Utils::extractFileExt(name) == m_packExtension) {
                std::unique_ptr<cPackArchive> pack(new cPackArchive(ANSI::fromUTF8(real)));
                m_allPacks.push_back(pack.get());
                m_packs.push_back(pack.release());
                continue;
            }
            WString key = prefix + ANSI::fromUTF8(relative) + name;
            Utils::formatPath(key);
            sIndexEntry& slot = m_index[key];
            slot.pack = nullptr;
            slot.realPath = std::move(real);
        }
        if (stamped && listed.stamp.changedNs < nowNs() - SETTLED_NS)
            m_listed[realFolder + relative] = std::move(listed);
    }
}

void cFileManager::mergePacks()
{
    for (cPackArchive* pack : m_packs) {
        for (const WString& name : pack->getNames()) {
            // A real file, or an earlier pack, keeps the name.
            auto result = m_index.try_emplace(normalised(name));
            if (result.second)
                result.first->second.pack = pack;
        }
    }
}

void cFileManager::refreshIndex()
{
    // Earlier packs stay open (files opened from them stay readable) and are
    // freed with the file manager.
    m_packs.clear();
    m_index.clear();
    m_listed.clear();
    indexFolder(toUTF8(m_rootPath), WString(), true);
    mergePacks();
    createDirectory(m_folders[1]);
    indexFolder(toUTF8(m_folders[0]), m_prefixes[0], false);
    indexFolder(toUTF8(m_folders[1]), m_prefixes[1], false);
}

int cFileManager::findPrefix(const WString& path, WString* rest) const
{
    for (int i = 0; i < 5; ++i) {
        const WString& prefix = m_prefixes[i];
        if (path.size() < prefix.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < prefix.size() && same; ++k)
            same = lowerAscii(path[k]) == lowerAscii(prefix[k]);
        if (same) {
            if (rest != nullptr)
                *rest = path.substr(prefix.size());
            return i;
        }
    }
    return -1;
}

std::string cFileManager::resolveReal(const WString& path)
{
    auto it = m_index.find(normalised(path));
    if (it != m_index.end() && it->second.pack == nullptr)
        return it->second.realPath;

    WString clean = cleanSeparators(path);
    WString rest;
    int slot = findPrefix(clean, &rest);
    if (slot >= 0)
        return matchCase(toUTF8(m_folders[slot]), toUTF8(rest));
    if (clean.size() > 1 && clean[1] == u':')
        return toUTF8(clean);
    if (!clean.empty() && clean[0] == u'/')
        return matchCase("/", toUTF8(clean.substr(1)));
    return matchCase(toUTF8(m_rootPath), toUTF8(clean));
}

WString cFileManager::resolvePath(const WString& path)
{
    return ANSI::fromUTF8(resolveReal(path));
}

bool cFileManager::climbsOut(const WString& path) const
{
    WString clean = cleanSeparators(path);
    WString rest;
    if (findPrefix(clean, &rest) < 0)
        rest = clean;
    int depth = 0;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t slash = rest.find(u'/', start);
        WString part = rest.substr(start, slash == WString::npos ? WString::npos : slash - start);
        if (part == u"..") {
            if (--depth < 0)
                return true;
        } else if (!part.empty() && part != u".") {
            ++depth;
        }
        if (slash == WString::npos)
            break;
        start = slash + 1;
    }
    return false;
}

WString cFileManager::notFoundCause(const WString& key)
{
    // Where the file was looked for, and what the system says is there.
    const std::string real = resolveReal(key);
    struct stat info;
    if (::stat(real.c_str(), &info) != 0)
        return Debug::systemCause(real, errno);
    if (S_ISDIR(info.st_mode))
        return Debug::systemCause(real, EISDIR);
    return ANSI::fromUTF8(real) + u": it was not there when the files were indexed";
}

iFile* cFileManager::openFile(WString path)
{
    Utils::formatPath(path);
    auto it = m_index.find(path);
    if (it == m_index.end())
        Debug::raiseWithCause(u"error_file_not_found", {{u"#name#", path}}, notFoundCause(path));
    if (it->second.pack != nullptr)
        return new cPackedFile(it->second.pack, path);
    std::unique_ptr<cRealFile> file(cRealFile::openRead(it->second.realPath));
    if (!file->isOpen())
        Debug::raiseWithCause(u"error_file_cannot_open", {{u"#name#", ANSI::fromUTF8(it->second.realPath)}},
                              Debug::systemCause(it->second.realPath, errno));
    return file.release();
}

iFile* cFileManager::createFile(WString path)
{
    const WString key = normalised(path);
    // Writes stay inside their root: "$user$/../x" is refused.
    if (climbsOut(path))
        Debug::raiseWithCause(u"error_file_cannot_create", {{u"#name#", key}},
                              ANSI::fromUTF8(resolveReal(path)) + u": the path leaves its folder");
    const std::string real = prepareWrite(path);
    std::unique_ptr<cRealFile> file(cRealFile::create(real));
    if (!file->isOpen())
        Debug::raiseWithCause(u"error_file_cannot_create", {{u"#name#", key}}, Debug::systemCause(real, errno));
    indexReal(path, real);
    return file.release();
}

std::string cFileManager::prepareWrite(const WString& path)
{
    std::string real = resolveReal(path);
    std::string folder = parentOf(real);
    if (!folder.empty())
        Platform::createDirectories(folder);
    return real;
}

void cFileManager::indexReal(const WString& path, const std::string& real)
{
    sIndexEntry& slot = m_index[normalised(path)];
    slot.pack = nullptr;
    slot.realPath = real;
}

void cFileManager::deleteFile(WString path)
{
    if (climbsOut(path))
        return;
    Utils::formatPath(path);
    auto it = m_index.find(path);
    if (it == m_index.end())
        return;
    sIndexEntry entry = std::move(it->second);
    m_index.erase(it);
    // A packed entry is only dropped from the index.
    if (entry.pack == nullptr)
        Platform::removeFile(entry.realPath);
}

void cFileManager::copyFile(WString from, WString to, bool addToIndexFlag)
{
    if (climbsOut(to))
        return;
    std::string target = resolveReal(to);
    std::string folder = parentOf(target);
    if (!folder.empty())
        Platform::createDirectories(folder);

    bool copied = false;
    auto it = m_index.find(normalised(from));
    if (it != m_index.end() && it->second.pack != nullptr) {
        // A packed source is copied out of its archive, so shipped files
        // can be copied whether the data is packed or not.
        cPackedFile source(it->second.pack, it->first);
        std::vector<uint8_t> bytes(source.getSize());
        if (source.read(bytes.data(), uint32_t(bytes.size())) == bytes.size())
            copied = Platform::writeFileAtomic(target, bytes.data(), bytes.size());
    } else {
        copied = Platform::copyFile(resolveReal(from), target);
    }
    if (copied && addToIndexFlag && Platform::fileExists(target))
        addToIndex(to);
}

bool cFileManager::fileExists(WString path)
{
    if (m_index.count(normalised(path)) != 0)
        return true;
    return Platform::fileExists(resolveReal(path));
}

void cFileManager::addToIndex(const WString& path)
{
    // Only a file that is really on disk becomes a real entry (a packed
    // entry of the same name would otherwise point at nothing).
    std::string real = resolveReal(path);
    if (!Platform::fileExists(real))
        return;
    sIndexEntry& slot = m_index[normalised(path)];
    slot.pack = nullptr;
    slot.realPath = real;
}

bool cFileManager::matchesPattern(const WString& key, const WString& pattern)
{
    if (key.empty() || pattern.empty())
        return true;
    size_t i = 0, j = 0;
    while (i < key.size() && isSeparator(key[i]))
        ++i;
    while (j < pattern.size() && isSeparator(pattern[j]))
        ++j;
    auto skipDots = [](const WString& text, size_t& at) {
        while (at < text.size() && text[at] == u'.') {
            ++at;
            while (at < text.size() && isSeparator(text[at]))
                ++at;
        }
    };
    for (;;) {
        skipDots(key, i);
        skipDots(pattern, j);
        if (j >= pattern.size())
            return true;
        if (i >= key.size())
            return false;
        if (isSeparator(key[i]) && isSeparator(pattern[j])) {
            while (i < key.size() && isSeparator(key[i]))
                ++i;
            while (j < pattern.size() && isSeparator(pattern[j]))
                ++j;
            continue;
        }
        if (lowerAscii(key[i]) != lowerAscii(pattern[j]))
            return false;
        ++i;
        ++j;
    }
}

void cFileManager::listFiles(std::list<WString>& out, const WString& pattern, bool recursive)
{
    for (const auto& item : m_index) {
        const WString& key = item.first;
        if (!matchesPattern(key, pattern))
            continue;
        if (!recursive && key.find(u'/', pattern.size() + 1) != WString::npos)
            continue;
        out.push_back(key);
    }

    // Files in the data folder that are not indexed (written by other means).
    std::string root = toUTF8(m_rootPath);
    std::string start = matchCase(root, toUTF8(cleanSeparators(pattern)));
    if (!start.empty() && start.back() != '/')
        start += '/';
    std::vector<std::string> pending{start};
    cVisitedFolders visited;
    visited.firstVisit(start);
    std::vector<Platform::DirEntry> entries;
    while (!pending.empty()) {
        std::string folder = std::move(pending.back());
        pending.pop_back();
        // A folder unchanged since the index pass holds no file the index
        // lacks: only its subfolders are looked at.
        auto known = m_listed.find(folder);
        Platform::FolderStamp stamp;
        if (known != m_listed.end() && Platform::folderStamp(folder, stamp) && stamp == known->second.stamp) {
            if (recursive)
                for (const std::string& sub : known->second.subfolders)
                    if (visited.firstVisit(sub))
                        pending.push_back(sub + "/");
            continue;
        }
        if (!Platform::listDirectory(folder, entries))
            continue;
        for (const Platform::DirEntry& entry : entries) {
            if (entry.name.empty() || entry.name[0] == '.')
                continue;
            std::string real = folder + entry.name;
            if (entry.isDirectory) {
                if (recursive && visited.firstVisit(real))
                    pending.push_back(real + "/");
                continue;
            }
            if (real.compare(0, root.size(), root) != 0)
                continue;
            WString key = normalised(ANSI::fromUTF8(real.substr(root.size())));
            if (m_index.count(key) == 0)
                out.push_back(key);
        }
    }
}

void cFileManager::createDirectory(const WString& path)
{
    if (climbsOut(path))
        return;
    Platform::createDirectories(toUTF8(cleanSeparators(path)));
}

iFile* cFileManager::tryOpenFile(WString path)
{
    auto it = m_index.find(normalised(path));
    if (it != m_index.end() && it->second.pack != nullptr)
        return new cPackedFile(it->second.pack, it->first);
    m_lastError = EPERM; // a path that leaves its root never opens
    if (climbsOut(path))
        return nullptr;
    std::unique_ptr<cRealFile> file(cRealFile::openRead(resolveReal(path)));
    m_lastError = errno;
    return file->isOpen() ? file.release() : nullptr;
}

iFile* cFileManager::tryCreateFile(WString path)
{
    // Writes stay inside their root: "$user$/../x" is refused.
    m_lastError = EPERM; // a path that leaves its root never opens
    if (climbsOut(path))
        return nullptr;
    const std::string real = prepareWrite(path);
    std::unique_ptr<cRealFile> file(cRealFile::create(real));
    m_lastError = errno;
    if (!file->isOpen())
        return nullptr;
    indexReal(path, real);
    return file.release();
}

bool cFileManager::moveFile(WString from, WString to)
{
    if (climbsOut(from) || climbsOut(to))
        return false;
    const WString fromKey = normalised(from);
    auto it = m_index.find(fromKey);
    // A packed entry has no file of its own to rename.
    if (it != m_index.end() && it->second.pack != nullptr)
        return false;
    const std::string realFrom = resolveReal(from);
    const std::string realTo = resolveReal(to);
    if (!Platform::renameFile(realFrom, realTo))
        return false;
    m_index.erase(fromKey);
    indexReal(to, realTo);
    return true;
}

bool cFileManager::listFolder(const WString& folder, std::vector<WString>& names)
{
    names.clear();
    if (climbsOut(folder))
        return false;
    std::vector<Platform::DirEntry> entries;
    if (!Platform::listDirectory(resolveReal(folder), entries))
        return false;
    for (const Platform::DirEntry& entry : entries)
        if (!entry.isDirectory)
            names.push_back(ANSI::fromUTF8(entry.name));
    return true;
}

bool cFileManager::pathTaken(WString path)
{
    return !climbsOut(path) && Platform::pathExists(resolveReal(path));
}

bool cFileManager::failureMayPass()
{
    return Platform::errorMayPass(m_lastError);
}

WString cFileManager::describePath(WString path)
{
    return climbsOut(path) ? WString() : ANSI::fromUTF8(Platform::describeEntry(resolveReal(path)));
}

WString cFileManager::moveAside(WString path, const WString& infix)
{
    if (climbsOut(path))
        return WString();
    const std::string aside = Platform::moveAside(resolveReal(path), toUTF8(infix));
    if (aside.empty())
        return WString();
    m_index.erase(normalised(path));
    return ANSI::fromUTF8(aside);
}

bool cFileManager::holdsOddEntry(WString path)
{
    return !climbsOut(path) && Platform::isOddEntry(resolveReal(path));
}

bool cFileManager::canWriteUserFolder()
{
    const std::string folder = toUTF8(getUserPath());
    if (folder.empty())
        return false;
    Platform::createDirectories(folder);
    return Platform::isWritableFolder(folder);
}

bool cFileManager::appendFile(WString path, const void* data, uint32_t size)
{
    if (climbsOut(path))
        return false;
    const std::string real = prepareWrite(path);
    if (!Platform::appendToFile(real, data, size))
        return false;
    indexReal(path, real);
    return true;
}
