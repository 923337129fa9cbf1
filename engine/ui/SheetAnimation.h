#pragma once

#include "base/Export.h"
#include "core/Vector2.h"
#include "ui/Animation.h"

#include <cstdint>
#include <vector>

class iTexture;

namespace UI
{
// The animation state of one texture layer that shows a sprite sheet: the
// frames to show, the timing, the cell grid and who to tell when a layer that
// does not loop runs past an end. The picture and the 3D sprite keep one per
// layer; the arithmetic that picks the cell lives here so both agree.
struct TK_API sSheetAnimation
{
    using EndCallback = void (*)(void* data);

    std::vector<uint32_t> frames;
    float length = 0.0f;
    float position = 0.0f;
    bool looped = true;
    Vector2 frameSize{0.0f, 0.0f};
    uint32_t columns = 1;
    uint32_t rows = 1;
    EndCallback endCallback = nullptr;
    void* endData = nullptr;

    // A position past the end (or before the start) brought into 0..length.
    // Without a length there is nowhere to wrap to: the result is 0.
    static float wrapForward(float position, float length);
    static float wrapBackward(float position, float length);

    // Past the end, then before the start: wraps a looped layer, clamps
    // another one and calls its end callback each time.
    void settlePosition();

    // The sheet's grid in the texture: whole cells across and down, or
    // whenTooLarge when the frame does not fit along a side. Without a
    // texture or a frame size the sheet is one cell.
    void countCells(const iTexture* texture, uint32_t whenTooLarge);
    unsigned long cellCount() const { return static_cast<unsigned long>(columns) * rows; }

    // The 1-based sequence entry shown now, within 1..count even for a
    // position outside the length (not yet settled) or no number at all.
    unsigned long sequenceEntry() const;
    // The frame number shown now; 1 without a length or frames.
    unsigned long currentFrame() const;

    // Moves to steps / count of the length (steps = entry - 1); with no
    // frames, nothing (false). A position outside 0..length stays stored and
    // raises "error_control_bad_anim_frame".
    bool moveToEntry(double steps);

    // Takes the frames, looped flag and length of an animation, and its frame
    // size when that has a width.
    void take(const sAnimation& animation);

    // Cells are numbered from 1, left to right, then top to bottom.
    void cellOf(uint32_t frame, uint32_t& column, uint32_t& row) const
    {
        column = (frame - 1u) % columns;
        row = (frame - 1u) / columns;
    }
};
} // namespace UI
