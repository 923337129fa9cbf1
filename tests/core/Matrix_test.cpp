/*
 * Checks 3x3 and 4x4 matrices against hand-worked elements and transformed vectors. Both kinds
 * treat a vector as a row, so in a product the left factor acts first and a translation sits in
 * the last row. The helpers build a Matrix3 from a list and compare element by element, with
 * tolerance 0 where the arithmetic is exact. The two types differ on singular input: Matrix3
 * yields non-finite elements, while Matrix4 keeps its original values.
 */
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "platform/RenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// As a float this is not exactly half of pi, so rotated results come out near 0 rather than 0 and
// need a tolerance.
constexpr float QUARTER_TURN = 1.5707964f;

// Fills the elements row by row. The list must hold nine values, since the index runs as far as
// the list does.
Matrix3 make3(std::initializer_list<float> values)
{
    Matrix3 m;
    int i = 0;
    for (float v : values)
        m.m[i++] = v;
    return m;
}

// A tolerance of 0 demands equal values, and a NaN element fails with any tolerance. The length of
// the list decides how many elements are compared.
void expectMatrix3(const Matrix3& actual, std::initializer_list<float> expected, float tolerance = 1e-5f)
{
    int i = 0;
    for (float v : expected)
    {
        EXPECT_NEAR(actual.m[i], v, tolerance) << "element " << i;
        ++i;
    }
}

void expectMatrix4(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "row " << r << " column " << c;
}

void expectVector3(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

// ---------------------------------------------------------------- Matrix3

TEST(Matrix3Test, BuildersAndPointTransform)
{
    expectMatrix3(Matrix3(), {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0f);
    expectMatrix3(Matrix3().makeTranslation(Vector2(3, 4)), {1, 0, 0, 0, 1, 0, 3, 4, 1}, 0.0f);
    expectMatrix3(Matrix3().makeScaling(Vector2(2, 5)), {2, 0, 0, 0, 5, 0, 0, 0, 1}, 0.0f);
    expectMatrix3(Matrix3().makeRotation(QUARTER_TURN), {0, 1, 0, -1, 0, 0, 0, 0, 1}, 1e-6f);

    Matrix3 t;
    t.makeTransform(Vector2(100, 50), Vector2(2, 2), 0.0f);
    // Scale first, then move: (1, 1) becomes (2, 2) and then (102, 52). Both operand orders and *=
    // mean the same transform.
    EXPECT_EQ(t * Vector2(1, 1), Vector2(102, 52));
    EXPECT_EQ(Vector2(1, 1) * t, Vector2(102, 52));
    Vector2 v(1, 1);
    v *= t;
    EXPECT_EQ(v, Vector2(102, 52));

    // Positive angles turn +x towards +y (clockwise on the y-down screen).
    const Vector2 r = Matrix3().makeRotation(QUARTER_TURN) * Vector2(1, 0);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);

    // The third column is ignored by the point transform.
    Matrix3 odd = make3({1, 0, 7, 0, 1, 7, 0, 0, 9});
    // With a division by w this point would be divided by 2 * 7 + 3 * 7 + 9 = 44.
    EXPECT_EQ(odd * Vector2(2, 3), Vector2(2, 3));
}

TEST(Matrix3Test, TransformIsScaleThenRotateThenTranslate)
{
    const Vector2 pos(10, -4), scale(2, 3);
    const float angle = 0.7f;
    Matrix3 s, r, t;
    s.makeScaling(scale);
    r.makeRotation(angle);
    t.makeTranslation(pos);
    const Matrix3 composed = s * r * t;
    Matrix3 direct;
    direct.makeTransform(pos, scale, angle);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(direct.m[i], composed.m[i], 1e-5f) << i;

    // (1, 0): scaled to (2, 0), rotated by 90 degrees to (0, 2), moved to (10, -2).
    Matrix3 quarter;
    quarter.makeTransform(pos, scale, QUARTER_TURN);
    const Vector2 p = quarter * Vector2(1, 0);
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, -2.0f, 1e-5f);
}

TEST(Matrix3Test, ProductIsRowByColumnAndAppliesLeftFirst)
{
    const Matrix3 a = make3({1, 2, 0, 0, 1, 0, 3, 4, 1});
    const Matrix3 b = make3({2, 0, 0, 1, 3, 0, 5, 6, 1});
    // First row: 1 * 2 + 2 * 1 = 4 and 1 * 0 + 2 * 3 = 6. Last row: 3 * 2 + 4 * 1 + 5 = 15 and 4 *
    // 3 + 6 = 18.
    expectMatrix3(a * b, {4, 6, 0, 1, 3, 0, 15, 18, 1}, 0.0f);
    Matrix3 c = a;
    c *= b;
    expectMatrix3(c, {4, 6, 0, 1, 3, 0, 15, 18, 1}, 0.0f);

    Matrix3 move, grow;
    move.makeTranslation(Vector2(10, 0));
    grow.makeScaling(Vector2(2, 2));
    EXPECT_EQ((move * grow) * Vector2(1, 0), Vector2(22, 0)); // move, then grow
    EXPECT_EQ((grow * move) * Vector2(1, 0), Vector2(12, 0)); // grow, then move
}

TEST(Matrix3Test, DeterminantTransposeInverse)
{
    // The determinant is 1 * (0 - 24) - 2 * (0 - 20) + 3 * (0 - 5) = 1. The inverse then has
    // whole-number elements, which allows tolerance 0 below.
    const Matrix3 m = make3({1, 2, 3, 0, 1, 4, 5, 6, 0});
    EXPECT_FLOAT_EQ(m.det(), 1.0f);
    EXPECT_FLOAT_EQ(make3({2, 0, 0, 0, 3, 0, 0, 0, 4}).det(), 24.0f);

    Matrix3 inv;
    inv.makeInverce(&m);
    expectMatrix3(inv, {-24, 18, 5, 20, -15, -4, -5, 4, 1}, 0.0f);
    Matrix3 self = m;
    self.makeInverce();
    expectMatrix3(self, {-24, 18, 5, 20, -15, -4, -5, 4, 1}, 0.0f);
    Matrix3 aliased = m;
    aliased.makeInverce(&aliased); // same object: works on a copy
    expectMatrix3(aliased, {-24, 18, 5, 20, -15, -4, -5, 4, 1}, 0.0f);

    // The inverse of a transform undoes it.
    Matrix3 t;
    t.makeTransform(Vector2(7, -3), Vector2(2, 0.5f), 0.4f);
    Matrix3 ti;
    ti.makeInverce(&t);
    const Vector2 back = ti * (t * Vector2(3, 8));
    EXPECT_NEAR(back.x, 3.0f, 1e-4f);
    EXPECT_NEAR(back.y, 8.0f, 1e-4f);

    // Singular: no report, non-finite elements.
    const Matrix3 singular = make3({1, 2, 3, 2, 4, 6, 0, 0, 1});
    Matrix3 bad;
    bad.makeInverce(&singular);
    EXPECT_FALSE(std::isfinite(bad.m[0]));

    Matrix3 tr = m;
    tr.transpose();
    expectMatrix3(tr, {1, 0, 5, 2, 1, 6, 3, 4, 0}, 0.0f);
    Matrix3 tr2;
    tr2.transpose(m);
    expectMatrix3(tr2, {1, 0, 5, 2, 1, 6, 3, 4, 0}, 0.0f);
    EXPECT_EQ(m[2][1], 6.0f);
}

// ---------------------------------------------------------------- Matrix4

TEST(Matrix4Test, RotationsAreLeftHandedRowVector)
{
    struct Case
    {
        const char* name;
        Matrix4 m;
        Vector3 in;
        Vector3 out;
    };
    // The arguments of makeRotation are yaw, pitch and roll, but roll acts first. For "YPR x",
    // roll takes +x to +y, pitch takes +y to +z and yaw takes +z back to +x. For "YPR y", roll
    // takes +y to -x, pitch leaves it there and yaw takes it to +z.
    const Case cases[] = {
        {"X", Matrix4().makeRotationX(QUARTER_TURN), {0, 1, 0}, {0, 0, 1}},
        {"Y", Matrix4().makeRotationY(QUARTER_TURN), {1, 0, 0}, {0, 0, -1}},
        {"Z", Matrix4().makeRotationZ(QUARTER_TURN), {1, 0, 0}, {0, 1, 0}},
        // Roll, then pitch, then yaw.
        {"YPR x", Matrix4().makeRotation(QUARTER_TURN, QUARTER_TURN, QUARTER_TURN), {1, 0, 0}, {1, 0, 0}},
        {"YPR y", Matrix4().makeRotation(QUARTER_TURN, QUARTER_TURN, QUARTER_TURN), {0, 1, 0}, {0, 0, 1}},
        {"yaw only", Matrix4().makeRotation(QUARTER_TURN, 0, 0), {1, 0, 0}, {0, 0, -1}},
        {"roll only", Matrix4().makeRotation(0, 0, QUARTER_TURN), {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vector3 v = c.in;
        v.transformNormal(c.m);
        expectVector3(v, c.out, 1e-6f);
    }
}

TEST(Matrix4Test, ProductScaleTranslateAndTransforms)
{
    Matrix4 t, s;
    t.makeTranslation(Vector3(1, 2, 3));
    s.makeScaling(Vector3(2, 3, 4));
    // (1, 1, 1) moves to (2, 3, 4) and scales to (4, 9, 16). The scaling also reaches the
    // translation row, which becomes (2, 6, 12).
    const Matrix4 ts = t * s; // translate, then scale
    expectMatrix4(ts, Matrix4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1), 0.0f);
    Vector3 p(1, 1, 1);
    p.transformCoords(ts);
    expectVector3(p, Vector3(4, 9, 16), 0.0f);
    Vector3 n(1, 1, 1);
    n.transformNormal(ts); // the translation row is ignored
    expectVector3(n, Vector3(2, 3, 4), 0.0f);

    // Division by the resulting w.
    const Matrix4 project(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0);
    Vector3 q(2, 4, 2);
    q.transformCoords(project);
    expectVector3(q, Vector3(1, 2, 1), 0.0f);

    // scale/rotate/translate compose on the right of this matrix.
    expectMatrix4(t.getScaled(Vector3(2, 2, 2)), Matrix4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1), 0.0f);
    expectMatrix4(t.getTranslated(Vector3(1, 1, 1)), Matrix4().makeTranslation(Vector3(2, 3, 4)), 0.0f);
    Matrix4 rz = t.getRotated(0, 0, QUARTER_TURN);
    Vector3 origin(0, 0, 0);
    origin.transformCoords(rz); // (1, 2, 3) turned about z: (-2, 1, 3)
    expectVector3(origin, Vector3(-2, 1, 3), 1e-5f);
    Matrix4 inPlace = t;
    // The calls change inPlace itself and act in the order written: the translation (1, 2, 3)
    // doubles to (2, 4, 6), then moves to (3, 4, 6). The zero rotation changes nothing.
    inPlace.scale(Vector3(2, 2, 2)).translate(Vector3(1, 0, 0)).rotate(0, 0, 0);
    expectMatrix4(inPlace, Matrix4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 3, 4, 6, 1), 1e-6f);

    Matrix4 sum = s + s - t;
    EXPECT_EQ(sum._11, 3.0f);
    EXPECT_EQ(sum._41, -1.0f);
    EXPECT_EQ((-s)._22, -3.0f);
    EXPECT_EQ((s * 0.5f)._33, 2.0f);
    EXPECT_EQ((s / 4.0f)._33, 1.0f);
}

TEST(Matrix4Test, InverseDeterminantTranspose)
{
    const Matrix4 general(1, 2, 3, 4, 5, 6, 7, 8, 2, 6, 4, 8, 3, 1, 1, 2);
    EXPECT_FLOAT_EQ(general.getDeterminant(), 72.0f);
    expectMatrix4(general * general.getInverted(), Matrix4().makeIdentity(), 1e-5f);
    expectMatrix4(general.getInverted() * general, Matrix4().makeIdentity(), 1e-5f);

    // Scale (2, 4, 8) then move by (1, 2, 3): inverse moves back, then shrinks.
    const Matrix4 st(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1);
    EXPECT_FLOAT_EQ(st.getDeterminant(), 64.0f);
    expectMatrix4(st.getInverted(),
                  Matrix4(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1), 1e-7f);
    Matrix4 inPlace = st;
    inPlace.inverse();
    expectMatrix4(inPlace, st.getInverted(), 0.0f);

    // A singular matrix has no inverse and is left as it was.
    const Matrix4 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(singular.getDeterminant(), 0.0f);
    EXPECT_TRUE(singular.getInverted() == singular);

    const Matrix4 tr = general.getTransposed();
    EXPECT_EQ(tr._12, 5.0f);
    EXPECT_EQ(tr._41, 4.0f);
    Matrix4 tr2 = general;
    tr2.transpose();
    EXPECT_TRUE(tr2 == tr);
}

TEST(Matrix4Test, EqualityComparesBits)
{
    Matrix4 a = Matrix4().makeIdentity();
    Matrix4 b = a;
    EXPECT_TRUE(a == b);
    // A float comparison would call the two zeros equal, and would call the NaN below unequal to
    // itself.
    b._21 = -0.0f;
    EXPECT_TRUE(a != b); // -0 differs from +0
    const float nan = std::numeric_limits<float>::quiet_NaN();
    a._11 = nan;
    b = a;
    EXPECT_TRUE(a == b); // the same NaN pattern is equal
}

TEST(Matrix4Test, DeviceMatrixIsTheSameLayout)
{
    sRDMatrix device; // identity
    device.m[3][0] = 5.0f;
    const Matrix4 copy(device);
    EXPECT_TRUE(copy == Matrix4().makeTranslation(Vector3(5, 0, 0)));

    Matrix4 m = Matrix4().makeScaling(Vector3(2, 3, 4));
    // The reference reaches the matrix's own elements, not a copy, so a write to view.m[3][2] must
    // show in _43. The indices count from 0, the underscore names from 1.
    sRDMatrix& view = m;
    EXPECT_EQ(view.m[1][1], 3.0f);
    view.m[3][2] = 7.0f;
    EXPECT_EQ(m._43, 7.0f);
}
