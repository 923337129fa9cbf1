/*
 * Implements 4x4 transforms for row vectors, with translation in the fourth row, so in A * B the
 * effect of A comes first. Elements are written through _11 to _44 in some places and through m in
 * others, and the code relies on both naming the same storage. The scale, rotate and translate
 * methods change the matrix and apply their effect after the existing transform, while the get
 * variants do the same on a copy. Inversion and the determinant share one set of 2x2 minors.
 */
#include "core/Matrix4.h"

#include "platform/RenderDevice.h"

#include <cmath>
#include <cstring>

static_assert(sizeof(Matrix4) == 64, "Matrix4 must be sixteen packed floats");
// The conversions below reinterpret the object, so a size difference must stop the build. Only the
// size is checked here, not the element order.
static_assert(sizeof(sRDMatrix) == sizeof(Matrix4), "handed to the render device in place");

Matrix4::Matrix4(const sRDMatrix& other)
{
    std::memcpy(data(), &other.m[0][0], sizeof(float) * 16);
}

// Returns a view of this object, not a copy: writes through it change the matrix, and it is valid
// only as long as the matrix lives.
Matrix4::operator sRDMatrix&() { return *reinterpret_cast<sRDMatrix*>(this); }
Matrix4::operator const sRDMatrix&() const { return *reinterpret_cast<const sRDMatrix*>(this); }

// Arguments come row by row, so the calls below can be read as the matrix they build.
Matrix4::Matrix4(float m11, float m12, float m13, float m14,
                 float m21, float m22, float m23, float m24,
                 float m31, float m32, float m33, float m34,
                 float m41, float m42, float m43, float m44)
    : _11(m11), _12(m12), _13(m13), _14(m14),
      _21(m21), _22(m22), _23(m23), _24(m24),
      _31(m31), _32(m32), _33(m33), _34(m34),
      _41(m41), _42(m42), _43(m43), _44(m44)
{
}

Matrix4 Matrix4::operator+(const Matrix4& o) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][j] + o.m[i][j];
    return r;
}

Matrix4 Matrix4::operator-(const Matrix4& o) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][j] - o.m[i][j];
    return r;
}

Matrix4 Matrix4::operator*(float f) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][j] * f;
    return r;
}

Matrix4 Matrix4::operator-() const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = -m[i][j];
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
    return r;
}

bool Matrix4::operator==(const Matrix4& o) const
{
    // Compares bits, not values: 0.0 and -0.0 differ, and NaNs with identical bits match. Negating
    // an all-zero matrix therefore gives one that is unequal to it.
    return std::memcmp(data(), o.data(), sizeof(float) * 16) == 0;
}

Matrix4& Matrix4::makeIdentity()
{
    *this = Matrix4(1.0f, 0.0f, 0.0f, 0.0f,
                    0.0f, 1.0f, 0.0f, 0.0f,
                    0.0f, 0.0f, 1.0f, 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

Matrix4& Matrix4::makeScaling(const Vector3& v)
{
    *this = Matrix4(v.x, 0.0f, 0.0f, 0.0f,
                    0.0f, v.y, 0.0f, 0.0f,
                    0.0f, 0.0f, v.z, 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

Matrix4& Matrix4::makeTranslation(const Vector3& v)
{
    makeIdentity();
    _41 = v.x;
    _42 = v.y;
    _43 = v.z;
    return *this;
}

Matrix4& Matrix4::makeRotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = Matrix4(1.0f, 0.0f, 0.0f, 0.0f,
                    0.0f, c, s, 0.0f,
                    0.0f, -s, c, 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

Matrix4& Matrix4::makeRotationY(float angle)
{
    // The negative sine sits in the first row here, unlike the other two axes, so positive angles
    // turn +z towards +x.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = Matrix4(c, 0.0f, -s, 0.0f,
                    0.0f, 1.0f, 0.0f, 0.0f,
                    s, 0.0f, c, 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

Matrix4& Matrix4::makeRotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = Matrix4(c, s, 0.0f, 0.0f,
                    -s, c, 0.0f, 0.0f,
                    0.0f, 0.0f, 1.0f, 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

Matrix4& Matrix4::makeRotation(float yaw, float pitch, float roll)
{
    // The factors apply from left to right: roll about z, then pitch about x, then yaw about y.
    // Rotations do not commute, so changing the product order changes the orientation.
    Matrix4 z, x, y;
    z.makeRotationZ(roll);
    x.makeRotationX(pitch);
    y.makeRotationY(yaw);
    *this = z * x * y;
    return *this;
}

Matrix4& Matrix4::transpose()
{
    *this = getTransposed();
    return *this;
}

Matrix4 Matrix4::getTransposed() const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

// Cofactor expansion through the 2x2 minors of the upper and lower halves
// (Laplace along the first two rows); the determinant is the sum of the
// products of complementary minors.
namespace
{
// Each set covers the column pairs 01, 02, 03, 12, 13, 23 in index order. The complement of pair i
// is therefore pair 5 - i, which is why s0 is multiplied by c5.
struct sMinors
{
    float s0, s1, s2, s3, s4, s5; // minors of rows 1-2
    float c0, c1, c2, c3, c4, c5; // minors of rows 3-4
};

// Taking the array by reference keeps the 4x4 size in the type, so another shape does not compile.
sMinors minors(const float (&a)[4][4])
{
    sMinors r;
    r.s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    r.s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    r.s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    r.s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    r.s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    r.s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    r.c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    r.c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    r.c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    r.c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    r.c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    r.c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    return r;
}

float determinant(const sMinors& k)
{
    // The signs follow the parity of the column pairs. For a diagonal of 2, 3, 4, 1 only s0 = 6
    // and c5 = 4 are nonzero, giving 24.
    return k.s0 * k.c5 - k.s1 * k.c4 + k.s2 * k.c3 + k.s3 * k.c2 - k.s4 * k.c1 + k.s5 * k.c0;
}
} // namespace

float Matrix4::getDeterminant() const
{
    return determinant(minors(m));
}

Matrix4& Matrix4::inverse()
{
    // The minors are computed once and serve both the determinant and all sixteen cofactors.
    const sMinors k = minors(m);
    const float det = determinant(k);
    // A singular matrix has no inverse; it is left as it was.
    if (det == 0.0f || !std::isfinite(det))
        return *this;
    // Reached only with a finite, nonzero determinant. The early return gives no signal, so a
    // caller that must know can test getDeterminant first.
    const float inv = 1.0f / det;
    const float(&a)[4][4] = m;
    // Results gather in r because a refers to this matrix and later rows still read it.
    Matrix4 r;
    // The entries are cofactors, already transposed: row i of the result leaves out source column
    // i. The first two columns combine rows 1-2 with the c minors, the last two rows 3-4 with the
    // s minors. For a diagonal of 2, 3, 4, 1 this entry is 3 * 4 / 24 = 0.5.
    r.m[0][0] = (a[1][1] * k.c5 - a[1][2] * k.c4 + a[1][3] * k.c3) * inv;
    r.m[0][1] = (-a[0][1] * k.c5 + a[0][2] * k.c4 - a[0][3] * k.c3) * inv;
    r.m[0][2] = (a[3][1] * k.s5 - a[3][2] * k.s4 + a[3][3] * k.s3) * inv;
    r.m[0][3] = (-a[2][1] * k.s5 + a[2][2] * k.s4 - a[2][3] * k.s3) * inv;

    r.m[1][0] = (-a[1][0] * k.c5 + a[1][2] * k.c2 - a[1][3] * k.c1) * inv;
    r.m[1][1] = (a[0][0] * k.c5 - a[0][2] * k.c2 + a[0][3] * k.c1) * inv;
    r.m[1][2] = (-a[3][0] * k.s5 + a[3][2] * k.s2 - a[3][3] * k.s1) * inv;
    r.m[1][3] = (a[2][0] * k.s5 - a[2][2] * k.s2 + a[2][3] * k.s1) * inv;

    r.m[2][0] = (a[1][0] * k.c4 - a[1][1] * k.c2 + a[1][3] * k.c0) * inv;
    r.m[2][1] = (-a[0][0] * k.c4 + a[0][1] * k.c2 - a[0][3] * k.c0) * inv;
    r.m[2][2] = (a[3][0] * k.s4 - a[3][1] * k.s2 + a[3][3] * k.s0) * inv;
    r.m[2][3] = (-a[2][0] * k.s4 + a[2][1] * k.s2 - a[2][3] * k.s0) * inv;

    r.m[3][0] = (-a[1][0] * k.c3 + a[1][1] * k.c1 - a[1][2] * k.c0) * inv;
    r.m[3][1] = (a[0][0] * k.c3 - a[0][1] * k.c1 + a[0][2] * k.c0) * inv;
    r.m[3][2] = (-a[3][0] * k.s3 + a[3][1] * k.s1 - a[3][2] * k.s0) * inv;
    r.m[3][3] = (a[2][0] * k.s3 - a[2][1] * k.s1 + a[2][2] * k.s0) * inv;
    *this = r;
    return *this;
}

Matrix4 Matrix4::getInverted() const
{
    // For a singular matrix the result is an unchanged copy.
    Matrix4 r(*this);
    r.inverse();
    return r;
}

Matrix4& Matrix4::scale(const Vector3& v)
{
    // Multiplying on the right scales the translation too: an x offset of 5 scaled by 2 becomes
    // 10.
    Matrix4 s;
    s.makeScaling(v);
    *this = *this * s;
    return *this;
}

Matrix4 Matrix4::getScaled(const Vector3& v) const
{
    Matrix4 r(*this);
    // scale returns a reference to the local r, and returning by value copies it before r goes
    // away.
    return r.scale(v);
}

Matrix4& Matrix4::rotate(float yaw, float pitch, float roll)
{
    // As a right-hand factor the rotation also swings the translation around the origin, rather
    // than turning the object in place.
    Matrix4 rot;
    rot.makeRotation(yaw, pitch, roll);
    *this = *this * rot;
    return *this;
}

Matrix4 Matrix4::getRotated(float yaw, float pitch, float roll) const
{
    Matrix4 r(*this);
    return r.rotate(yaw, pitch, roll);
}

Matrix4& Matrix4::translate(const Vector3& v)
{
    // Matches multiplying by a translation matrix on the right as long as the fourth column is 0,
    // 0, 0, 1. The offset is not affected by earlier scaling: scale by 2, then move by 5, and the
    // x offset grows by 5.
    _41 += v.x;
    _42 += v.y;
    _43 += v.z;
    return *this;
}

Matrix4 Matrix4::getTranslated(const Vector3& v) const
{
    Matrix4 r(*this);
    return r.translate(v);
}
