#pragma once

#include <array>

namespace UI
{
class cPicture;
}

namespace Shell
{
// A picture's rectangle on the screen (x1, y1, x2, y2), as it is drawn
// now; empty (all 0) without a picture.
std::array<float, 4> screenBox(UI::cPicture* picture);

// The two rectangles (x1, y1, x2, y2) share some area; touching edges do
// not count.
bool overlaps(const std::array<float, 4>& a, const std::array<float, 4>& b);

// The screen the game draws on (its graphics' size; 1024 x 768 without
// graphics).
std::array<float, 2> screenSize();
} // namespace Shell
