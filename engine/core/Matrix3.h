#pragma once

#include "base/Export.h"
#include "core/Vector2.h"

// 2D affine transform, row-major, for row vectors: p' = (x, y, 1) * M, so
// A * B applied to a point performs A first, then B. Rows are m[0..2],
// m[3..5], m[6..8]; the translation sits in m[6], m[7].
class TK_API Matrix3
{
public:
    float m[9];

    Matrix3() { makeIdentity(); }
    Matrix3(const Matrix3&) = default;
    Matrix3& operator=(const Matrix3&) = default;

    float* operator[](int row) { return m + row * 3; }
    const float* operator[](int row) const { return m + row * 3; }

    Matrix3& makeIdentity()
    {
        m[0] = 1.0f; m[1] = 0.0f; m[2] = 0.0f;
        m[3] = 0.0f; m[4] = 1.0f; m[5] = 0.0f;
        m[6] = 0.0f; m[7] = 0.0f; m[8] = 1.0f;
        return *this;
    }
    Matrix3& makeTranslation(const Vector2& t);
    Matrix3& makeScaling(const Vector2& s);
    // Positive angles turn +x towards +y (clockwise on the y-down screen).
    Matrix3& makeRotation(float angle);
    // Scaling(scale) * Rotation(angle) * Translation(position).
    Matrix3& makeTransform(const Vector2& position, const Vector2& scale, float angle);

    Matrix3 operator*(const Matrix3& o) const;
    Matrix3& operator*=(const Matrix3& o) { return *this = *this * o; }

    // Transforms a point; the third column is not used.
    Vector2 operator*(const Vector2& v) const
    {
        return Vector2(v.x * m[0] + v.y * m[3] + m[6], v.x * m[1] + v.y * m[4] + m[7]);
    }

    float det() const;
    Matrix3& transpose();
    Matrix3& transpose(const Matrix3& src);
    // Adjugate divided by the determinant; a singular source yields
    // non-finite elements. The name is the exported one.
    Matrix3& makeInverce(const Matrix3* src);
    Matrix3& makeInverce();
};

inline Vector2 Vector2::operator*(const Matrix3& mat) const { return mat * *this; }
inline Vector2& Vector2::operator*=(const Matrix3& mat) { return *this = mat * *this; }
