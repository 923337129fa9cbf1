/*
 * Pins down the arithmetic of the small value types: vectors, points, rectangles, colours and
 * polygons. Comparisons are exact where callers depend on the last bit or on truncation, and
 * tolerant where rounding is expected. The polygon tests centre on cached bounds: while automatic
 * bounds are on, edits can only widen them, and the pair beginUpdate and endUpdate suspends that
 * and then recomputes them from the points. The last test shows that vectors and colours can be
 * used in place as the render device's records.
 */
#include "core/Color.h"
#include "core/Convert.h"
#include "core/Math.h"
#include "core/Point2.h"
#include "core/Poly.h"
#include "core/PolyPoints.h"
#include "core/Rect.h"
#include "core/UIni.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "platform/RenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

// The components must be packed with no padding and no hidden pointer. An added member or a first
// virtual function would stop the build here.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Point2) == 8);
static_assert(sizeof(Rect) == 16 && sizeof(Color) == 16);

namespace
{
using Fixtures::makePoly;

// Compares edge by edge, so a failure names the edge that is off. The reported line is the one in
// this helper, not the caller's.
void expectRect(const Rect& r, float left, float top, float right, float bottom)
{
    EXPECT_FLOAT_EQ(r.leftTop.x, left);
    EXPECT_FLOAT_EQ(r.leftTop.y, top);
    EXPECT_FLOAT_EQ(r.rightBottom.x, right);
    EXPECT_FLOAT_EQ(r.rightBottom.y, bottom);
}
} // namespace

// ---------------------------------------------------------------- vectors and points

TEST(Vector2Test, ConversionsTruncateTowardZero)
{
    // Rounding down would give -2 for -1.7; the conversion drops the fraction instead and gives
    // -1.
    const Vector2 v(-1.7f, 2.7f);
    EXPECT_EQ(v.IntX(), -1);
    EXPECT_EQ(v.IntY(), 2);

    const Point2 p(Vector2(2.9f, -2.9f));
    EXPECT_EQ(p, Point2(2, -2));

    // Scaling a point works in float and truncates afterwards: 3 * 0.5 = 1.5 becomes 1 and 5 * 0.5
    // = 2.5 becomes 2. Likewise -7 / 2 = -3.5 becomes -3.
    EXPECT_EQ(Point2(3, 5) * 0.5f, Point2(1, 2));
    EXPECT_EQ(Point2(7, -7) / 2.0f, Point2(3, -3));
    EXPECT_EQ(Vector2(Point2(-4, 9)), Vector2(-4.0f, 9.0f));
    EXPECT_EQ(Vector2(Vector3(1.0f, 2.0f, 3.0f)), Vector2(1.0f, 2.0f));
}

TEST(Vector2Test, DivisionByFloatUsesTheReciprocal)
{
    // 5 / 3 and 5 * (1 / 3) differ in the last bit in single precision;
    // callers rely on the reciprocal form.
    const float k = 1.0f / 3.0f;
    // Checks the premise first. If both forms gave the same float, the comparisons below would
    // pass whichever one the operators used.
    ASSERT_NE(5.0f / 3.0f, 5.0f * k);
    EXPECT_EQ((Vector2(5.0f, 5.0f) / 3.0f).x, 5.0f * k);
    Vector2 v(5.0f, 5.0f);
    // The compound operator and Vector3 must follow the same rule, or results would depend on how
    // a division is spelled.
    v /= 3.0f;
    EXPECT_EQ(v.y, 5.0f * k);
    EXPECT_EQ((Vector3(5.0f, 0.0f, 5.0f) / 3.0f).z, 5.0f * k);
}

TEST(Vector2Test, ArithmeticAndOrdering)
{
    const Vector2 a(1.0f, 2.0f), b(3.0f, -4.0f);
    EXPECT_EQ(a + b, Vector2(4.0f, -2.0f));
    EXPECT_EQ(a - b, Vector2(-2.0f, 6.0f));
    // The operator multiplies component by component; the scalar product is dot, here 1 * 3 + 2 *
    // -4 = -5.
    EXPECT_EQ(a * b, Vector2(3.0f, -8.0f));
    EXPECT_EQ(-a, Vector2(-1.0f, -2.0f));
    EXPECT_FLOAT_EQ(a.dot(b), -5.0f);
    EXPECT_FLOAT_EQ(b.length(), 5.0f);
    EXPECT_FLOAT_EQ(b.sqrLength(), 25.0f);

    // Lexicographic and strict: y decides only on equal x.
    EXPECT_TRUE(Vector2(1.0f, 9.0f) < Vector2(2.0f, 0.0f));
    EXPECT_TRUE(Vector2(1.0f, 1.0f) < Vector2(1.0f, 2.0f));
    EXPECT_FALSE(Vector2(1.0f, 1.0f) < Vector2(1.0f, 1.0f));
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) < Vector3(1.0f, 2.0f, 4.0f));
    // y already decides (3 is not below 2), so the smaller z must not be consulted.
    EXPECT_FALSE(Vector3(1.0f, 3.0f, 0.0f) < Vector3(1.0f, 2.0f, 9.0f));
    EXPECT_TRUE(Point2(0, 5) < Point2(1, -5));
}

TEST(Vector2Test, NormalizeRotateProjectReflect)
{
    Vector2 v(1.0f, 0.0f);
    // The angle is in radians. A float cannot hold a quarter turn exactly, hence the tolerance
    // below.
    v.rotate(1.5707964f); // +x turns towards +y
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);

    Vector2 n(3.0f, 4.0f);
    n.normalize();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    Vector2 s(3.0f, 4.0f);
    // The vector has length 5, so each component is scaled by 10 / 5 = 2 and the direction stays.
    s.setLength(10.0f);
    EXPECT_FLOAT_EQ(s.x, 6.0f);
    EXPECT_FLOAT_EQ(s.y, 8.0f);

    // A zero vector has no direction. safeNormalize leaves it at zero, so it is the one to use
    // where the length may be zero.
    Vector2 zero;
    zero.safeNormalize();
    EXPECT_EQ(zero, Vector2::ZERO);
    // normalize has no such guard: on a zero vector the result is not finite, and it would spread
    // through later arithmetic.
    Vector2 bad;
    bad.normalize();
    EXPECT_FALSE(std::isfinite(bad.x));

    // Projection onto the x axis keeps (3, 0). Reflection takes a unit normal and flips the part
    // along it: 4 - 2 * 4 = -4.
    EXPECT_EQ(Vector2(3.0f, 4.0f).project(Vector2(1.0f, 0.0f)), Vector2(3.0f, 0.0f));
    EXPECT_EQ(Vector2(3.0f, 4.0f).reflect(Vector2(0.0f, 1.0f)), Vector2(3.0f, -4.0f));
}

TEST(Vector3Test, CrossAndNormalize)
{
    EXPECT_EQ(Vector3(1, 0, 0).cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
    // By components: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6 and 1 * 5 - 2 * 4 = -3. Swapping the
    // operands would flip every sign.
    EXPECT_EQ(Vector3(1, 2, 3).cross(Vector3(4, 5, 6)), Vector3(-3, 6, -3));
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).dot(Vector3(4, 5, 6)), 32.0f);
    Vector3 z;
    z.safeNormalize();
    EXPECT_EQ(z, Vector3(0, 0, 0));
    Vector3 v(0.0f, 3.0f, 4.0f);
    v.normalize();
    EXPECT_FLOAT_EQ(v.length(), 1.0f);
    EXPECT_EQ(Vector3(-1.5f, 2.5f, -0.5f).IntX(), -1);
    EXPECT_EQ(Vector3(-1.5f, 2.5f, -0.5f).IntZ(), 0);
}

// ---------------------------------------------------------------- rectangles

TEST(RectTest, CornersSizeAndMove)
{
    const Rect a(10.0f, 20.0f, 50.0f, 80.0f);
    EXPECT_FLOAT_EQ(a.getWidth(), 40.0f);
    EXPECT_FLOAT_EQ(a.getHeight(), 60.0f);
    EXPECT_EQ(a.getSize(), Vector2(40.0f, 60.0f));
    EXPECT_EQ(Rect(Vector2(10.0f, 20.0f), Vector2(50.0f, 80.0f)), a);

    Rect m = a;
    // move changes the rectangle and returns that same object, so chained calls add up: left 10 +
    // 1 + 1 = 12, top 20 - 2 + 1 = 19. If it returned a copy, the second shift would be lost.
    m.move(1.0f, -2.0f).move(Vector2(1.0f, 1.0f));
    expectRect(m, 12.0f, 19.0f, 52.0f, 79.0f);

    // Corners are not reordered: the width just goes negative.
    EXPECT_FLOAT_EQ(Rect(5.0f, 0.0f, 1.0f, 1.0f).getWidth(), -4.0f);
    // A default rectangle is all zeros, unlike the inverted one that an empty polygon reports.
    expectRect(Rect(), 0.0f, 0.0f, 0.0f, 0.0f);
}

// ---------------------------------------------------------------- colours

TEST(ColorTest, PackingClampsAndTruncates)
{
    struct Case
    {
        Color color;
        uint32_t packed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The packed word holds alpha, red, green and blue from the top byte down. Each channel is
    // clamped to 0..1, multiplied by 255 and truncated: 0.5 gives 127.5 and so 0x7F, 0.999 gives
    // 254.7 and so 0xFE. A NaN packs as 0, and the default colour is opaque white.
    const Case cases[] = {
        {Color(0.5f, 0.5f, 0.5f, 1.0f), 0xFF7F7F7Fu},
        {Color(-1.0f, 2.0f, 0.999f, 1.0f), 0xFF00FFFEu},
        {Color(), 0xFFFFFFFFu},
        {Color(1.0f, 0.0f, 0.0f, 0.0f), 0x00FF0000u},
        {Color(0.0f, 0.0f, 1.0f, 0.5f), 0x7F0000FFu},
        {Color(nan, 0.0f, 0.0f, 1.0f), 0xFF000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.getDXColor(), c.packed) << std::hex << c.packed;
}

TEST(ColorTest, UnpackingAndRoundTrip)
{
    const Color c(0x80FF0000u);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);

    // Every byte value survives unpack then pack, in each channel.
    for (uint32_t n = 0; n < 256; ++n)
    {
        // The four bytes follow different patterns, so swapped channels would show. Since 7 is
        // odd, n * 7 also passes through all 256 byte values. Packing truncates, so an unpacked
        // value even slightly too small would come back as n - 1.
        const uint32_t word = (n << 24) | ((255 - n) << 16) | (n << 8) | ((n * 7) & 255);
        EXPECT_EQ(Color(word).getDXColor(), word) << n;
    }
}

TEST(ColorTest, ArithmeticIncludesAlphaAndDoesNotClamp)
{
    // Values above 1 are kept during arithmetic and are limited only when the colour is packed, so
    // intermediate results may exceed the range.
    const Color c = Color(0.5f, 0.25f, 1.0f, 0.5f) * 4.0f;
    EXPECT_EQ(c, Color(2.0f, 1.0f, 4.0f, 2.0f));
    EXPECT_EQ(c.getDXColor(), 0xFFFFFFFFu);
    EXPECT_EQ(Color(1, 1, 1, 1) - Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color(1, 1, 1, 1) * Color(0.5f, 0.25f, 0, 1), Color(0.5f, 0.25f, 0, 1));
}

TEST(ColorTest, TextFormRoundTripsThroughPacking)
{
    // Configuration texts hold 0..255 components; three of them keep alpha.
    Color c;
    // The text names no alpha, so the default colour's opaque one stays and packs as 0xFF; 128 /
    // 255 packs back to 0x80.
    Utils::fromWString(c, u"255, 128, 0");
    EXPECT_EQ(c.getDXColor(), 0xFFFF8000u);

    Color d;
    Utils::fromWString(d, u"0,0,0,128");
    EXPECT_EQ(d.getDXColor(), 0x80000000u);

    // Unreadable text leaves the colour alone.
    Color e(0x12345678u);
    Utils::fromWString(e, u"");
    EXPECT_EQ(e.getDXColor(), 0x12345678u);
}

// ---------------------------------------------------------------- polygons

TEST(PolyTest, FreshAndEmptyBounds)
{
    // A new polygon starts with an inverted rectangle, left above right and top above bottom, so
    // that the first point can pull all four edges to itself.
    Poly p;
    EXPECT_EQ(p.getPointCount(), 0u);
    EXPECT_TRUE(p.m_auto_bounds);
    EXPECT_GE(p.m_points.capacity(), 32u);
    expectRect(p.getBoundingRect(), 100000.0f, 100000.0f, -100000.0f, -100000.0f);
    EXPECT_EQ(p.getBoundingCenter(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(p.getBoundingRadius(), 0.0f);

    // Recomputing over no points keeps the inverted rectangle, whose
    // half-diagonal becomes the radius.
    p.endUpdate();
    expectRect(p.getBoundingRect(), 100000.0f, 100000.0f, -100000.0f, -100000.0f);
    EXPECT_EQ(p.getBoundingCenter(), Vector2(0.0f, 0.0f));
    // Half the diagonal is 0.5 * sqrt(200000^2 + 200000^2) = 141421.36. Neighbouring floats are
    // about 0.016 apart at this size, which the tolerance allows for.
    EXPECT_NEAR(p.getBoundingRadius(), 141421.36f, 0.02f);
    EXPECT_FLOAT_EQ(p.length(), 0.0f);
}

TEST(PolyTest, LoadSquareFromText)
{
    Poly p;
    p.load(u"0,0; 10,0; 10,10; 0,10");
    ASSERT_EQ(p.getPointCount(), 4u);
    EXPECT_EQ(p[2], Vector2(10.0f, 10.0f));
    expectRect(p.getBoundingRect(), 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ(p.getBoundingCenter(), Vector2(5.0f, 5.0f));
    EXPECT_FLOAT_EQ(p.getBoundingRadius(), 0.5f * std::sqrt(200.0f));
    // The closing edge from the last point back to the first counts: 4 * 10 = 40.
    EXPECT_FLOAT_EQ(p.length(), 40.0f);
    EXPECT_TRUE(p.m_auto_bounds);
    // Indices wrap around the outline.
    EXPECT_EQ(p.getPoint(4), Vector2(0.0f, 0.0f));
    EXPECT_EQ(p[5], Vector2(10.0f, 0.0f));
}

TEST(PolyTest, LoadPieceRules)
{
    struct Case
    {
        const char16_t* text;
        std::vector<Vector2> points;
    };
    // Pieces are split at semicolons, and a missing or unreadable number reads as 0, so "x" gives
    // (0, 0) and "5" gives (5, 0). An empty piece still makes a point, except for the one after a
    // final semicolon. A single blank there is enough to make it count.
    const Case cases[] = {
        {u"0,0;;10,10", {{0, 0}, {0, 0}, {10, 10}}},
        {u"0,0;10,10;", {{0, 0}, {10, 10}}},
        {u"0,0;10,10; ", {{0, 0}, {10, 10}, {0, 0}}},
        {u"", {}},
        {u";", {{0, 0}}},
        {u"  3,4  ;x;5", {{3, 4}, {0, 0}, {5, 0}}},
    };
    for (const Case& c : cases)
    {
        Poly p;
        p.addPoint(Vector2(99.0f, 99.0f)); // replaced, not kept
        p.load(c.text);
        EXPECT_EQ(p.m_points, c.points) << toUTF8(WString(c.text));
        EXPECT_TRUE(p.m_auto_bounds);
    }
}

TEST(PolyTest, LoadFromIniStopsAtFirstEmptyKey)
{
    // Points are read from v1, v2 and so on without gaps. v4 is missing, so reading ends there and
    // v5 is not picked up.
    const WString text = u"[shape]\r\nv1 = 0,0\r\nv2 = 10,0\r\nv3 = 10,10\r\nv5 = 1,1\r\n[none]\r\n";
    const std::vector<uint8_t> bytes = cUIni::encodeText(text);
    cUIni ini(u"shape.ini", bytes.data(), bytes.size());

    Poly p;
    // If this older point survived the load, it would show up in the count and stretch the bounds
    // to -50.
    p.addPoint(Vector2(-50.0f, -50.0f));
    p.loadUIni(&ini, u"shape");
    ASSERT_EQ(p.getPointCount(), 3u);
    EXPECT_EQ(p[1], Vector2(10.0f, 0.0f));
    // Bounds recomputed from the loaded points only.
    expectRect(p.getBoundingRect(), 0.0f, 0.0f, 10.0f, 10.0f);

    // A section without v1 still replaces the old contents, so the polygon ends up empty.
    p.loadUIni(&ini, u"none");
    EXPECT_EQ(p.getPointCount(), 0u);
}

TEST(PolyTest, AutoBoundsOnlyGrowUntilEndUpdate)
{
    Poly p = makePoly({{0, 0}, {10, 0}, {5, 10}, {0, 10}});
    // In automatic mode the new position is merged into the bounds, but the edge that the old
    // position had set is not taken back.
    p.setPoint(2, Vector2(5.0f, 5.0f)); // moved inwards: still counts
    expectRect(p.getBoundingRect(), 0.0f, 0.0f, 10.0f, 10.0f);
    p.setPoint(3, Vector2(0.0f, 4.0f)); // the last point at the bottom, too
    expectRect(p.getBoundingRect(), 0.0f, 0.0f, 10.0f, 10.0f);
    p.setPoint(6, Vector2(20.0f, -5.0f)); // index 6 is point 2 again; moved outwards
    EXPECT_EQ(p[2], Vector2(20.0f, -5.0f));
    expectRect(p.getBoundingRect(), 0.0f, -5.0f, 20.0f, 10.0f);
    EXPECT_EQ(p.getBoundingCenter(), Vector2(10.0f, 2.5f));
    EXPECT_FLOAT_EQ(p.getBoundingRadius(), 0.5f * std::sqrt(20.0f * 20.0f + 15.0f * 15.0f));

    // Switches automatic bounds off, so that many edits can be made before the bounds are worked
    // out once.
    p.beginUpdate();
    p.setPoint(2, Vector2(1.0f, 1.0f));
    p.addPoint(Vector2(-100.0f, 0.0f));
    expectRect(p.getBoundingRect(), 0.0f, -5.0f, 20.0f, 10.0f); // untouched while updating
    p.endUpdate();
    // Computed afresh from (0,0), (10,0), (1,1), (0,4) and (-100,0). The earlier position (20,-5)
    // no longer counts, so the rectangle can shrink at last.
    expectRect(p.getBoundingRect(), -100.0f, 0.0f, 10.0f, 4.0f);

    // With true the point goes to the front, and the indices of all the others move up by one.
    p.addPoint(Vector2(7.0f, 7.0f), true);
    EXPECT_EQ(p[0], Vector2(7.0f, 7.0f));
    EXPECT_EQ(p.getPointCount(), 6u);
}

TEST(PolyTest, TranslateClearAndCopies)
{
    Poly p = makePoly({{0, 0}, {4, 0}, {4, 2}});
    // Moving the polygon shifts the rectangle and the centre along with the points, while the
    // radius must stay exactly the same.
    const float radius = p.getBoundingRadius();
    p.translate(Vector2(1.0f, 2.0f));
    EXPECT_EQ(p[1], Vector2(5.0f, 2.0f));
    expectRect(p.getBoundingRect(), 1.0f, 2.0f, 5.0f, 4.0f);
    EXPECT_EQ(p.getBoundingCenter(), Vector2(3.0f, 3.0f));
    EXPECT_EQ(p.getBoundingRadius(), radius);

    Poly copy(p);
    Poly assigned;
    assigned = p;
    // Assigning a polygon to itself must not empty it; the comparison of the points below would
    // reveal that.
    assigned = assigned;
    EXPECT_EQ(copy.m_points, p.m_points);
    EXPECT_EQ(assigned.m_points, p.m_points);
    EXPECT_EQ(assigned.getBoundingRect(), p.getBoundingRect());

    p.beginUpdate();
    p.clear();
    EXPECT_EQ(p.getPointCount(), 0u);
    EXPECT_FALSE(p.m_auto_bounds); // clear keeps the mode
    expectRect(p.getBoundingRect(), 100000.0f, 100000.0f, -100000.0f, -100000.0f);
    // Copies hold their own points, so clearing the original leaves them alone.
    EXPECT_EQ(copy.getPointCount(), 3u);
}

// The operator asks whether each point on the left also occurs on the right, ignoring order and
// repeats. Swapping the operands can change the answer, so code that needs true equality has to
// test both directions. An empty polygon on the left matches because it has no point that could be
// missing.
TEST(PolyTest, EqualityIsOneSidedSubset)
{
    const Poly square = makePoly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const Poly part = makePoly({{10, 10}, {0, 0}, {0, 0}});
    const Poly other = makePoly({{0, 0}, {5, 5}});
    EXPECT_TRUE(part == square);
    EXPECT_FALSE(square == part);
    EXPECT_FALSE(other == square);
    EXPECT_TRUE(Poly() == square);
}

// Indices normally wrap by the point count, which is zero here, so these calls need an answer of
// their own: reads give the zero vector and writes are ignored.
TEST(PolyTest, EmptyPolygonAccessIsHarmless)
{
    Poly p;
    EXPECT_EQ(p.getPoint(3), Vector2::ZERO);
    p.setPoint(0, Vector2(1.0f, 1.0f));
    EXPECT_EQ(p.getPointCount(), 0u);
    EXPECT_EQ(p.getRandomPoint(), Vector2(0.0f, 0.0f));
}

// Candidates lie at whole-unit offsets from the corner of the bounds, and those on the outline are
// rejected. In this square that leaves 1..9 on both axes, 81 points.
TEST(PolyTest, RandomPointIsOnTheGridStrictlyInside)
{
    Poly p;
    p.load(u"0,0; 10,0; 10,10; 0,10");
    std::set<std::pair<float, float>> seen;
    for (int i = 0; i < 200; ++i)
    {
        const Vector2 v = p.getRandomPoint();
        EXPECT_EQ(v.x, std::floor(v.x));
        EXPECT_EQ(v.y, std::floor(v.y));
        // The outline is never returned: row and column 0 are on it.
        EXPECT_GE(v.x, 1.0f);
        EXPECT_LE(v.x, 9.0f);
        EXPECT_GE(v.y, 1.0f);
        EXPECT_LE(v.y, 9.0f);
        seen.insert({v.x, v.y});
    }
    // A loose lower limit: it only shows that the draws spread over the square, without depending
    // on a particular random sequence.
    EXPECT_GT(seen.size(), 20u);
}

TEST(PolyTest, RandomPointOfDegeneratePolygonsTerminates)
{
    // Flat outlines (width or height below one unit) have no candidate.
    Poly line;
    line.load(u"0,0; 0,10");
    EXPECT_EQ(line.getRandomPoint(), Vector2(0.0f, 5.0f));
    Poly flat;
    flat.load(u"0,0; 10,0.5; 20,0");
    EXPECT_EQ(flat.getRandomPoint(), Vector2(10.0f, 0.25f));

    // A sliver between y = x and y = 1.05 x holds no whole-unit point
    // strictly inside: the search gives up with the bounding centre.
    Poly sliver;
    // The sliver is widest at x = 10, where it spans only y = 10 to 10.5. A whole y strictly
    // inside would need 0.05 * x above 1, that is x above 20.
    sliver.load(u"0,0; 10,10; 10,10.5");
    EXPECT_EQ(sliver.getRandomPoint(), sliver.getBoundingCenter());

    // A span wider than 32 bits must not wrap to a zero modulus; the draw
    // (0..32767) still picks an offset from the top-left corner.
    Poly huge;
    // 1e10 exceeds 2^32 = 4294967296, so a span converted carelessly to 32 bits would not keep its
    // value.
    huge.load(u"0,0; 1e10,0; 1e10,1e10; 0,1e10");
    const Vector2 v = huge.getRandomPoint();
    EXPECT_TRUE(Math::pointInPolygon(v, huge));
    EXPECT_LE(v.x, 32767.0f);
    EXPECT_LE(v.y, 32767.0f);
}

TEST(RenderRecordTest, VectorAndColorShareStorageWithDeviceRecords)
{
    Vector3 v(1.0f, 2.0f, 3.0f);
    sRDVector& rv = v;
    // The device record must begin at the object's own address, so a vector can be passed as a
    // record without copying or converting.
    EXPECT_EQ(static_cast<void*>(&rv), static_cast<void*>(&v));
    rv.z = 9.0f;
    EXPECT_EQ(v.z, 9.0f);

    Color c(0.1f, 0.2f, 0.3f, 0.4f);
    const sRDColor& rc = static_cast<const Color&>(c);
    EXPECT_EQ(rc.b, 0.3f);
    // Writing through the record type changes the colour itself, not a temporary.
    static_cast<sRDColor&>(c).a = 1.0f;
    EXPECT_EQ(c.a, 1.0f);
    sRDColor device;
    device.g = 0.5f;
    // The untouched channels of a fresh record are 0, alpha included, whereas a default Color is
    // opaque white. Converting must carry over all four values as they are.
    EXPECT_EQ(Color(device), Color(0.0f, 0.5f, 0.0f, 0.0f));
}
