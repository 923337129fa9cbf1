#pragma once

#include "base/Export.h"

#include <cstdint>

struct sRDColor;

// RGBA colour, floats nominally 0..1 (r, g, b, a consecutive: the layout the
// render device takes directly). No operation clamps; getDXColor clamps while
// packing.
class TK_API Color
{
public:
    float r;
    float g;
    float b;
    float a;

    Color() : r(1.0f), g(1.0f), b(1.0f), a(1.0f) {}
    Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // From a packed ARGB word (alpha in the top byte).
    Color(uint32_t argb)
        : r(static_cast<float>((argb >> 16) & 255u) / 255.0f),
          g(static_cast<float>((argb >> 8) & 255u) / 255.0f),
          b(static_cast<float>(argb & 255u) / 255.0f),
          a(static_cast<float>(argb >> 24) / 255.0f)
    {
    }
    Color(const sRDColor& c);
    Color(const Color&) = default;
    Color& operator=(const Color&) = default;

    // The same storage, for the render device (no copy).
    float* data() { return &r; }
    const float* data() const { return &r; }
    // The render device's colour record over the same storage (no copy).
    operator sRDColor&();
    operator const sRDColor&() const;

    Color operator+(const Color& c) const { return Color(r + c.r, g + c.g, b + c.b, a + c.a); }
    Color operator-(const Color& c) const { return Color(r - c.r, g - c.g, b - c.b, a - c.a); }
    Color operator*(const Color& c) const { return Color(r * c.r, g * c.g, b * c.b, a * c.a); }
    Color operator/(const Color& c) const { return Color(r / c.r, g / c.g, b / c.b, a / c.a); }
    Color& operator+=(const Color& c) { return *this = *this + c; }
    Color& operator-=(const Color& c) { return *this = *this - c; }
    Color& operator*=(const Color& c) { return *this = *this * c; }
    Color& operator/=(const Color& c) { return *this = *this / c; }

    Color operator*(float f) const { return Color(r * f, g * f, b * f, a * f); }
    Color operator/(float f) const { return *this * (1.0f / f); }
    Color& operator*=(float f) { return *this = *this * f; }
    Color& operator/=(float f) { return *this = *this / f; }

    bool operator==(const Color& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const Color& c) const { return !(*this == c); }

    // Packs to an ARGB word: each component clamped to [0, 1], times 255 and
    // truncated (0.5 packs to 127; only 1.0 reaches 255).
    uint32_t getDXColor() const
    {
        return (pack(a) << 24) | (pack(r) << 16) | (pack(g) << 8) | pack(b);
    }

private:
    static uint32_t pack(float v)
    {
        // The negated test also sends NaN to 0 instead of an undefined cast.
        if (!(v > 0.0f))
            return 0u;
        if (v > 1.0f)
            return 255u;
        return static_cast<uint32_t>(v * 255.0f);
    }
};
