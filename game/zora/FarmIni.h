#pragma once

#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>
#include <vector>

class cPictureHL;
class iUIni;

namespace UI
{
class cPanel;
}

// Reading the farm objects' configuration values: a missing, empty or
// unreadable value keeps the default.
namespace FarmIni
{
float getFloat(iUIni* ini, const WString& section, const WString& key, float fallback);
int32_t getInt(iUIni* ini, const WString& section, const WString& key, int32_t fallback);
bool getFlag(iUIni* ini, const WString& section, const WString& key, bool fallback);
WString getText(iUIni* ini, const WString& section, const WString& key);
// Two numbers with one separator character ("2.5,4"), the minimum first.
Vector2 getPair(iUIni* ini, const WString& section, const WString& key, const Vector2& fallback);
// The pieces of a ";"-separated list, trimmed (see Utils::splitString).
std::vector<WString> getList(iUIni* ini, const WString& section, const WString& key);
// The same list read as numbers or points; a piece that is no number gives 0.
std::vector<float> getFloatList(iUIni* ini, const WString& section, const WString& key);
std::vector<Vector2> getPointList(iUIni* ini, const WString& section, const WString& key);

// min + r x (max - min), and for counts min + the integer part of it, with
// r the program's random value in [0, 1].
float randomIn(const Vector2& range);
int32_t randomCount(const Vector2& range);

// The picture of the index-th item slot of a tray or feeder ("off_items"):
// pinned to the panel, loaded from the item's section (none: empty), at the
// slot, each slot a little in front of the one before, hidden until filled.
cPictureHL* makeSlotPicture(UI::cPanel* panel, iUIni* ini, const WString& itemSection, const Vector2& slot,
                            size_t index);
} // namespace FarmIni
