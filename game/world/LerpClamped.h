#pragma once

#include <algorithm>

// a + (b - a) * t with t limited to 0..1.
inline float lerpClamped(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
