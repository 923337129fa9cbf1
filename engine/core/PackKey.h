#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The scramble table of the pack archives: the MD5 digest of the game's key
// string. All zero until setup runs, so nothing is unscrambled before then.
class TK_API cPackKey
{
public:
    static constexpr size_t TABLE_SIZE = 16;

    // Stores the key and sets the table to the MD5 digest of its bytes
    // (without the terminator). The game calls it once, before any archive
    // is read. The key is never written to a log.
    static void setup(const char* key);

    // The 16-byte table shared by all archives.
    static const uint8_t* getTable();

    // XORs data[k] with table byte ((start + k) mod 16); the same call
    // scrambles and unscrambles.
    static void apply(const uint8_t* table, uint8_t* data, size_t count, size_t start = 0);

    // Builds the table of a key without touching the shared one (writers).
    static void buildTable(const char* key, uint8_t table[TABLE_SIZE]);

    // The check of a table that writers store in an archive's reserved
    // header field, so that a reader with another key can tell: the first
    // four bytes (little-endian) of the MD5 digest of the table, never 0
    // (0 is what archives without a check hold).
    static uint32_t keyCheck(const uint8_t table[TABLE_SIZE]);

    // The pack key setting, kept outside the packs: the first line of the
    // file "pack.key" beside the program when it exists and is not empty,
    // else the value fixed when the engine was built.
    static ANSI::String configuredKey();
    // The same with "pack.key" in the given folder. Anything but a regular
    // file there (a pipe, a device, a folder, a link to nothing) or one too
    // large for a key is refused at once; the start-up log says what was
    // found and that the built-in key applies.
    static ANSI::String configuredKey(const std::string& programFolder);
    // The build-time value alone.
    static const char* builtInKey();

    // Back to the all-zero table and no key (tools and tests).
    static void reset();
};
