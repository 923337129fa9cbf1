/*
 * Checks the 2D geometry functions against small hand-worked shapes whose answers can be read off
 * the coordinates. Tests with many inputs hold them in a local table and run one loop over it, so
 * covering a new situation usually means adding a row. The point and edge classifiers come first,
 * then the polygon, rectangle, circle and segment tests. Coordinates follow a y-down screen, which
 * fixes what positive side and clockwise mean here. Output points are preset to (-99, -99), so a
 * result that was never written shows up.
 */
#include "core/Math.h"
#include "core/PolyPoints.h"

#include <gtest/gtest.h>

using namespace Math;

namespace
{
using Fixtures::makePoly;

// Built on the first call and shared by the tests that use it. It is handed out const, so a test
// that needs to move the square takes a copy; the reference stays valid for tables that store it.
const Poly& square()
{
    static const Poly p = makePoly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    return p;
}
} // namespace

TEST(GeometryTest, ClassifyPointAboutLine)
{
    struct Case
    {
        Vector2 p, s, e;
        ePointAboutLine expected;
    };
    // The order of the checks shows in the rows with more than one possible answer. On the
    // zero-length line at (3, 3) the same point matches both ends and must give PL_AT_START. In
    // the epsilon row each axis is off by 0.000006, while a plain dot product with (1, 1) would
    // add up to -0.000012.
    const Case cases[] = {
        {{5, 5}, {0, 0}, {10, 0}, PL_POSITIVE}, // right-hand side walking +x on a y-down screen
        {{5, -5}, {0, 0}, {10, 0}, PL_NEGATIVE},
        {{-5, 0}, {0, 0}, {10, 0}, PL_BEHIND},
        {{15, 0}, {0, 0}, {10, 0}, PL_BEYOND},
        {{0, 0}, {0, 0}, {10, 0}, PL_AT_START},
        {{10, 0}, {0, 0}, {10, 0}, PL_AT_END},
        {{5, 0}, {0, 0}, {10, 0}, PL_BETWEEN},
        {{0, -1}, {0, 0}, {0, 10}, PL_BEHIND}, // per-axis test on y
        // Each axis alone stays within the epsilon (a dot product would not).
        {{-0.000006f, -0.000006f}, {0, 0}, {1, 1}, PL_AT_START},
        {{5, 0.0000005f}, {0, 0}, {10, 0}, PL_BETWEEN}, // within the epsilon
        {{0, 0}, {3, 3}, {3, 3}, PL_BEYOND},          // zero-length line
        {{3, 3}, {3, 3}, {3, 3}, PL_AT_START},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyPointAboutLine(c.p, c.s, c.e), c.expected)
            << "p (" << c.p.x << ", " << c.p.y << ") line (" << c.s.x << ", " << c.s.y << ")-(" << c.e.x << ", "
            << c.e.y << ")";
}

TEST(GeometryTest, ClassifyEdgeAboutRay)
{
    // The ray starts at (0, 5) and runs towards +x, so an edge matters only where it meets y = 5
    // at x >= 0.
    const Vector2 p(0, 5);
    struct Case
    {
        Vector2 s, e;
        eEdgeAboutRay expected;
    };
    // An edge counts when one end lies above the ray (y < 5) and the other on or below it (y >=
    // 5). This half-open rule makes two edges that share a vertex on the ray count once if the
    // outline passes through there, and a horizontal edge not at all.
    const Case cases[] = {
        {{5, 0}, {5, 10}, ER_CROSSING},   // downwards, right of the point
        {{5, 10}, {5, 0}, ER_CROSSING},   // upwards
        {{-5, 0}, {-5, 10}, ER_IGNORED},  // left of the point
        {{0, 0}, {0, 10}, ER_TOUCHING},   // through the point
        {{1, 5}, {10, 5}, ER_IGNORED},    // on the ray's line, ahead
        {{5, 0}, {5, 5}, ER_CROSSING},    // ends at the ray: counted
        {{5, 5}, {10, 10}, ER_IGNORED},   // starts at the ray: not counted again
        {{5, 6}, {5, 10}, ER_IGNORED},    // below the ray
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyEdgeAboutRay(p, c.s, c.e), c.expected)
            << "edge (" << c.s.x << ", " << c.s.y << ")-(" << c.e.x << ", " << c.e.y << ")";
}

TEST(GeometryTest, PointInPolygon)
{
    struct Case
    {
        Vector2 p;
        ePointAboutPolygon cls;
        bool inside;
    };
    // pointInPolygon is strict: a point on an edge or a corner is PP_BOUNDARY and does not count
    // as inside.
    const Case cases[] = {
        {{5, 5}, PP_INSIDE, true},   {{10, 5}, PP_BOUNDARY, false}, {{0, 0}, PP_BOUNDARY, false},
        {{11, 5}, PP_OUTSIDE, false}, {{5, -1}, PP_OUTSIDE, false}, {{-3, 5}, PP_OUTSIDE, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(classifyPointAboutPolygon(c.p, square()), c.cls) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(pointInPolygon(c.p, square()), c.inside) << c.p.x << ", " << c.p.y;
    }

    // The ray from (2, 5) passes exactly through the vertex (10, 5).
    const Poly diamond = makePoly({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
    // Of the two edges meeting at (10, 5) only (5, 0)-(10, 5) counts, which gives one crossing, an
    // odd number, hence inside. From (-2, 5) the vertex (0, 5) adds a second one, hence outside.
    EXPECT_TRUE(pointInPolygon(Vector2(2, 5), diamond));
    EXPECT_FALSE(pointInPolygon(Vector2(-2, 5), diamond));

    // Concave: the notch of a U is outside, its arms inside.
    const Poly u = makePoly({{0, 0}, {3, 0}, {3, 7}, {7, 7}, {7, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Crossings to the right of each point: from (5, 3) the edges at x = 7 and x = 10, even, so
    // outside; from (1, 3) those at 3, 7 and 10, odd, so inside. (8, 3) and (5, 8) meet only x =
    // 10.
    EXPECT_FALSE(pointInPolygon(Vector2(5, 3), u));
    EXPECT_TRUE(pointInPolygon(Vector2(1, 3), u));
    EXPECT_TRUE(pointInPolygon(Vector2(8, 3), u));
    EXPECT_TRUE(pointInPolygon(Vector2(5, 8), u));

    // The offset moves the outline.
    EXPECT_EQ(classifyPointAboutPolygon(Vector2(15, 5), square(), Vector2(10, 0)), PP_INSIDE);

    // A polygon without vertices has no inside and no boundary, even for a point at the origin.
    EXPECT_EQ(classifyPointAboutPolygon(Vector2(0, 0), Poly()), PP_OUTSIDE);
    EXPECT_FALSE(pointInPolygon(Vector2(0, 0), Poly()));
}

TEST(GeometryTest, PointInPolygonRejectsByStoredBounds)
{
    Poly p = square();
    p.beginUpdate();
    p.translate(Vector2(20, 0)); // bounds left where they were
    // The vertices already span x 20 to 30, so (25, 5) is within the outline, but the stored
    // bounds still end at x = 10 and reject it. Code that queries a polygon between beginUpdate
    // and endUpdate gets answers for the old place.
    EXPECT_FALSE(pointInPolygon(Vector2(25, 5), p));
    p.endUpdate();
    EXPECT_TRUE(pointInPolygon(Vector2(25, 5), p));
}

TEST(GeometryTest, RectanglesAndCircles)
{
    const Rect r(0, 0, 10, 10);
    // Both opposite corners belong to the rectangle, unlike the boundary of a polygon in
    // pointInPolygon.
    EXPECT_TRUE(pointInRect(Vector2(0, 0), r));
    EXPECT_TRUE(pointInRect(Vector2(10, 10), r));
    EXPECT_FALSE(pointInRect(Vector2(10.01f, 5), r));
    EXPECT_FALSE(pointInRect(Vector2(5, 5), Rect(10, 0, 0, 10))); // inverted: contains nothing

    EXPECT_TRUE(intersectRect(r, Rect(10, 0, 20, 10)));  // shared edge
    EXPECT_TRUE(intersectRect(r, Rect(2, 2, 3, 3)));     // contained
    EXPECT_FALSE(intersectRect(r, Rect(11, 0, 20, 10)));
    EXPECT_FALSE(intersectRect(r, Rect(0, -5, 10, -1)));

    // Touching counts: the centres are 2 apart and the radii add up to 2. By the same rule two
    // zero-radius circles at one point intersect, as 0 is not more than 0.
    EXPECT_TRUE(intersectCircles(Vector2(0, 0), 1, Vector2(2, 0), 1)); // touching
    EXPECT_FALSE(intersectCircles(Vector2(0, 0), 1, Vector2(2.1f, 0), 1));
    EXPECT_TRUE(intersectCircles(Vector2(0, 0), 0, Vector2(0, 0), 0));
}

TEST(GeometryTest, IntersectLines)
{
    struct Case
    {
        const char* name;
        Vector2 a1, a2, b1, b2;
        // When true, both pairs of points stand for endless lines instead of segments.
        bool lines;
        bool hit;
        Vector2 at;
    };
    // The same four points miss as segments and meet at (5, 5) as lines, five times the length of
    // (0, 0)-(1, 1) from its start. Collinear overlap has no single meeting point and is reported
    // as no hit, just like parallel and zero-length input.
    const Case cases[] = {
        {"cross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, false, true, {5, 5}},
        {"shared endpoint", {0, 0}, {5, 5}, {5, 5}, {10, 0}, false, true, {5, 5}},
        {"T touching", {0, 0}, {4, 0}, {4, -1}, {4, 1}, false, true, {4, 0}},
        {"T short", {0, 0}, {3.9f, 0}, {4, -1}, {4, 1}, false, false, {}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, false, {}},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false, false, {}},
        {"zero length", {3, 3}, {3, 3}, {0, 0}, {10, 10}, false, false, {}},
        {"segments apart", {0, 0}, {1, 1}, {10, 0}, {9, 1}, false, false, {}},
        {"lines meet", {0, 0}, {1, 1}, {10, 0}, {9, 1}, true, true, {5, 5}},
        {"lines parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A miss must leave the output alone, so callers may keep an earlier value in it.
        const Vector2 untouched(-99, -99);
        Vector2 out = untouched;
        EXPECT_EQ(intersectLines(c.a1, c.a2, c.b1, c.b2, out, c.lines), c.hit);
        if (c.hit)
        {
            EXPECT_NEAR(out.x, c.at.x, 1e-5f);
            EXPECT_NEAR(out.y, c.at.y, 1e-5f);
        }
        else
        {
            EXPECT_EQ(out, untouched);
        }
    }
}

TEST(GeometryTest, CircleIntersectsSegment)
{
    struct Case
    {
        const char* name;
        Vector2 c;
        float r;
        Vector2 p1, p2;
        bool hit;
        Vector2 at;
    };
    // Only the circle's outline is hit, so a segment wholly inside misses. With two crossings the
    // one nearer p1 is returned: (-5, 0) and not (5, 0) when coming from (-10, 0). A zero-length
    // segment is treated as a point instead, and (3, 4), exactly 5 from the centre, counts.
    const Case cases[] = {
        {"through: entry point", {0, 0}, 5, {-10, 0}, {10, 0}, true, {-5, 0}},
        {"starts inside: exit point", {0, 0}, 5, {0, 0}, {10, 0}, true, {5, 0}},
        {"wholly inside", {0, 0}, 5, {-1, 0}, {1, 0}, false, {}},
        {"misses", {0, 0}, 5, {-10, 10}, {10, 10}, false, {}},
        {"stops short", {0, 0}, 5, {-10, 0}, {-6, 0}, false, {}},
        {"tangent", {0, 0}, 5, {-10, 5}, {10, 5}, true, {0, 5}},
        {"point inside", {0, 0}, 5, {3, 4}, {3, 4}, true, {3, 4}},
        {"point outside", {0, 0}, 5, {4, 4}, {4, 4}, false, {}},
        {"zero radius crossed", {0, 0}, 0, {-1, 0}, {1, 0}, true, {0, 0}},
        {"zero radius missed", {0, 0}, 0, {-1, 1}, {1, 1}, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vector2 out(-99, -99);
        EXPECT_EQ(circleIntersects(c.c, c.r, c.p1, c.p2, out), c.hit);
        // The point is compared only on a hit; this test sets no rule for what a miss leaves in
        // it.
        if (c.hit)
        {
            EXPECT_NEAR(out.x, c.at.x, 1e-3f);
            EXPECT_NEAR(out.y, c.at.y, 1e-3f);
        }
    }
}

TEST(GeometryTest, LineIntersectsRect)
{
    const Rect r(0, 0, 10, 10);
    struct Case
    {
        const char* name;
        Vector2 a, b;
        bool hit;
    };
    // The rectangle is solid, so a segment inside it hits without touching a side. The corner row
    // has both ends outside and still passes through (0, 1) and (1, 0), so testing the ends alone
    // is not enough.
    const Case cases[] = {
        {"inside", {2, 2}, {3, 3}, true},
        {"one end inside", {5, 5}, {50, 5}, true},
        {"through", {-5, 5}, {15, 5}, true},
        {"cuts a corner", {-1, 2}, {2, -1}, true},
        {"beside", {-5, -5}, {-1, 20}, false},
        {"above", {-5, -1}, {15, -1}, false},
        {"zero length outside", {20, 20}, {20, 20}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineIntersectsRect(c.a, c.b, r), c.hit) << c.name;
}

TEST(GeometryTest, LineIntersectsPolygonAndPolyline)
{
    struct Case
    {
        const char* name;
        Vector2 a, b;
        bool hit;
    };
    // The polygon is solid here too. The circle around the square has its centre at (5, 5) and a
    // radius of about 7.07; (-1, 2) is about 6.71 away and (-1, 3) about 6.32, so that row can
    // only be rejected by looking at the edges.
    const Case cases[] = {
        {"crosses an edge", {-5, 5}, {5, 5}, true},
        {"wholly inside", {2, 2}, {3, 3}, true},
        {"point inside", {5, 5}, {5, 5}, true},
        {"far away", {20, 20}, {30, 30}, false},
        {"inside the bounding circle only", {-1, 2}, {-1, 3}, false},
        {"along an edge", {0, 0}, {10, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineIntersectsPolygon(c.a, c.b, square()), c.hit) << c.name;
    EXPECT_FALSE(lineIntersectsPolygon(Vector2(-5, 5), Vector2(5, 5), Poly()));

    // Open outline: the closing edge (10,10)-(0,0) does not count.
    const Poly line = makePoly({{0, 0}, {10, 0}, {10, 10}});
    Vector2 out(-99, -99);
    EXPECT_TRUE(lineIntersectsPolyline(Vector2(5, -5), Vector2(5, 5), line, out));
    EXPECT_NEAR(out.x, 5.0f, 1e-5f);
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);
    out = Vector2(-99, -99);
    // This segment meets only the diagonal x = y, at (3, 3), which is the closing edge the
    // polyline lacks.
    EXPECT_FALSE(lineIntersectsPolyline(Vector2(2, 4), Vector2(4, 2), line, out));
    EXPECT_EQ(out, Vector2(-99, -99));
    EXPECT_TRUE(lineIntersectsPolygon(Vector2(2, 4), Vector2(4, 2), line)); // closed, it does
    // Crossing two edges: the first edge in order wins.
    EXPECT_TRUE(lineIntersectsPolyline(Vector2(8, -2), Vector2(12, 6), line, out));
    // The segment meets the edge (0, 0)-(10, 0) at (9, 0) and the edge (10, 0)-(10, 10) at (10,
    // 2).
    EXPECT_NEAR(out.x, 9.0f, 1e-5f);
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);
    EXPECT_FALSE(lineIntersectsPolyline(Vector2(0, 0), Vector2(1, 1), Poly(), out));
}

TEST(GeometryTest, ClassifyPolygonAboutPolygon)
{
    const Poly small = makePoly({{4, 4}, {6, 4}, {6, 6}, {4, 6}});
    const Poly shifted = makePoly({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    const Poly far = makePoly({{50, 50}, {60, 50}, {60, 60}});
    // Bounding circles overlap but the outlines stay apart.
    const Poly triA = makePoly({{0, 0}, {10, 0}, {0, 10}});
    // The facing sides lie on x + y = 10 and x + y = 12, about 1.41 apart, so only the outlines
    // can tell these two triangles from overlapping ones.
    const Poly triB = makePoly({{10, 10}, {10, 2}, {2, 10}});

    struct Case
    {
        const char* name;
        // The rows refer to polygons instead of copying them, so each one must be a named object
        // that outlives the table.
        const Poly& a;
        const Poly& b;
        ePolygonAboutPolygon expected;
    };
    const Poly empty;
    const Case cases[] = {
        {"overlapping", square(), shifted, PG_CROSSING},
        {"first inside", small, square(), PG_FIRST_INSIDE},
        {"second inside", square(), small, PG_SECOND_INSIDE},
        {"far apart", square(), far, PG_SEPARATE},
        {"near but apart", triA, triB, PG_SEPARATE},
        {"empty", empty, square(), PG_SEPARATE},
        {"empty second", square(), empty, PG_SEPARATE},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(classifyPolygonAboutPolygon(c.a, c.b), c.expected) << c.name;
        // Containment in either direction counts as intersecting, not just crossing outlines.
        EXPECT_EQ(intersectPolygons(c.a, c.b), c.expected != PG_SEPARATE) << c.name;
    }
}

TEST(GeometryTest, PolygonOrientation)
{
    // On a y-down screen the turn from (10, 0) to (0, 10) has the cross product 10 * 10 - 0 * 0 =
    // 100, and positive means clockwise. The reversed square gives -100.
    EXPECT_EQ(getPolygonOrientation(square()), OR_CLOCKWISE);
    EXPECT_EQ(getPolygonOrientation(makePoly({{0, 10}, {10, 10}, {10, 0}, {0, 0}})), OR_COUNTERCLOCKWISE);
    // Fewer than three vertices have no orientation. Three collinear ones do get an answer, so
    // OR_COUNTERCLOCKWISE alone does not prove that a polygon has an area.
    EXPECT_EQ(getPolygonOrientation(makePoly({{0, 0}, {10, 0}})), OR_UNDEFINED);
    EXPECT_EQ(getPolygonOrientation(Poly()), OR_UNDEFINED);
    // The lowest vertex is not the first one listed.
    EXPECT_EQ(getPolygonOrientation(makePoly({{10, 10}, {0, 10}, {5, 0}})), OR_CLOCKWISE);
    // Collinear points give counter-clockwise.
    EXPECT_EQ(getPolygonOrientation(makePoly({{0, 0}, {5, 0}, {10, 0}})), OR_COUNTERCLOCKWISE);
}
