#pragma once

#include "core/Vector2.h"

#include <array>
#include <optional>
#include <vector>

namespace UI
{
class cPicture;
}

namespace Shell
{
// A screen rectangle: x1, y1, x2, y2.
using Box = std::array<float, 4>;

// A picture's rectangle on the screen (x1, y1, x2, y2), as it is drawn
// now; empty (all 0) without a picture.
std::array<float, 4> screenBox(UI::cPicture* picture);

// The rectangle moved by shift.
std::array<float, 4> moved(const std::array<float, 4>& box, const Vector2& shift);
// The smallest rectangle holding both.
std::array<float, 4> spanning(const std::array<float, 4>& a, const std::array<float, 4>& b);

// The two rectangles (x1, y1, x2, y2) share some area; touching edges do
// not count.
bool overlaps(const std::array<float, 4>& a, const std::array<float, 4>& b);

// The screen the game draws on (its graphics' size; 1024 x 768 without
// graphics).
std::array<float, 2> screenSize();

// How far a box drawn at home must move on the screen: in from the
// screen's edges just far enough to be whole, and where that place lies
// under a fixed piece of the interface (cScreenCover), to the nearest place
// clear of every piece and of the boxes in avoid (of the pieces alone where
// the screen leaves no room for both). Boxes in keepOff count as such
// pieces: what stands on the field and must stay readable (a factory's
// sign). Zero when it stands clear at home.
Vector2 clearShift(const std::array<float, 4>& home, const std::vector<std::array<float, 4>>& avoid,
                   const std::vector<std::array<float, 4>>& keepOff = {});

// clearShift counted in the units of what the box belongs to, whose
// absolute scale (the field's zoom) is given: what to add to its place at
// home. Zero when it stands clear there, or for a scale of zero.
Vector2 clearStep(const std::array<float, 4>& home, const Vector2& scale,
                  const std::vector<std::array<float, 4>>& avoid = {},
                  const std::vector<std::array<float, 4>>& keepOff = {});

// The shortest move that puts a box drawn at home whole inside within (and
// the screen, where within's part on it leaves room), clear of every fixed piece of the interface and of the boxes
// in keepOff: zero where it stands so at home. None where within leaves no
// such place: what is read as belonging to within's owner (a factory's
// sign) does not go further to stand by something else.
std::optional<Vector2> clearShiftWithin(const std::array<float, 4>& home, const std::array<float, 4>& within,
                                        const std::vector<std::array<float, 4>>& keepOff);

// Whether a box is out of the player's sight: off the screen, or partly
// behind a window open over the field (the shop). Signs of the field there
// stay where they are: brought in or out into sight they would stand by
// whatever is there instead.
bool outOfSight(const std::array<float, 4>& box);
// Whether a box lies partly behind a window open over the field.
bool behindWindow(const std::array<float, 4>& box);
} // namespace Shell
