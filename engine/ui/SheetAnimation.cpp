/*
 * Holds the timing and cell arithmetic of one sprite sheet animation. take copies in a new
 * sequence, settlePosition brings a moved position back into range, and sequenceEntry and
 * currentFrame turn that position into an entry and its frame number. countCells works out the
 * sheet's grid separately, from the texture and frame size.
 */
#include "ui/SheetAnimation.h"

#include "core/Exception.h"
#include "core/Point2.h"
#include "render/Texture.h"

#include <cmath>

namespace UI
{
namespace
{
uint32_t cellsAlong(float extent, float size, uint32_t whenTooLarge)
{
    const float cells = extent / size;
    // Written as a negation so that not a number is caught too. Otherwise only whole cells count:
    // 100 / 32 gives 3.
    if (!(cells >= 1.0f))
        return whenTooLarge;
    // Converting a float beyond the range of uint32_t is undefined, so large results stop here.
    if (cells >= 4294967295.0f)
        return UINT32_MAX;
    return static_cast<uint32_t>(cells);
}
} // namespace

float sSheetAnimation::wrapForward(float position, float length)
{
    return length > 0.0f ? position - length * std::trunc(position / length) : 0.0f;
}

float sSheetAnimation::wrapBackward(float position, float length)
{
    // Takes one length more than wrapForward to end above 0: with length 1, -0.3 becomes 0.7, and
    // -1 becomes 1, the end and not the start.
    return length > 0.0f ? position - length * (std::trunc(position / length) - 1.0f) : 0.0f;
}

void sSheetAnimation::settlePosition()
{
    if (position > length) {
        if (looped) {
            position = wrapForward(position, length);
        } else {
            // Set before the callback, which therefore sees the settled position. Resting exactly
            // at the end does not call it again.
            position = length;
            if (endCallback != nullptr)
                endCallback(endData);
        }
    }
    if (position < 0.0f) {
        if (looped) {
            position = wrapBackward(position, length);
        } else {
            position = 0.0f;
            if (endCallback != nullptr)
                endCallback(endData);
        }
    }
}

void sSheetAnimation::countCells(const iTexture* texture, uint32_t whenTooLarge)
{
    if (frameSize.x != 0.0f && frameSize.y != 0.0f && texture != nullptr) {
        columns = cellsAlong(static_cast<float>(texture->getSize().x), frameSize.x, whenTooLarge);
        rows = cellsAlong(static_cast<float>(texture->getSize().y), frameSize.y, whenTooLarge);
    } else {
        columns = 1;
        rows = 1;
    }
}

unsigned long sSheetAnimation::sequenceEntry() const
{
    if (position == 0.0f || length == 0.0f || frames.size() < 2)
        return 1;
    const double count = static_cast<double>(frames.size());
    // With 4 frames and length 2, position 1.1 gives trunc(2.2) + 1 = 3. The very end would give 5
    // and is held at 4 below.
    const double entry = std::trunc(static_cast<double>(position) / length * count) + 1.0;
    if (!(entry > 1.0))
        return 1;
    if (entry >= count)
        return frames.size();
    return static_cast<unsigned long>(entry);
}

unsigned long sSheetAnimation::currentFrame() const
{
    if (length == 0.0f || frames.empty())
        return 1;
    if (position == 0.0f || frames.size() == 1)
        return frames.front();
    // sequenceEntry returns 1 to frames.size(), so the index stays in range.
    return frames[sequenceEntry() - 1];
}

bool sSheetAnimation::moveToEntry(double steps)
{
    if (frames.empty())
        return false;
    // Steps count from 0, and a step count equal to the number of frames gives the full length.
    // The position is already overwritten when the range check fails.
    position = static_cast<float>(static_cast<double>(length) * steps / static_cast<double>(frames.size()));
    if (position < 0.0f || position > length)
        Debug::raise(u"error_control_bad_anim_frame");
    return true;
}

void sSheetAnimation::take(const sAnimation& animation)
{
    frames = animation.frames;
    looped = animation.looped;
    length = animation.length;
    // A zero width keeps the old frame size, height included. Position, grid and callback are
    // untouched, so the caller has to bring them up to date.
    if (animation.frameSize.x != 0.0f)
        frameSize = animation.frameSize;
}
} // namespace UI
