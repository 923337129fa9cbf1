#pragma once

#include "base/Export.h"
#include "core/Vector2.h"

#include <cstdint>

// Integer 2D point (pixels, grid cells). Default construction leaves the
// contents unset, like the other plain records that are always assigned
// before use; we zero them anyway so a forgotten assignment is reproducible.
class TK_API Point2
{
public:
    int32_t x;
    int32_t y;

    Point2() : x(0), y(0) {}
    Point2(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    Point2(const Point2&) = default;
    // Each component truncated toward zero.
    explicit Point2(const Vector2& v) : x(static_cast<int32_t>(v.x)), y(static_cast<int32_t>(v.y)) {}
    Point2& operator=(const Point2&) = default;

    Point2 operator+(const Point2& p) const { return Point2(x + p.x, y + p.y); }
    Point2 operator-(const Point2& p) const { return Point2(x - p.x, y - p.y); }
    Point2 operator*(const Point2& p) const { return Point2(x * p.x, y * p.y); }
    Point2& operator+=(const Point2& p) { x += p.x; y += p.y; return *this; }
    Point2& operator-=(const Point2& p) { x -= p.x; y -= p.y; return *this; }
    Point2& operator*=(const Point2& p) { x *= p.x; y *= p.y; return *this; }

    Point2 operator*(float f) const
    {
        return Point2(static_cast<int32_t>(static_cast<float>(x) * f), static_cast<int32_t>(static_cast<float>(y) * f));
    }
    Point2& operator*=(float f) { return *this = *this * f; }
    Point2 operator/(float f) const { return *this * (1.0f / f); }
    Point2& operator/=(float f) { return *this = *this / f; }

    Point2 operator-() const { return Point2(-x, -y); }

    bool operator==(const Point2& p) const { return x == p.x && y == p.y; }
    bool operator!=(const Point2& p) const { return !(*this == p); }
    bool operator<(const Point2& p) const { return x < p.x || (x == p.x && y < p.y); }

    float FloatX() const { return static_cast<float>(x); }
    float FloatY() const { return static_cast<float>(y); }
};

inline Vector2::Vector2(const Point2& p) : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)) {}
