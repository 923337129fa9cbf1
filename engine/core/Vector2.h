#pragma once

#include "base/Export.h"

#include <cmath>

class Point2;
class Vector3;
class Matrix3;

// 2D vector / point in screen space: x to the right, y downwards, angles in
// radians. A plain copyable record; the layout (x, y) is relied on by callers.
class TK_API Vector2
{
public:
    float x;
    float y;

    static const Vector2 ZERO;

    Vector2() : x(0.0f), y(0.0f) {}
    Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2(const Vector2&) = default;
    Vector2(const Point2& p);
    Vector2(const Vector3& v); // z is dropped
    Vector2& operator=(const Vector2&) = default;

    Vector2 operator+(const Vector2& v) const { return Vector2(x + v.x, y + v.y); }
    Vector2 operator-(const Vector2& v) const { return Vector2(x - v.x, y - v.y); }
    Vector2 operator*(const Vector2& v) const { return Vector2(x * v.x, y * v.y); }
    Vector2 operator/(const Vector2& v) const { return Vector2(x / v.x, y / v.y); }
    Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    Vector2& operator*=(const Vector2& v) { x *= v.x; y *= v.y; return *this; }
    Vector2& operator/=(const Vector2& v) { x /= v.x; y /= v.y; return *this; }

    Vector2 operator*(float f) const { return Vector2(x * f, y * f); }
    // Division goes through the single-precision reciprocal: results can
    // differ from x / f in the last bit, and callers rely on this form.
    Vector2 operator/(float f) const { const float k = 1.0f / f; return Vector2(x * k, y * k); }
    Vector2& operator*=(float f) { x *= f; y *= f; return *this; }
    Vector2& operator/=(float f) { const float k = 1.0f / f; x *= k; y *= k; return *this; }

    Vector2 operator-() const { return Vector2(-x, -y); }

    bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2& v) const { return !(*this == v); }
    bool operator<(const Vector2& v) const { return x < v.x || (x == v.x && y < v.y); }

    float dot(const Vector2& v) const { return x * v.x + y * v.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    float sqrLength() const { return x * x + y * y; }

    // A zero vector becomes non-finite; use safeNormalize when it may be zero.
    Vector2& normalize() { const float k = 1.0f / length(); x *= k; y *= k; return *this; }
    Vector2& safeNormalize()
    {
        if (x == 0.0f && y == 0.0f)
            return *this;
        return normalize();
    }
    Vector2& setLength(float len) { const float k = len / length(); x *= k; y *= k; return *this; }

    // The axis / normal are taken to be of unit length.
    Vector2 project(const Vector2& axis) const { return axis * dot(axis); }
    Vector2 reflect(const Vector2& normal) const { return *this - normal * (2.0f * dot(normal)); }

    // Rotates in place; positive angles turn +x towards +y (clockwise on the
    // y-down screen), the same matrix as Matrix3::makeRotation.
    Vector2& rotate(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float nx = x * c - y * s;
        const float ny = x * s + y * c;
        x = nx;
        y = ny;
        return *this;
    }

    int IntX() const { return static_cast<int>(x); }
    int IntY() const { return static_cast<int>(y); }

    // Transforms the vector as a point: (x, y, 1) * m.
    Vector2 operator*(const Matrix3& m) const;
    Vector2& operator*=(const Matrix3& m);
};

inline Vector2 operator*(float f, const Vector2& v) { return v * f; }
