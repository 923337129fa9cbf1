#pragma once

#include "core/WString.h"
#include "shell/ByteStream.h"

#include <cstdint>
#include <vector>

class cPrefs;

// The stored form of a level snapshot in the player's profile (the start of
// a level, its end, the day kept when a level is left half-way): a header
// of magic, version, payload length and CRC-32 of the payload, then the
// payload, which begins with the level it belongs to and the money (i32
// each).
namespace LevelSnapshot
{
constexpr uint32_t MAGIC = 0x4C564C50; // "PLVL"
constexpr uint32_t VERSION = 1;
constexpr uint32_t HEADER = 16;

std::vector<uint8_t> wrap(const sByteStream& payload);
// The payload of a stored snapshot; false when the header does not hold.
bool unwrap(const std::vector<uint8_t>& stored, sByteStream& payload);

// The payload stored under the key of the profile's current player, when it
// is whole, belongs to a level from 1 to levelCount and holds a balance play
// can reach; false otherwise (missing, damaged, or another game's).
bool read(cPrefs& prefs, const WString& key, int levelCount, sByteStream& payload);

// The profile key of the day kept when a level is left half-way, in the
// campaign or in free play. While it is there it is the day last played:
// a level started afresh removes it.
WString keptDayKey(bool freePlay);
// The level of the kept day; 0 when there is none that reads.
int keptDayLevel(cPrefs& prefs, bool freePlay, int levelCount);
} // namespace LevelSnapshot
