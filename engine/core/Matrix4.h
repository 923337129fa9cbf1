#pragma once

#include "base/Export.h"
#include "core/Vector3.h"

struct sRDMatrix;

// 3D transform in the layout of the classic row-vector device matrix:
// sixteen floats _11.._44 row-major, points as row vectors multiplied on the
// left, translation in the fourth row, left-handed rotations.
class TK_API Matrix4
{
public:
    union
    {
        struct
        {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };

    // Callers always assign before reading; we zero the contents anyway so
    // a read before the first assignment is at least reproducible.
    Matrix4() : m{} {}
    Matrix4(float m11, float m12, float m13, float m14,
            float m21, float m22, float m23, float m24,
            float m31, float m32, float m33, float m34,
            float m41, float m42, float m43, float m44);
    Matrix4(const sRDMatrix& other);
    Matrix4(const Matrix4&) = default;
    Matrix4& operator=(const Matrix4&) = default;

    // The same storage (sixteen floats in row order), for the render device.
    float* data() { return &_11; }
    const float* data() const { return &_11; }
    // The render device's matrix record over the same storage (no copy).
    operator sRDMatrix&();
    operator const sRDMatrix&() const;

    Matrix4 operator+(const Matrix4& o) const;
    Matrix4 operator-(const Matrix4& o) const;
    Matrix4& operator+=(const Matrix4& o) { return *this = *this + o; }
    Matrix4& operator-=(const Matrix4& o) { return *this = *this - o; }
    Matrix4 operator*(float f) const;
    Matrix4 operator/(float f) const { return *this * (1.0f / f); }
    Matrix4& operator*=(float f) { return *this = *this * f; }
    Matrix4& operator/=(float f) { return *this = *this / f; }
    Matrix4 operator+() const { return *this; }
    Matrix4 operator-() const;

    // this * o (row by column).
    Matrix4 operator*(const Matrix4& o) const;
    Matrix4& operator*=(const Matrix4& o) { return *this = *this * o; }

    // Bitwise comparison of the 64 bytes: -0 differs from +0, equal NaN
    // patterns compare equal.
    bool operator==(const Matrix4& o) const;
    bool operator!=(const Matrix4& o) const { return !(*this == o); }

    Matrix4& makeIdentity();
    Matrix4& makeScaling(const Vector3& v);
    Matrix4& makeTranslation(const Vector3& v);
    Matrix4& makeRotationX(float angle);
    Matrix4& makeRotationY(float angle);
    Matrix4& makeRotationZ(float angle);
    // RotationZ(roll) * RotationX(pitch) * RotationY(yaw).
    Matrix4& makeRotation(float yaw, float pitch, float roll);

    Matrix4& transpose();
    Matrix4 getTransposed() const;
    // A singular matrix is left as it was (the failure is not reported).
    Matrix4& inverse();
    Matrix4 getInverted() const;
    float getDeterminant() const;

    // this * Scaling(v).
    Matrix4& scale(const Vector3& v);
    Matrix4 getScaled(const Vector3& v) const;
    // this * YawPitchRoll(yaw, pitch, roll).
    Matrix4& rotate(float yaw, float pitch, float roll);
    Matrix4 getRotated(float yaw, float pitch, float roll) const;
    // Adds v to the translation row.
    Matrix4& translate(const Vector3& v);
    Matrix4 getTranslated(const Vector3& v) const;
};
