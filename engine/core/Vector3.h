#pragma once

#include "base/Export.h"

#include <cmath>

class Matrix4;
struct sRDVector;

// 3D vector; the layout (x, y, z as three consecutive floats) is what the
// render device takes directly, so data() hands out the storage itself.
class TK_API Vector3
{
public:
    float x;
    float y;
    float z;

    Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3(const Vector3&) = default;
    Vector3& operator=(const Vector3&) = default;

    // The same storage, for the render device (no copy).
    float* data() { return &x; }
    const float* data() const { return &x; }
    // The render device's vector record over the same storage (no copy).
    operator sRDVector&();
    operator const sRDVector&() const;

    Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
    Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
    Vector3 operator*(const Vector3& v) const { return Vector3(x * v.x, y * v.y, z * v.z); }
    Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3& operator*=(const Vector3& v) { x *= v.x; y *= v.y; z *= v.z; return *this; }

    Vector3 operator*(float f) const { return Vector3(x * f, y * f, z * f); }
    Vector3 operator/(float f) const { const float k = 1.0f / f; return Vector3(x * k, y * k, z * k); }
    Vector3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    Vector3& operator/=(float f) { const float k = 1.0f / f; x *= k; y *= k; z *= k; return *this; }

    Vector3 operator-() const { return Vector3(-x, -y, -z); }

    bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3& v) const { return !(*this == v); }
    bool operator<(const Vector3& v) const
    {
        if (x != v.x)
            return x < v.x;
        if (y != v.y)
            return y < v.y;
        return z < v.z;
    }

    float dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    Vector3 cross(const Vector3& v) const { return Vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrLength() const { return x * x + y * y + z * z; }

    Vector3& normalize() { const float k = 1.0f / length(); x *= k; y *= k; z *= k; return *this; }
    Vector3& safeNormalize()
    {
        if (x == 0.0f && y == 0.0f && z == 0.0f)
            return *this;
        return normalize();
    }
    Vector3& setLength(float len) { const float k = len / length(); x *= k; y *= k; z *= k; return *this; }

    int IntX() const { return static_cast<int>(x); }
    int IntY() const { return static_cast<int>(y); }
    int IntZ() const { return static_cast<int>(z); }

    // (x, y, z, 1) * m divided by the resulting w; in place.
    Vector3& transformCoords(const Matrix4& m);
    // (x, y, z, 0) * m: the translation row is ignored; in place.
    Vector3& transformNormal(const Matrix4& m);
};

inline Vector3 operator*(float f, const Vector3& v) { return v * f; }
