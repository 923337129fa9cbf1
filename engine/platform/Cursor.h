#pragma once

#include "base/Export.h"

#include <cstdint>
#include <vector>

namespace Platform
{
// Mouse cursors of the window system: colour cursors made from pixels, the
// system arrow, and the one cursor shown over the game window.
//
// The back end follows the window back end: SDL cursors on the SDL back end;
// on the null back end every cursor is a recorded object, so tests can see
// which one is shown. Handles are opaque; null stands for "no cursor".
using CursorHandle = void*;

// A colour cursor from width x height pixels (B, G, R, A bytes, rows top
// first) whose hot spot is (hotX, hotY), clamped into the picture. Null when
// the sizes are not positive, the pixels are too few or the system refuses.
TK_API CursorHandle createColorCursor(const uint8_t* bgra, int width, int height, int hotX, int hotY);
// The system's arrow; the same handle on every call, never destroyed.
TK_API CursorHandle systemArrowCursor();
// Frees a cursor made by createColorCursor; when it is shown, no cursor is
// shown any more. Null and the arrow are ignored.
TK_API void destroyCursor(CursorHandle cursor);
// Shows the cursor over the window; null hides the system cursor (the game
// draws its own, or none).
TK_API void setCursor(CursorHandle cursor);
// The cursor last set (null: hidden).
TK_API CursorHandle currentCursor();

// Null back end: what a recorded cursor was made of.
struct RecordedCursor
{
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint8_t> bgra;
};
// The record of a cursor of the null back end; null for other handles.
TK_API const RecordedCursor* recordedCursor(CursorHandle cursor);
// Cursors made and not yet destroyed (both back ends).
TK_API int liveCursorCount();
} // namespace Platform
