/*
 * Builds, combines and inverts 2D transforms held as nine floats. The make functions overwrite
 * every element, so earlier contents do not matter, and return the matrix for chaining.
 * Transposing and inverting read a source while writing the result, so calls on the matrix itself
 * go through a copy.
 */
#include "core/Matrix3.h"

#include <cmath>

Matrix3& Matrix3::makeTranslation(const Vector2& t)
{
    makeIdentity();
    m[6] = t.x;
    m[7] = t.y;
    return *this;
}

Matrix3& Matrix3::makeScaling(const Vector2& s)
{
    m[0] = s.x; m[1] = 0.0f; m[2] = 0.0f;
    m[3] = 0.0f; m[4] = s.y; m[5] = 0.0f;
    m[6] = 0.0f; m[7] = 0.0f; m[8] = 1.0f;
    return *this;
}

Matrix3& Matrix3::makeRotation(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m[0] = c; m[1] = s; m[2] = 0.0f;
    m[3] = -s; m[4] = c; m[5] = 0.0f;
    m[6] = 0.0f; m[7] = 0.0f; m[8] = 1.0f;
    return *this;
}

Matrix3& Matrix3::makeTransform(const Vector2& position, const Vector2& scale, float angle)
{
    // Written out rather than composed: Scaling * Rotation * Translation.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // With position (5,6), scale (2,3) and a quarter turn, (1,0) is stretched to (2,0), turned to
    // (0,2) and moved to (5,8).
    m[0] = scale.x * c; m[1] = scale.x * s; m[2] = 0.0f;
    m[3] = -scale.y * s; m[4] = scale.y * c; m[5] = 0.0f;
    m[6] = position.x; m[7] = position.y; m[8] = 1.0f;
    return *this;
}

Matrix3 Matrix3::operator*(const Matrix3& o) const
{
    // A separate result keeps both operands intact while they are read, which operator*= relies
    // on.
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
    {
        const float* a = m + i * 3;
        for (int j = 0; j < 3; ++j)
            r.m[i * 3 + j] = a[0] * o.m[j] + a[1] * o.m[3 + j] + a[2] * o.m[6 + j];
    }
    return r;
}

float Matrix3::det() const
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

Matrix3& Matrix3::transpose()
{
    const Matrix3 src(*this);
    return transpose(src);
}

Matrix3& Matrix3::transpose(const Matrix3& src)
{
    // Writing in place would overwrite elements still to be read. The other overload passes a copy
    // with a different address, so the two do not call each other endlessly.
    if (&src == this)
        return transpose();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i * 3 + j] = src.m[j * 3 + i];
    return *this;
}

Matrix3& Matrix3::makeInverce(const Matrix3* src)
{
    if (src == this)
        return makeInverce();
    // src must point to a matrix. The minors are placed already transposed, and the third column
    // takes part, so the source need not be affine.
    const float* s = src->m;
    const float k = 1.0f / src->det();
    m[0] = (s[4] * s[8] - s[7] * s[5]) * k;
    m[1] = -(s[1] * s[8] - s[2] * s[7]) * k;
    m[2] = (s[1] * s[5] - s[2] * s[4]) * k;
    m[3] = -(s[3] * s[8] - s[6] * s[5]) * k;
    m[4] = (s[0] * s[8] - s[2] * s[6]) * k;
    m[5] = -(s[0] * s[5] - s[2] * s[3]) * k;
    m[6] = (s[3] * s[7] - s[6] * s[4]) * k;
    m[7] = -(s[0] * s[7] - s[6] * s[1]) * k;
    m[8] = (s[0] * s[4] - s[3] * s[1]) * k;
    return *this;
}

Matrix3& Matrix3::makeInverce()
{
    const Matrix3 copy(*this);
    return makeInverce(&copy);
}
