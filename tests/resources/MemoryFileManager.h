/*
 * Stands in for the disk: the manager maps normalised paths to byte vectors, and openFile hands
 * out a MemoryFile with its own copy of the bytes and the current read limit. A later put or
 * remove therefore does not disturb a file that is already open. Reads work in small pieces, while
 * most writing and directory calls do nothing.
 */
#pragma once

// A file manager over files held in memory, for tests of the loaders: paths
// are normalised like the real index, openFile raises "error_file_not_found"
// for a path it does not hold, and files can be replaced between loads.

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/Utils.h"
#include "platform/Debugger.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

class MemoryFile : public iFile
{
public:
    MemoryFile(std::vector<uint8_t> data, uint32_t chunk) : m_data(std::move(data)), m_chunk(chunk) {}

    uint32_t getSize() override { return static_cast<uint32_t>(m_data.size()); }
    uint32_t seek(int32_t distance, int origin) override
    {
        // An origin that is neither the start nor the current position counts from the end. The
        // sum is made in 64 bits so that a negative distance cannot wrap, then clamped: from
        // position 4 of a 10-byte file, a distance of -6 gives 0.
        int64_t base = origin == SEEK_FROM_BEGIN ? 0 : origin == SEEK_FROM_CURRENT ? m_pos : int64_t(m_data.size());
        m_pos = static_cast<uint32_t>(std::clamp<int64_t>(base + distance, 0, int64_t(m_data.size())));
        return m_pos;
    }
    uint32_t getPosition() override { return m_pos; }
    bool isEOF() override { return m_pos == m_data.size(); }
    uint32_t readWString(WString&) override { return 0; }
    uint32_t readString(ANSI::String&) override { return 0; }
    uint32_t read(void* buffer, uint32_t count) override
    {
        // Takes the least of the request, the bytes left and the chunk limit. With a chunk of 7, a
        // 20-byte file comes out as 7, 7, 6 and then 0, so a caller has to loop until it has what
        // it needs.
        const uint32_t n = std::min<uint32_t>({count, static_cast<uint32_t>(m_data.size()) - m_pos, m_chunk});
        std::memcpy(buffer, m_data.data() + m_pos, n);
        m_pos += n;
        ++reads;
        return n;
    }
    uint32_t writeWString(const WString&) override { return 0; }
    uint32_t writeString(const ANSI::String&) override { return 0; }
    uint32_t write(const void*, uint32_t) override { return 0; }
    bool flush() override { return false; }
    bool truncate() override { return false; }
    uint32_t getChecksum() override { return 0; }

    int reads = 0;

private:
    std::vector<uint8_t> m_data;
    uint32_t m_chunk;
    uint32_t m_pos = 0;
};

class MemoryFileManager : public iFileManager
{
public:
    // In throw mode a raised error reaches the test as a Debug::Exception that it can catch.
    MemoryFileManager() { Platform::setThrowMode(true); }

    void put(const WString& path, std::vector<uint8_t> data) { m_files[key(path)] = std::move(data); }
    // The characters are stored as they are, with no mark and no terminator.
    void put(const WString& path, const std::string& text) { put(path, std::vector<uint8_t>(text.begin(), text.end())); }
    // A text file as UTF-16LE with the byte-order mark.
    void putUTF16(const WString& path, const std::u16string& text, bool bom = true)
    {
        std::vector<uint8_t> bytes;
        if (bom)
            bytes = {0xFF, 0xFE};
        for (char16_t c : text)
        {
            // Low byte first: 0x263A becomes 3A 26.
            bytes.push_back(static_cast<uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        put(path, std::move(bytes));
    }
    // Copies a real file (a fixture) under a virtual path.
    void putReal(const WString& path, const std::string& real)
    {
        std::ifstream in(real, std::ios::binary);
        put(path, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }
    void remove(const WString& path) { m_files.erase(key(path)); }
    // Counts successful opens of a path, however it is spelled. The count stays when the file is
    // replaced or removed.
    int opened(const WString& path) const
    {
        const auto it = m_opens.find(key(path));
        return it == m_opens.end() ? 0 : it->second;
    }

    // Most bytes one read hands out: small by default, so readers that take
    // one short read for the whole file show up.
    uint32_t read_chunk = 7;

    void refreshIndex() override {}
    void addToIndex(const WString&) override {}
    const WString& getRootPath() override { return m_root; }
    const WString& getCommonPath() override { return m_root; }
    const WString& getUserPath() override { return m_root; }
    const WString& getDocumentsPath() override { return m_root; }
    const WString& getPicturesPath() override { return m_root; }
    const WString& getDesktopPath() override { return m_root; }
    WString resolvePath(const WString& path) override { return path; }
    iFile* openFile(WString path) override
    {
        Utils::formatPath(path);
        const auto it = m_files.find(path);
        // The raise throws, so the lines below run only with a path that was found.
        if (it == m_files.end())
            Debug::raise(u"error_file_not_found", {{u"#name#", path}});
        ++m_opens[path];
        // The caller owns the returned file. The chunk limit is copied here, so changing
        // read_chunk has no effect on files already open.
        return new MemoryFile(it->second, read_chunk);
    }
    iFile* createFile(WString) override { return nullptr; }
    void deleteFile(WString path) override { remove(path); }
    void copyFile(WString, WString, bool) override {}
    bool fileExists(WString path) override { return m_files.count(key(path)) != 0; }
    void listFiles(std::list<WString>& out, const WString& pattern, bool recursive) override
    {
        // The pattern is matched as a plain prefix, not as a wildcard.
        const WString prefix = key(pattern);
        for (const auto& file : m_files)
        {
            if (file.first.compare(0, prefix.size(), prefix) != 0)
                continue;
            // The search starts past the separator that follows the prefix. For "ui",
            // "ui/panel.xml" has no further slash and is listed, while "ui/sub/a.xml" has one and
            // needs the recursive form.
            if (!recursive && file.first.find(u'/', prefix.size() + 1) != WString::npos)
                continue;
            out.push_back(file.first);
        }
    }
    void createDirectory(const WString&) override {}

    // Takes the path by value because formatPath changes it in place.
    static WString key(WString path)
    {
        Utils::formatPath(path);
        return path;
    }

private:
    std::map<WString, std::vector<uint8_t>> m_files;
    std::map<WString, int> m_opens;
    WString m_root = u"/";
};
