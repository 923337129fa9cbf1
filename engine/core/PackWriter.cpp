/*
 * Collects entries from memory or from real files and writes them out as one archive. The add
 * methods only queue items; write() lays out the complete tables first, because each record holds
 * the offset of a body that comes later, and then appends the bodies in the same order. The output
 * grows under a temporary name and takes the final one only after every step has succeeded.
 */
#include "core/PackWriter.h"

#include "base/LittleEndian.h"
#include "core/PackArchive.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace
{
// Follows symbolic links and accepts regular files alone, so folders, pipes and devices give
// false; size is then left as it was.
bool fileSize(const std::string& path, uint64_t& size)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size = uint64_t(info.st_size);
    return true;
}

void setError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}
} // namespace

cPackWriter::cPackWriter() = default;

cPackWriter::cPackWriter(const char* key)
{
    cPackKey::buildTable(key, m_table);
}

void cPackWriter::setTable(const uint8_t table[cPackKey::TABLE_SIZE])
{
    std::memcpy(m_table, table, cPackKey::TABLE_SIZE);
}

// The bytes are copied, so the caller's buffer may go once this returns.
void cPackWriter::addData(const WString& name, const void* data, size_t size)
{
    sItem item;
    item.name = name;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    item.data.assign(bytes, bytes + size);
    m_items.push_back(std::move(item));
}

// realPath must not be empty, since an empty one marks an item held in memory. The file is not
// opened here; if it is missing, write() fails.
void cPackWriter::addFile(const WString& name, const std::string& realPath)
{
    sItem item;
    item.name = name;
    item.realPath = realPath;
    m_items.push_back(std::move(item));
}

// Relative paths are empty for the top folder and end in "/" below it, so they can be joined
// directly. With "b.txt" and "a/x.txt" in the folder, "b.txt" is added first: a folder's own files
// come before those of its subfolders.
int cPackWriter::addFolder(const std::string& folder)
{
    // Depth first, names sorted, so the same folder always gives the same archive.
    std::vector<std::string> pending{std::string()};
    int added = 0;
    while (!pending.empty()) {
        std::string relative = pending.back();
        pending.pop_back();
        std::string real = folder + "/" + relative;
        std::vector<Platform::DirEntry> entries; // sorted by name
        if (!Platform::listDirectory(real, entries)) {
            // Only the top folder has an empty relative path, so -1 means that nothing was added.
            if (relative.empty())
                return -1;
            continue;
        }
        std::vector<std::string> subfolders;
        for (const Platform::DirEntry& entry : entries) {
            if (entry.name[0] == '.')
                continue;
            const std::string path = real + entry.name;
            uint64_t size = 0;
            if (entry.isDirectory)
                subfolders.push_back(relative + entry.name + "/");
            else if (fileSize(path, size)) {
                addFile(ANSI::fromUTF8(relative + entry.name), path);
                ++added;
            }
        }
        // Pushed in reverse so that folders are visited in name order.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            pending.push_back(*it);
    }
    return added;
}

bool cPackWriter::write(const std::string& path, std::string* error) const
{
    // Tables first: header, scrambled names, entry records.
    std::vector<uint8_t> tables;
    LittleEndian::putU32(tables, cPackArchive::MAGIC);
    LittleEndian::putU32(tables, uint32_t(m_items.size()));
    // keyCheck never gives 0, so cPackArchive always compares this value with the check of its own
    // table.
    LittleEndian::putU32(tables, cPackKey::keyCheck(m_table));
    for (const sItem& item : m_items) {
        size_t length = item.name.size() * 2;
        if (length > cPackArchive::MAX_NAME_BYTES) {
            setError(error, "entry name longer than 8192 bytes: " + toUTF8(item.name));
            return false;
        }
        LittleEndian::putU32(tables, uint32_t(length));
        // Kept as an index, not a pointer, because push_back may move the storage. The length
        // before it stays unscrambled, as the reader needs it first.
        size_t start = tables.size();
        for (char16_t unit : item.name) {
            tables.push_back(uint8_t(unit));
            tables.push_back(uint8_t(unit >> 8));
        }
        cPackKey::apply(m_table, tables.data() + start, length);
    }

    std::vector<uint64_t> sizes(m_items.size());
    // The first body follows the records still to be appended. For entries "a" and "b" the header
    // and names take 12 + 2 * (4 + 2) = 24 bytes and the records 24, so bodies start at 48; if the
    // first has 100 bytes, the second starts at 148.
    uint64_t offset = tables.size() + 12 * uint64_t(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        const sItem& item = m_items[i];
        if (item.realPath.empty())
            sizes[i] = item.data.size();
        else if (!fileSize(item.realPath, sizes[i])) {
            setError(error, "cannot read " + item.realPath);
            return false;
        }
        // Keeps each offset and size within 32 bits, so the casts below lose nothing.
        if (offset + sizes[i] > 0xFFFFFFFFull) {
            setError(error, "archive would be larger than 4 GiB");
            return false;
        }
        LittleEndian::putU32(tables, 0);
        LittleEndian::putU32(tables, uint32_t(offset));
        LittleEndian::putU32(tables, uint32_t(sizes[i]));
        offset += sizes[i];
    }

    std::string temporary = path + ".tmp";
    // Created fresh: whatever was left at the name is replaced, never written through.
    int fd = Platform::createFreshFile(temporary);
    if (fd < 0) {
        setError(error, "cannot create " + temporary + ": " + std::strerror(errno));
        return false;
    }
    bool ok = Platform::writeAll(fd, tables.data(), tables.size());
    for (size_t i = 0; ok && i < m_items.size(); ++i) {
        const sItem& item = m_items[i];
        // A separate copy, because apply works in place and the queued data must stay plain for
        // another write().
        std::vector<uint8_t> body;
        if (item.realPath.empty())
            body = item.data;
        else if (!Platform::readFile(item.realPath, body)) {
            setError(error, "cannot read " + item.realPath);
            ok = false;
            break;
        }
        cPackKey::apply(m_table, body.data(), std::min<size_t>(body.size(), cPackArchive::SCRAMBLED_BODY_BYTES));
        ok = Platform::writeAll(fd, body.data(), body.size());
        const uint64_t written = body.size();
        // The offsets already written rest on the earlier sizes: a file grown from 100 to 120
        // bytes would shift each later body by 20.
        if (ok && written != sizes[i]) {
            setError(error, "file changed while packing: " + item.realPath);
            ok = false;
        } else if (!ok) {
            setError(error, "cannot write " + temporary);
        }
    }
    // Flushed before the rename, so that the final name does not come to stand for data that has
    // not reached the disk.
    if (ok && ::fsync(fd) != 0) {
        setError(error, "cannot write " + temporary);
        ok = false;
    }
    ::close(fd);
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        setError(error, "cannot rename " + temporary + " to " + path);
        ok = false;
    }
    // An earlier archive at path is still intact here, since only a successful rename replaces it.
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}
