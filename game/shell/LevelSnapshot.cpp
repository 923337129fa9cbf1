/*
 * Packs a level snapshot into bytes behind a checked header and hands it back only when the checks
 * pass. wrap() and unwrap() deal with the header alone; read() fetches the bytes from the profile,
 * has them unwrapped and then looks at the level and money that open the payload. keptDayLevel()
 * goes through read(), so it sees only a payload that has passed.
 */
#include "shell/LevelSnapshot.h"

#include "core/Utils.h"
#include "shell/Money.h"
#include "shell/Prefs.h"

#include <algorithm>

namespace
{
// Lowest byte first, whatever the machine's own order: MAGIC 0x4C564C50 is stored as 50 4C 56 4C.
void writeU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t readU32(const std::vector<uint8_t>& in, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    return value;
}
} // namespace

namespace LevelSnapshot
{
std::vector<uint8_t> wrap(const sByteStream& payload)
{
    std::vector<uint8_t> stored(HEADER + payload.size());
    writeU32(stored, 0, MAGIC);
    writeU32(stored, 4, VERSION);
    writeU32(stored, 8, payload.size());
    writeU32(stored, 12, Utils::Crc32(payload.data(), payload.size()));
    if (payload.size() > 0)
        std::copy(payload.data(), payload.data() + payload.size(), stored.begin() + HEADER);
    return stored;
}

bool unwrap(const std::vector<uint8_t>& stored, sByteStream& payload)
{
    // This test must come first: readU32() checks no index, and the subtraction below would wrap
    // round on a shorter buffer.
    if (stored.size() < HEADER)
        return false;
    if (readU32(stored, 0) != MAGIC || readU32(stored, 4) != VERSION)
        return false;
    const uint32_t length = readU32(stored, 8);
    if (length != stored.size() - HEADER)
        return false;
    const uint8_t* body = stored.data() + HEADER;
    if (readU32(stored, 12) != Utils::Crc32(body, length))
        return false;
    payload = sByteStream(body, length);
    return true;
}

bool read(cPrefs& prefs, const WString& key, int levelCount, sByteStream& payload)
{
    if (!prefs.hasKey(key))
        return false;
    std::vector<uint8_t> stored(prefs.getSize(key));
    if (!stored.empty())
        stored.resize(prefs.get(key, stored.data(), static_cast<unsigned>(stored.size())));
    sByteStream whole;
    if (!unwrap(stored, whole))
        return false;
    int32_t level = 0;
    int32_t money = 0;
    // The checks read from a copy, so the caller receives a payload that still stands at its
    // level.
    sByteStream probe = whole;
    if (!probe.readWhole(level) || level < 1 || level > levelCount || !probe.readWhole(money) ||
        !sMoney::isSaneSaved(money))
        return false;
    payload = std::move(whole);
    return true;
}

WString keptDayKey(bool freePlay)
{
    return freePlay ? u"TASK_CURRENT_F" : u"TASK_CURRENT";
}

int keptDayLevel(cPrefs& prefs, bool freePlay, int levelCount)
{
    sByteStream payload;
    if (!read(prefs, keptDayKey(freePlay), levelCount, payload))
        return 0;
    int32_t level = 0;
    // read() has already found a level in range here, so the result needs no second check.
    payload.readWhole(level);
    return level;
}
} // namespace LevelSnapshot
