/*
 * Opens an archive and turns its tables into an in-memory index before the constructor returns, so
 * name lookups need no disk access. load() takes header, names and records in file order through a
 * buffered reader and checks counts, lengths and extents on the way. Bodies are fetched later by
 * offset through readExactAt, which hands them back as stored, still scrambled. The key table must
 * be set before construction, since the names are unscrambled with it.
 */
#include "core/PackArchive.h"

#include "core/Exception.h"
#include "base/LittleEndian.h"
#include "core/PackKey.h"
#include "core/Utils.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Sequential reader over the archive's tables: reads ahead in large blocks so
// that thousands of small records cost a few system calls.
class TableReader
{
public:
    explicit TableReader(cPackArchive& archive) : m_archive(archive) {}

    // Refills the buffer whenever it runs empty, so a record may straddle two blocks: the loop
    // copies the tail of one and the head of the next. Tables reaching to the end of a 70000-byte
    // file arrive as blocks of 65536 and 4464 bytes.
    void read(void* out, uint32_t count, uint64_t fileSize, const WString& path)
    {
        uint8_t* dst = static_cast<uint8_t*>(out);
        while (count > 0) {
            if (m_begin == m_end) {
                uint64_t left = fileSize > m_next ? fileSize - m_next : 0;
                if (left == 0) // the archive ends inside a table
                    Debug::raiseWithCause(u"error_pack_read_error", {{u"#pack#", path}},
                                          u"the file ends inside its tables");
                uint32_t chunk = uint32_t(left < m_buffer.size() ? left : m_buffer.size());
                m_archive.readExactAt(m_next, m_buffer.data(), chunk);
                m_next += chunk;
                m_begin = 0;
                m_end = chunk;
            }
            uint32_t take = m_end - m_begin < count ? m_end - m_begin : count;
            std::memcpy(dst, m_buffer.data() + m_begin, take);
            m_begin += take;
            dst += take;
            count -= take;
        }
    }

private:
    cPackArchive& m_archive;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(65536);
    // The unread bytes run from m_begin up to m_end; m_next is the file offset of the next block.
    uint32_t m_begin = 0;
    uint32_t m_end = 0;
    uint64_t m_next = 0;
};
} // namespace

cPackArchive::cPackArchive(const WString& path) : m_path(path)
{
    m_handle = Platform::openRegularFile(toUTF8(path));
    if (m_handle < 0)
        Debug::raiseWithCause(u"error_pack_cannot_open", {{u"#pack#", m_path}}, Debug::systemCause(toUTF8(path), errno));
    struct stat info;
    if (::fstat(m_handle, &info) != 0) {
        // close() may change errno, so the cause is saved first.
        const int error = errno;
        close();
        Debug::raiseWithCause(u"error_pack_cannot_open", {{u"#pack#", m_path}}, Debug::systemCause(toUTF8(path), error));
    }
    m_fileSize = uint64_t(info.st_size);
    // The destructor does not run when a constructor throws, so the handle has to be closed here.
    try {
        load();
    } catch (...) {
        close();
        throw;
    }
}

cPackArchive::~cPackArchive()
{
    close();
}

void cPackArchive::close()
{
    if (m_handle >= 0)
        ::close(m_handle);
    // With -1 a second close() does nothing and readExactAt refuses to read.
    m_handle = -1;
}

void cPackArchive::load()
{
    TableReader reader(*this);
    uint8_t header[12];
    // Raises when the file has fewer than 12 bytes, so the subtraction in the count check below
    // cannot wrap. A 44-byte file may claim at most (44 - 12) / 16 = 2 entries.
    reader.read(header, sizeof(header), m_fileSize, m_path);
    m_header.magic = LittleEndian::getU32(header);
    m_header.count = LittleEndian::getU32(header + 4);
    m_header.reserved = LittleEndian::getU32(header + 8);
    if (m_header.magic != MAGIC)
        damaged(u"it does not begin with the bytes 52 41 00 00");
    // Each entry needs at least its name length and its 12-byte record, so a
    // count the file cannot hold is rejected before anything is allocated.
    if (uint64_t(m_header.count) > (m_fileSize - sizeof(header)) / 16)
        damaged(u"it counts more entries than the file can hold");

    const uint8_t* table = cPackKey::getTable();
    // Archives written with a key carry its check; with another key every
    // name would come out as noise and no file would be found.
    if (m_header.reserved != 0 && m_header.reserved != cPackKey::keyCheck(table))
        Debug::raise(u"error_pack_wrong_key", {{u"#pack#", m_path}});
    m_names.reserve(m_header.count);
    std::vector<uint8_t> buffer(MAX_NAME_BYTES);
    uint8_t* work = buffer.data();
    for (uint32_t i = 0; i < m_header.count; ++i) {
        uint8_t lengthBytes[4];
        reader.read(lengthBytes, 4, m_fileSize, m_path);
        uint32_t length = LittleEndian::getU32(lengthBytes);
        if (length > MAX_NAME_BYTES)
            damaged(u"a name is longer than 8192 bytes");
        // A name is whole UTF-16 code units: an odd length is a cut record.
        if (length % 2 != 0)
            damaged(u"a name record has an odd length");
        reader.read(work, length, m_fileSize, m_path);
        cPackKey::apply(table, work, length);
        WString name;
        name.resize(length / 2);
        // Low byte first: the bytes 41 00 become the unit 0x0041.
        for (uint32_t k = 0; k < length / 2; ++k)
            name[k] = char16_t(work[2 * k] | work[2 * k + 1] << 8);
        // getEntry puts its argument through the same call, so stored and requested names meet in
        // one form.
        Utils::formatPath(name);
        m_names.push_back(std::move(name));
    }

    m_entries.reserve(m_header.count);
    for (uint32_t i = 0; i < m_header.count; ++i) {
        uint8_t record[12];
        reader.read(record, sizeof(record), m_fileSize, m_path);
        sEntry entry;
        entry.reserved = LittleEndian::getU32(record);
        entry.offset = LittleEndian::getU32(record + 4);
        entry.size = LittleEndian::getU32(record + 8);
        // Added in 64 bits: in 32 bits, offset 0xFFFFFFFF with size 2 would wrap to 1 and pass.
        if (uint64_t(entry.offset) + entry.size > m_fileSize)
            damaged(u"an entry lies beyond the end of the file");
        // A repeated name keeps the last record.
        m_entries[m_names[i]] = entry;
    }
}

void cPackArchive::damaged(const char16_t* why) const
{
    Debug::raiseWithCause(u"error_pack_bad_format", {{u"#pack#", m_path}}, why);
}

// The pointer refers into m_entries, which does not change after load(), so it holds as long as
// the archive does.
const cPackArchive::sEntry* cPackArchive::findEntry(const WString& normalisedName) const
{
    auto it = m_entries.find(normalisedName);
    return it != m_entries.end() ? &it->second : nullptr;
}

const cPackArchive::sEntry& cPackArchive::getEntry(const WString& name) const
{
    WString key = name;
    Utils::formatPath(key);
    const sEntry* entry = findEntry(key);
    if (entry == nullptr)
        Debug::raise(u"error_pack_no_file", {{u"#pack#", m_path}, {u"#file#", key}});
    return *entry;
}

void cPackArchive::readExactAt(uint64_t offset, void* buffer, uint32_t count)
{
    if (m_handle < 0)
        Debug::raise(u"error_pack_cannot_read", {{u"#pack#", m_path}});
    uint8_t* dst = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        // pread may deliver fewer bytes than asked, so the loop goes on at offset + done until
        // count is reached; a result of 0 is the end of the file.
        ssize_t got = ::pread(m_handle, dst + done, count - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            Debug::raiseWithCause(u"error_pack_read_error", {{u"#pack#", m_path}},
                                  got < 0 ? Debug::systemCause(toUTF8(m_path), errno) : u"the file ends early");
        done += uint32_t(got);
    }
    // Reached only when all bytes arrived, so a failed read leaves the position alone. readExact
    // goes on from here.
    m_position = offset + count;
}

void cPackArchive::readExact(void* buffer, uint32_t count)
{
    readExactAt(m_position, buffer, count);
}
