/*
 * Serves file contents to code under test through the file manager interface, from a map in memory
 * or from real folders. Both managers hand out a MemoryFile that owns its bytes, so replacing or
 * removing a stored file leaves files already open unchanged. The in-memory manager looks its
 * files up by normalised path, and a lookup that skipped this step could miss a stored file. It
 * also records opens, so tests can check what a loader asked for.
 */
#include "support/MemoryFiles.h"

#include "core/Exception.h"
#include "core/Utils.h"
#include "platform/Debugger.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// A limit of 0 becomes the largest count, so read needs no special case for it.
MemoryFile::MemoryFile(std::vector<uint8_t> data, uint32_t readLimit)
    : m_data(std::move(data)), m_readLimit(readLimit == 0 ? UINT32_MAX : readLimit)
{
}

uint32_t MemoryFile::getSize()
{
    return static_cast<uint32_t>(m_data.size());
}

uint32_t MemoryFile::seek(int32_t distance, int origin)
{
    // Signed 64-bit arithmetic keeps a backward seek from wrapping: position 4 with distance -6
    // gives -2, which is clamped to 0. An origin that is neither beginning nor current counts from
    // the end.
    const int64_t size = static_cast<int64_t>(m_data.size());
    const int64_t base = origin == SEEK_FROM_BEGIN ? 0 : origin == SEEK_FROM_CURRENT ? m_pos : size;
    m_pos = static_cast<uint32_t>(std::clamp<int64_t>(base + distance, 0, size));
    return m_pos;
}

bool MemoryFile::isEOF()
{
    return m_pos == m_data.size();
}

uint32_t MemoryFile::read(void* buffer, uint32_t count)
{
    const uint32_t left = static_cast<uint32_t>(m_data.size()) - m_pos;
    // With 20 bytes and a limit of 7, successive large reads return 7, 7, 6 and then 0, so callers
    // must loop until they have enough.
    const uint32_t n = std::min({count, left, m_readLimit});
    if (n > 0)
        std::memcpy(buffer, m_data.data() + m_pos, n);
    m_pos += n;
    // Reads that return 0 at the end are counted too.
    ++reads;
    return n;
}

MemoryFileManager::MemoryFileManager()
{
    Platform::setThrowMode(true);
}

void MemoryFileManager::put(const WString& path, std::vector<uint8_t> data)
{
    m_files[key(path)] = std::move(data);
}

void MemoryFileManager::put(const WString& path, const std::string& text)
{
    put(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void MemoryFileManager::putUTF16(const WString& path, const std::u16string& text, bool bom)
{
    std::vector<uint8_t> bytes;
    if (bom)
        bytes = {0xFF, 0xFE};
    for (char16_t c : text)
    {
        // Low byte first: 0x0416 is stored as 0x16, 0x04. Surrogate pairs pass through as two
        // units.
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    put(path, std::move(bytes));
}

void MemoryFileManager::putReal(const WString& path, const std::string& real)
{
    std::ifstream in(real, std::ios::binary);
    // A real file that cannot be opened is stored as an empty one, without an error.
    put(path, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

void MemoryFileManager::putFolder(const std::string& realFolder)
{
    // Relative paths are taken in generic form, so the stored names use "/" on every platform.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(realFolder))
        if (entry.is_regular_file())
            putReal(ANSI::fromUTF8(std::filesystem::relative(entry.path(), realFolder).generic_string()),
                    entry.path().string());
}

void MemoryFileManager::remove(const WString& path)
{
    m_files.erase(key(path));
}

int MemoryFileManager::opened(const WString& path) const
{
    const auto it = m_opens.find(key(path));
    return it == m_opens.end() ? 0 : it->second;
}

iFile* MemoryFileManager::openFile(WString path)
{
    // Recorded before normalising and before the lookup, so failed opens appear here too, while
    // m_opens counts only successful ones.
    m_openedPaths.push_back(path);
    Utils::formatPath(path);
    const auto it = m_files.find(path);
    // The raise has to leave the function by throwing, since the lines below use the iterator; the
    // constructor's throw mode provides for that.
    if (it == m_files.end())
        Debug::raise(u"error_file_not_found", {{u"#name#", path}});
    ++m_opens[path];
    return new MemoryFile(it->second, read_chunk);
}

bool MemoryFileManager::fileExists(WString path)
{
    return m_files.count(key(path)) != 0;
}

void MemoryFileManager::listFiles(std::list<WString>& out, const WString& pattern, bool recursive)
{
    // The pattern is matched as a plain prefix, not as a wildcard, and matches are appended to
    // what out already holds.
    const WString prefix = key(pattern);
    for (const auto& file : m_files)
    {
        if (file.first.compare(0, prefix.size(), prefix) != 0)
            continue;
        // The search starts one past the prefix to skip the folder's own separator: for prefix
        // "data", "data/x" is listed and "data/sub/x" is not.
        if (!recursive && file.first.find(u'/', prefix.size() + 1) != WString::npos)
            continue;
        out.push_back(file.first);
    }
}

iFile* MemoryFileManager::tryOpenFile(WString path)
{
    // Checking first means a missing file neither raises nor enters the list of opened paths.
    if (!fileExists(path))
        return nullptr;
    return openFile(path);
}

bool MemoryFileManager::moveFile(WString from, WString to)
{
    const auto it = m_files.find(key(from));
    if (it == m_files.end())
        return false;
    // The bytes are taken out before the erase invalidates the iterator. A file already at the
    // target is replaced.
    std::vector<uint8_t> bytes = std::move(it->second);
    m_files.erase(it);
    m_files[key(to)] = std::move(bytes);
    return true;
}

bool MemoryFileManager::listFolder(const WString& folder, std::vector<WString>& names)
{
    names.clear();
    WString prefix = key(folder);
    // The added slash keeps folder "a" from matching "ab/x"; an empty prefix stays empty and lists
    // the top level.
    if (!prefix.empty() && prefix.back() != u'/')
        prefix += u'/';
    // Only files directly in the folder are named; subfolders are not reported, and an unknown
    // folder gives an empty list with true.
    for (const auto& file : m_files)
        if (file.first.compare(0, prefix.size(), prefix) == 0 && file.first.find(u'/', prefix.size()) == WString::npos)
            names.push_back(file.first.substr(prefix.size()));
    return true;
}

bool MemoryFileManager::appendFile(WString path, const void* data, uint32_t size)
{
    // Indexing creates an empty entry for a new path, so appending also creates the file.
    std::vector<uint8_t>& bytes = m_files[key(path)];
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
    return true;
}

WString MemoryFileManager::describePath(WString path)
{
    const auto it = m_files.find(key(path));
    if (it == m_files.end())
        return u"nothing";
    return ANSI::fromUTF8("a regular file of " + std::to_string(it->second.size()) + " bytes");
}

WString MemoryFileManager::moveAside(WString path, const WString& infix)
{
    if (!fileExists(path))
        return WString();
    // Takes the first free number: if "a.bak1" exists, "a" with infix ".bak" moves to "a.bak2".
    for (int n = 1;; ++n) {
        const WString aside = path + infix + ANSI::fromUTF8(std::to_string(n));
        if (!fileExists(aside)) {
            moveFile(path, aside);
            return aside;
        }
    }
}

WString MemoryFileManager::key(WString path)
{
    Utils::formatPath(path);
    return path;
}

FolderFileManager::FolderFileManager(const WString& dataFolder, const WString& userFolder)
    : m_data(dataFolder), m_user(userFolder)
{
}

WString FolderFileManager::resolvePath(const WString& path)
{
    const WString prefix = u"$user$/";
    // The folder is joined without a separator: with user folder "U/", "$user$/s.dat" becomes
    // "U/s.dat".
    if (path.compare(0, prefix.size(), prefix) == 0)
        return m_user + WString(path.substr(prefix.size()));
    return m_data + path;
}

iFile* FolderFileManager::openFile(WString path)
{
    std::vector<uint8_t> bytes;
    if (!Platform::readFile(toUTF8(resolvePath(path)), bytes))
        Debug::raise(u"error_file_not_found", {{u"#name#", path}});
    // No read limit is passed, so one read can return the whole file, unlike with the in-memory
    // manager.
    return new MemoryFile(std::move(bytes));
}

bool FolderFileManager::fileExists(WString path)
{
    return Platform::fileExists(toUTF8(resolvePath(path)));
}

iFile* FolderFileManager::tryOpenFile(WString path)
{
    std::vector<uint8_t> bytes;
    if (!Platform::readFile(toUTF8(resolvePath(path)), bytes))
        return nullptr;
    return new MemoryFile(std::move(bytes));
}

bool FolderFileManager::listFolder(const WString&, std::vector<WString>& names)
{
    // Cleared even though the call fails, so the caller keeps no names from an earlier listing.
    names.clear();
    return false;
}

bool FolderFileManager::pathTaken(WString path)
{
    return Platform::pathExists(toUTF8(resolvePath(path)));
}

WString FolderFileManager::describePath(WString path)
{
    return ANSI::fromUTF8(Platform::describeEntry(toUTF8(resolvePath(path))));
}

bool FolderFileManager::holdsOddEntry(WString path)
{
    return Platform::isOddEntry(toUTF8(resolvePath(path)));
}
