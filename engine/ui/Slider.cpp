/*
 * Maps an integer range onto a stretch of track and back, keeping no state. Going forward,
 * fraction feeds along; valueAt goes the other way and does not clamp, so a point off the track
 * gives a value outside the range. Differences and results pass through double, so ranges as wide
 * as int itself do not overflow.
 */
#include "ui/Slider.h"

#include <climits>
#include <cmath>

namespace UI::Slider
{
int toIntSaturated(double v)
{
    if (!(v == v))
        return 0;
    if (v <= double(INT_MIN))
        return INT_MIN;
    if (v >= double(INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}

int clamp(int v, int min, int max)
{
    if (v < min)
        return min;
    if (v > max)
        return max;
    return v;
}

float fraction(int value, int min, int max)
{
    // Through double: the differences of ints far apart overflow int.
    return max == min ? 0.0f : float(double(value) - min) / float(double(max) - min);
}

float along(float start, float end, float f)
{
    return start + f * (end - start);
}

int valueAt(float at, float start, float end, int min, int max)
{
    if (end == start)
        return min;
    const float range = float(double(max) - min);
    // Range 0..10 on a track from 0 to 100: at = 37 gives 3.7 + 0.5, floored to 4.
    const double offset = std::floor(range / (end - start) * (at - start) + 0.5f);
    return toIntSaturated(double(min) + offset);
}

Rect sliderArea(const Vector2& size)
{
    const float w = size.x / 2.0f;
    const float h = size.y / 2.0f;
    return Rect(-w, -h, w, h);
}

Rect horizontalTrack(float minX, float maxX, const Vector2& sliderSize)
{
    const float w = sliderSize.x / 2.0f;
    const float h = sliderSize.y / 2.0f;
    return Rect(minX - w, -h, maxX + w, h);
}
} // namespace UI::Slider
