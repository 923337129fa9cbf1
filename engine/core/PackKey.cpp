#include "core/PackKey.h"

#include "core/LogManager.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <nettle/md5.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#ifndef TK_PACK_KEY
// The default pack key: 17 ASCII characters. A build may set its own with
// -DTK_PACK_KEY="..."; a "pack.key" file beside the program overrides both.
#define TK_PACK_KEY "Palmstead#Packs17"
#endif

namespace
{
// A key is one short line; a larger file is not a key file.
constexpr uint64_t MAX_KEY_FILE_BYTES = 4096;
uint8_t g_table[cPackKey::TABLE_SIZE] = {};
std::string g_key;
} // namespace

void cPackKey::buildTable(const char* key, uint8_t table[TABLE_SIZE])
{
    static_assert(TABLE_SIZE == MD5_DIGEST_SIZE, "the table is one MD5 digest");
    md5_ctx context;
    md5_init(&context);
    if (key != nullptr)
        md5_update(&context, std::strlen(key), reinterpret_cast<const uint8_t*>(key));
    md5_digest(&context, MD5_DIGEST_SIZE, table);
}

uint32_t cPackKey::keyCheck(const uint8_t table[TABLE_SIZE])
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, TABLE_SIZE, table);
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&context, MD5_DIGEST_SIZE, digest);
    const uint32_t check = uint32_t(digest[0]) | uint32_t(digest[1]) << 8 | uint32_t(digest[2]) << 16 |
                           uint32_t(digest[3]) << 24;
    return check != 0 ? check : 1;
}

void cPackKey::setup(const char* key)
{
    g_key = key != nullptr ? key : "";
    buildTable(g_key.c_str(), g_table);
}

const uint8_t* cPackKey::getTable()
{
    return g_table;
}

void cPackKey::apply(const uint8_t* table, uint8_t* data, size_t count, size_t start)
{
    for (size_t k = 0; k < count; ++k)
        data[k] ^= table[(start + k) % TABLE_SIZE];
}

const char* cPackKey::builtInKey()
{
    return TK_PACK_KEY;
}

ANSI::String cPackKey::configuredKey()
{
    return configuredKey(Platform::executableFolder());
}

ANSI::String cPackKey::configuredKey(const std::string& programFolder)
{
    // Beside the program, read as any file outside the data: a pipe or a
    // device there is refused at once instead of holding the start.
    const std::string path = programFolder + "/pack.key";
    std::vector<uint8_t> bytes;
    if (!Platform::readFile(path, bytes, MAX_KEY_FILE_BYTES)) {
        const int error = errno;
        if (Platform::pathExists(path))
            TK::forceLog(u"WARNING: " + ANSI::fromUTF8(path) + u" is " +
                         ANSI::fromUTF8(Platform::describeEntry(path)) + u" and cannot be read (" +
                         ANSI::fromUTF8(Platform::errorText(error)) + u"); the built-in pack key applies");
        return ANSI::String(TK_PACK_KEY);
    }
    std::string line(bytes.begin(), bytes.end());
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    if (!line.empty())
        return ANSI::String(line);
    TK::forceLog(u"WARNING: " + ANSI::fromUTF8(path) + u" holds no key; the built-in pack key applies");
    return ANSI::String(TK_PACK_KEY);
}

void cPackKey::reset()
{
    g_key.clear();
    std::memset(g_table, 0, sizeof(g_table));
}
