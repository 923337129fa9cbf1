#pragma once

#include "base/Export.h"
#include "core/PackKey.h"
#include "core/WString.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes pack archives in the format cPackArchive reads: entry names and the
// first 20 bytes of each body scrambled with the table of a key. Used by the
// packbuilder tool, the build and the tests.
class TK_API cPackWriter
{
public:
    // Without a key the table is all zero (nothing is scrambled).
    cPackWriter();
    explicit cPackWriter(const char* key);

    void setTable(const uint8_t table[cPackKey::TABLE_SIZE]);

    // An entry from memory; the name is stored as given (UTF-16LE).
    void addData(const WString& name, const void* data, size_t size);
    // An entry whose body is the real file at that UTF-8 path, read when written.
    void addFile(const WString& name, const std::string& realPath);
    // Every file under the folder (names relative to it, "/" separated, case
    // kept); names beginning with "." are skipped, like the file manager does.
    // Returns the number of files added, or -1 when the folder cannot be listed.
    int addFolder(const std::string& folder);

    size_t getCount() const { return m_items.size(); }

    // Writes the archive (through a temporary file, then renamed). False
    // with a reason in error when a name is too long, the archive would
    // pass 4 GiB, or a file cannot be read or written.
    bool write(const std::string& path, std::string* error = nullptr) const;

private:
    struct sItem
    {
        WString name;
        std::vector<uint8_t> data;
        std::string realPath; // when not empty, the body comes from this file
    };

    uint8_t m_table[cPackKey::TABLE_SIZE] = {};
    std::vector<sItem> m_items;
};
