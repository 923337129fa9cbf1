#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// One opened pack archive ("arf"): a header, a table of scrambled entry
// names, a table of entry records and the bodies. Opened by the file manager
// while it indexes the data folder; it stays open until the file manager goes.
//
// Layout (all numbers unsigned 32-bit little-endian):
//   header   magic 0x4152, count, reserved (0, or the check of the key the
//            archive was scrambled with: cPackKey::keyCheck)
//   names    count records: byte length L (even, at most 8192), then L
//            bytes of UTF-16LE text, scrambled from byte 0 of each record
//   entries  count records of 12 bytes: reserved, offset, size
//   bodies   anywhere in the file; the first 20 bytes of each are scrambled
class TK_API cPackArchive
{
public:
    static constexpr uint32_t MAGIC = 0x4152;
    static constexpr uint32_t MAX_NAME_BYTES = 8192;
    static constexpr uint32_t SCRAMBLED_BODY_BYTES = 20;

    struct sHeader
    {
        uint32_t magic = 0;
        uint32_t count = 0;
        uint32_t reserved = 0;
    };

    struct sEntry
    {
        uint32_t reserved = 0;
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    // Opens and reads the archive at that real path. Raises
    // "error_pack_cannot_open", "error_pack_bad_format",
    // "error_pack_wrong_key" (its key check is not the one of the current
    // key) or "error_pack_read_error" (with "#pack#" = path); the others
    // than the key error name what is wrong as their cause.
    explicit cPackArchive(const WString& path);
    ~cPackArchive();

    cPackArchive(const cPackArchive&) = delete;
    cPackArchive& operator=(const cPackArchive&) = delete;

    const WString& getPath() const { return m_path; }
    const sHeader& getHeader() const { return m_header; }
    // Entry names in file order, unscrambled and normalised.
    const std::vector<WString>& getNames() const { return m_names; }

    // The record of a name (normalised here); raises "error_pack_no_file".
    const sEntry& getEntry(const WString& name) const;
    // The record of a normalised name, or null.
    const sEntry* findEntry(const WString& normalisedName) const;

    // Reads exactly count bytes at the handle's position / at offset.
    // Raises "error_pack_cannot_read" without a handle and
    // "error_pack_read_error" on a failed or short read.
    void readExact(void* buffer, uint32_t count);
    void readExactAt(uint64_t offset, void* buffer, uint32_t count);

    // Closes the handle; later reads raise "error_pack_cannot_read".
    void close();

private:
    void load();
    [[noreturn]] void damaged(const char16_t* why) const;

    WString m_path;
    int m_handle = -1;
    uint64_t m_fileSize = 0;
    uint64_t m_position = 0;
    sHeader m_header;
    std::vector<WString> m_names;
    std::unordered_map<WString, sEntry> m_entries;
};
