/*
 * Provides scalar maths, one pseudo-random stream and 2D geometry tests as free functions. The
 * random helpers all draw through rand, which advances one shared state, so the order of calls
 * decides which value each caller gets. The geometry is layered: a point is classed against an
 * edge, the edge against a ray, and the ray crossings decide point-in-polygon, while segment
 * intersection serves rectangles, polylines and polygon pairs. Tests that reject by bounds trust
 * those stored in Poly, which must match its points before the call. Both sqrt and the circle test
 * take roots from a bit-level estimate.
 */
#include "core/Math.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace Math
{
// ---------------------------------------------------------------- scalars
float round(float x) { return std::floor(x + 0.5f); }
float floor(float x) { return std::floor(x); }
float ceil(float x) { return std::ceil(x); }
float abs(float x) { return std::fabs(x); }
float fmod(float x, float y) { return std::fmod(x, y); }
float pow(float x, float y) { return std::pow(x, y); }
float exp(float x) { return std::exp(x); }
float log(float x) { return std::log(x); }
float sin(float x) { return std::sin(x); }
float cos(float x) { return std::cos(x); }
float tan(float x) { return std::tan(x); }
float atan(float x) { return std::atan(x); }
float atan2(float y, float x) { return std::atan2(y, x); }

float acos(float x)
{
    // The negated tests also send NaN to the lower end.
    if (!(x > -1.0f))
        return PI;
    if (x >= 1.0f)
        return 0.0f;
    return std::acos(x);
}

float asin(float x)
{
    if (!(x > -1.0f))
        return -HALF_PI;
    if (x >= 1.0f)
        return HALF_PI;
    return std::asin(x);
}

float sqr(float x) { return x * x; }

// At 0 the estimate is large but finite, about 3.05e19, so the product is 0 rather than the NaN
// that 0 * infinity would give.
float sqrt(float x) { return x * ulrsqrt(x); }

namespace
{
uint32_t floatBits(float f)
{
    // Copying the bytes reads the bit pattern without the aliasing violation of a pointer cast.
    uint32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

float bitsFloat(uint32_t i)
{
    float f;
    std::memcpy(&f, &i, sizeof f);
    return f;
}
} // namespace

float invSqrt(float x)
{
    // Subtracting the bits and halving negates and halves the exponent, a first guess at the
    // inverse root. For x = 4 the bits are 0x40800000, the difference 0x7E000000 and the shifted
    // value 0x3F000000, which is 0.5. The unsigned shift keeps the sign bit clear.
    const float y = bitsFloat((0xBE800000u - floatBits(x)) >> 1);
    return y * (1.47f - 0.47f * x * y * y);
}

float ulrsqrt(float x)
{
    // The start value comes from an arithmetic shift, which can set the sign
    // bit; the sign is cleared after the first step.
    const int32_t start = static_cast<int32_t>(0xBE800000u - floatBits(x)) >> 1;
    const float y = bitsFloat(static_cast<uint32_t>(start));
    // For x = 0.25 the difference is 0x80000000 and the shift gives 0xC0000000, or -2. The step
    // squares y, so it still converges on the magnitude and keeps the sign; the mask then turns -2
    // into 2.
    const float y1 = bitsFloat(floatBits(y * (1.47f - 0.47f * x * y * y)) & 0x7FFFFFFFu);
    // Newton step for the inverse root. For x = 2 the start 0.75 becomes about 0.70594 above and
    // 0.70710 here.
    return y1 * (3.0f - x * y1 * y1) * 0.5f;
}

int sign(int x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }
long sign(long x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }
float sign(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }
// Testing the low bit also works for negative n, where n % 2 can be -1.
bool even(long n) { return (n & 1) == 0; }
bool odd(long n) { return (n & 1) != 0; }

float det2D(float a, float b, float c, float d) { return a * d - b * c; }

float det2D3(const Vector2& p1, const Vector2& p2, const Vector2& p3)
{
    // Equals the cross product of p2 - p1 and p3 - p1. (0,0), (1,0), (0,1) gives +1; swapping two
    // points flips the sign and collinear points give 0.
    return p1.x * p2.y + p2.x * p3.y + p1.y * p3.x - p2.y * p3.x - p2.x * p1.y - p1.x * p3.y;
}

// Moves both opposite sides, so the width grows by 2 * dx and the height by 2 * dy; negative
// amounts shrink the rectangle.
void zoomRect(Rect& rect, float dx, float dy)
{
    rect.leftTop.x -= dx;
    rect.rightBottom.x += dx;
    rect.leftTop.y -= dy;
    rect.rightBottom.y += dy;
}

// ---------------------------------------------------------------- random
namespace
{
// Starts as if seeded with 1, like the classic runtime.
uint32_t g_randState = 1u;
} // namespace

void srand(uint32_t seed) { g_randState = seed; }

int rand()
{
    // Unsigned arithmetic supplies the wrap modulo 2^32. From state 1 the new state is 2745024,
    // and the draw is 2745024 >> 16 = 41. The added constant also moves a state of 0 on, so 0 is a
    // usable seed.
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7FFFu);
}

// The clock counts whole seconds, so two calls within one second restart the same sequence.
void seedRandom() { Math::srand(static_cast<uint32_t>(std::time(nullptr))); }
void seedRandom(uint32_t seed) { Math::srand(seed); }

namespace
{
// Divided in double precision, then rounded once to float.
float unitRandom() { return static_cast<float>(Math::rand() / 32767.0); }
} // namespace

float random() { return unitRandom(); }
float random(float a) { return unitRandom() * a; }
float random(float a, float b) { return a + (b - a) * unitRandom(); }

int randomInt(int n)
{
    const int r = Math::rand();
    // A negative bound has no value to give (n = -1 would divide by zero):
    // the draw is still made so the sequence stays in step.
    if (n < 0)
        return 0;
    // The 64-bit sum keeps n + 1 from overflowing at INT_MAX. For n = 5 and r = 41 the result is
    // 41 % 6 = 5. Once n reaches 32767 the remainder is r itself, so results stay within 0..32767.
    return static_cast<int>(r % (static_cast<int64_t>(n) + 1));
}

int randomInt(int a, int b)
{
    const int64_t r = Math::rand();
    // 64-bit span: a range like INT_MIN..INT_MAX does not overflow.
    if (b < a)
        return static_cast<int>(b + r % (static_cast<int64_t>(a) - b + 1));
    // The lower bound is added after the remainder. The swapped branch above works the same way: a
    // = 10, b = 7 and r = 41 gives 7 + 41 % 4 = 8.
    return static_cast<int>(a + r % (static_cast<int64_t>(b) - a + 1));
}

// The comparison is strict: p = 0 gives false for every draw, and p = 1 gives false only when the
// draw is 32767.
bool randomBool(float p) { return p > unitRandom(); }
int randomSign(float p) { return p > unitRandom() ? 1 : -1; }

// ---------------------------------------------------------------- fast approximations
float fastSin0(float x)
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (-0.16605f + 0.00761f * x2));
}

float fastSin1(float x)
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (-0.16666667f + x2 * (0.008333332f + x2 * (-0.000198409f +
                                                                          x2 * (2.7526e-06f - 2.39e-08f * x2)))));
}

// Even polynomial for -pi/2..pi/2, so the sign of x has no effect; it falls to about 0 at pi/2.
float fastCos0(float x)
{
    const float x2 = x * x;
    return 1.0f + x2 * (-0.4967f + 0.03705f * x2);
}

float fastCos1(float x)
{
    const float x2 = x * x;
    return 1.0f + x2 * (-0.5f + x2 * (0.04166664f + x2 * (-0.0013888397f + x2 * (2.47609e-05f - 2.605e-07f * x2))));
}

// Meant for -pi/4..pi/4, where the end value is about 1. Near pi/2 the polynomial stays finite
// while the tangent grows without bound.
float fastTan0(float x)
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (0.31755f + 0.2033f * x2));
}

float fastTan1(float x)
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (0.3333314f +
                             x2 * (0.1333924f +
                                   x2 * (0.05337406f + x2 * (0.02456509f + x2 * (0.002900525f + 0.009516809f * x2))))));
}

namespace
{
// Approximates the arc cosine on 0..1 as sqrt(1 - x) times a cubic; x = 0.5 gives about 1.0472, or
// pi/3. Negative x is not mirrored, so accuracy falls off there: x = -1 gives about 2.65 instead
// of pi.
float invSinCosCore(float x)
{
    const float one = 1.0f - x;
    const float s = one * ulrsqrt(one);
    return s * (1.5707288f + x * (-0.2121144f + x * (0.074261f - 0.0187293f * x)));
}
} // namespace

float fastInvSin(float x) { return HALF_PI - invSinCosCore(x); }
float fastInvCos(float x) { return invSinCosCore(x); }

// Fits -1..1, with about 0.7854 at x = 1. For larger x, use pi/2 minus the result for 1/x.
float fastInvTan0(float x)
{
    const float x2 = x * x;
    return x * (0.999866f + x2 * (-0.3302995f + x2 * (0.180141f + x2 * (-0.085133f + 0.0208351f * x2))));
}

float fastInvTan1(float x)
{
    const float x2 = x * x;
    return x * (1.0f +
                x2 * (-0.33333147f +
                      x2 * (0.19993551f +
                            x2 * (-0.142089f +
                                  x2 * (0.10656264f +
                                        x2 * (-0.07528964f +
                                              x2 * (0.042909615f + x2 * (-0.016165737f + 0.0028662258f * x2))))))));
}

// ---------------------------------------------------------------- geometry
ePointAboutLine classifyPointAboutLine(const Vector2& p, const Vector2& start, const Vector2& end)
{
    const Vector2 d = end - start;
    const Vector2 q = p - start;
    // The cross product is twice a triangle's area, not a distance, so the EPSILON band around the
    // line narrows as the edge gets longer. For (0,0) to (10,0) and p = (5,3) it is 30, hence
    // positive.
    const float c = d.x * q.y - d.y * q.x;
    if (c > EPSILON)
        return PL_POSITIVE;
    if (c < -EPSILON)
        return PL_NEGATIVE;
    // From here p is taken as collinear. Behind must be ruled out before the length test, because
    // squared length carries no direction. A zero-length edge gives PL_AT_START for p on it and
    // otherwise PL_BEYOND.
    if (d.x * q.x < -EPSILON || d.y * q.y < -EPSILON)
        return PL_BEHIND;
    if (q.sqrLength() > d.sqrLength())
        return PL_BEYOND;
    if (std::fabs(q.x) < EPSILON && std::fabs(q.y) < EPSILON)
        return PL_AT_START;
    if (std::fabs(p.x - end.x) < EPSILON && std::fabs(p.y - end.y) < EPSILON)
        return PL_AT_END;
    return PL_BETWEEN;
}

eEdgeAboutRay classifyEdgeAboutRay(const Vector2& p, const Vector2& start, const Vector2& end)
{
    switch (classifyPointAboutLine(p, start, end))
    {
    case PL_POSITIVE:
        // Positive side with y increasing along the edge means the edge lies towards +x of p. The
        // half-open range counts a vertex shared by two such edges once: at p.y = 5, an edge from
        // y 0 to 5 crosses and one from 5 to 10 does not. Horizontal edges cannot satisfy it.
        return (start.y < p.y && p.y <= end.y) ? ER_CROSSING : ER_IGNORED;
    case PL_NEGATIVE:
        return (end.y < p.y && p.y <= start.y) ? ER_CROSSING : ER_IGNORED;
    case PL_BETWEEN:
    case PL_AT_START:
    case PL_AT_END:
        return ER_TOUCHING;
    default:
        return ER_IGNORED;
    }
}

ePointAboutPolygon classifyPointAboutPolygon(const Vector2& p, const Poly& poly, const Vector2& offset)
{
    const size_t n = poly.m_points.size();
    bool inside = false;
    // Even-odd rule: each crossing flips the state, so winding direction does not matter, and
    // touching any edge ends the search. With no points the loop is skipped, which also avoids the
    // modulo by zero, and the result is PP_OUTSIDE.
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2 s = poly.m_points[i] + offset;
        const Vector2 e = poly.m_points[(i + 1) % n] + offset;
        switch (classifyEdgeAboutRay(p, s, e))
        {
        case ER_TOUCHING:
            return PP_BOUNDARY;
        case ER_CROSSING:
            inside = !inside;
            break;
        default:
            break;
        }
    }
    return inside ? PP_INSIDE : PP_OUTSIDE;
}

bool pointInRect(const Vector2& p, const Rect& rect)
{
    return rect.leftTop.x <= p.x && p.x <= rect.rightBottom.x && rect.leftTop.y <= p.y && p.y <= rect.rightBottom.y;
}

bool pointInPolygon(const Vector2& p, const Poly& poly)
{
    // The rectangle test spares the walk over the edges; p must be in the polygon's own
    // coordinates, as no offset is applied.
    if (!pointInRect(p, poly.m_bounding_rect))
        return false;
    return classifyPointAboutPolygon(p, poly, Vector2(0.0f, 0.0f)) == PP_INSIDE;
}

bool intersectLines(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2, Vector2& out,
                    bool lines)
{
    const Vector2 da = a2 - a1;
    const Vector2 db = b2 - b1;
    const float den = da.x * db.y - da.y * db.x;
    // Overlapping collinear segments also land here and report no intersection, since no single
    // point can be named.
    if (std::fabs(den) < EPSILON)
        return false;
    const Vector2 w = a1 - b1;
    // Solves a1 + da * t = b1 + db * u by cross products. For (0,0)-(10,0) and (4,-2)-(4,6), den
    // is 80, t = 32 / 80 = 0.4 and u = 20 / 80 = 0.25, giving (4,0).
    const float t = (db.x * w.y - db.y * w.x) / den;
    if (!lines)
    {
        if (t < 0.0f || t > 1.0f)
            return false;
        const float u = (da.x * w.y - da.y * w.x) / den;
        if (u < 0.0f || u > 1.0f)
            return false;
    }
    out = a1 + da * t;
    return true;
}

bool circleIntersects(const Vector2& center, float radius, const Vector2& p1, const Vector2& p2, Vector2& out)
{
    const float r2 = radius * radius;
    // A point has no direction to normalise, so it is handled before the division by len; it hits
    // when it lies in or on the circle.
    if (p1 == p2)
    {
        if (r2 >= (p1 - center).sqrLength())
        {
            out = p1;
            return true;
        }
        return false;
    }
    const Vector2 seg = p2 - p1;
    const float len = seg.length();
    const Vector2 u = seg / len;
    const Vector2 w = p1 - center;
    // With u of unit length the quadratic in t is t^2 + b * t + k = 0, and t is a distance from
    // p1. Radius 5 at the origin and (-10,0)-(10,0) give b = -20, k = 75, disc = 100, t1 = 5 and
    // t2 = 15, so out is (-5,0).
    const float b = 2.0f * w.dot(u);
    const float k = w.sqrLength() - r2;
    const float disc = b * b - 4.0f * k;
    if (disc < 0.0f)
        return false;
    const float s = disc * ulrsqrt(disc);
    const float t1 = (-b - s) * 0.5f;
    const float t2 = (s - b) * 0.5f;
    if (t1 >= 0.0f && t1 <= len)
    {
        out = p1 + u * t1;
        return true;
    }
    // out is written here even when the result is false, so callers must check the return value
    // before using it.
    out = p1 + u * t2;
    return t2 >= 0.0f && t2 <= len;
}

bool intersectCircles(const Vector2& c1, float r1, const Vector2& c2, float r2)
{
    const float sum = r1 + r2;
    // Comparing squares avoids a root; circles that just touch count as intersecting.
    return sum * sum >= (c2 - c1).sqrLength();
}

bool intersectRect(const Rect& r1, const Rect& r2)
{
    if (r1.rightBottom.x < r2.leftTop.x || r1.leftTop.x > r2.rightBottom.x)
        return false;
    if (r1.rightBottom.y < r2.leftTop.y || r1.leftTop.y > r2.rightBottom.y)
        return false;
    return true;
}

bool lineIntersectsRect(const Vector2& a, const Vector2& b, const Rect& rect)
{
    if (pointInRect(a, rect) || pointInRect(b, rect))
        return true;
    // A segment that enters and leaves the rectangle crosses a diagonal.
    Vector2 hit;
    if (intersectLines(a, b, rect.leftTop, rect.rightBottom, hit, false))
        return true;
    const Vector2 leftBottom(rect.leftTop.x, rect.rightBottom.y);
    const Vector2 rightTop(rect.rightBottom.x, rect.leftTop.y);
    // Both diagonals are needed. In (0,0)-(10,10) the segment (-1,8)-(2,11) runs parallel to the
    // first and meets only this one, at (0.5,9.5).
    return intersectLines(a, b, leftBottom, rightTop, hit, false);
}

namespace
{
// Cheap reject by the polygon's stored bounding circle.
bool outsideBoundingCircle(const Vector2& a, const Vector2& b, const Poly& poly)
{
    Vector2 hit;
    const float r = poly.m_bounding_radius;
    // circleIntersects is also false for a segment wholly inside the circle, so the second test
    // rejects only when a lies outside it.
    return !circleIntersects(poly.m_bounding_center, r, a, b, hit) &&
           r * r < (a - poly.m_bounding_center).sqrLength();
}
} // namespace

bool lineIntersectsPolygon(const Vector2& a, const Vector2& b, const Poly& poly)
{
    if (outsideBoundingCircle(a, b, poly))
        return false;
    const size_t n = poly.m_points.size();
    Vector2 hit;
    for (size_t i = 0; i < n; ++i)
        if (intersectLines(a, b, poly.m_points[i], poly.m_points[(i + 1) % n], hit, false))
            return true;
    // Without an edge hit the segment may still lie entirely within the polygon, which the
    // endpoints reveal.
    return pointInPolygon(a, poly) || pointInPolygon(b, poly);
}

bool lineIntersectsPolyline(const Vector2& a, const Vector2& b, const Poly& poly, Vector2& out)
{
    if (outsideBoundingCircle(a, b, poly))
        return false;
    const size_t n = poly.m_points.size();
    // Starting at 1 leaves out the closing edge. The hit reported is the first in point order, not
    // the one nearest to a.
    for (size_t i = 1; i < n; ++i)
        if (intersectLines(a, b, poly.m_points[i - 1], poly.m_points[i], out, false))
            return true;
    return false;
}

ePolygonAboutPolygon classifyPolygonAboutPolygon(const Poly& a, const Poly& b)
{
    const size_t na = a.m_points.size();
    const size_t nb = b.m_points.size();
    if (na == 0 || nb == 0)
        return PG_SEPARATE;
    if (!intersectCircles(a.m_bounding_center, a.m_bounding_radius, b.m_bounding_center, b.m_bounding_radius))
        return PG_SEPARATE;
    Vector2 hit;
    for (size_t i = 0; i < na; ++i)
    {
        const Vector2& a1 = a.m_points[i];
        const Vector2& a2 = a.m_points[(i + 1) % na];
        for (size_t j = 0; j < nb; ++j)
            if (intersectLines(a1, a2, b.m_points[j], b.m_points[(j + 1) % nb], hit, false))
                return PG_CROSSING;
    }
    // With no edges crossing, one vertex stands for its whole polygon. The empty check at the top
    // makes index 0 valid.
    if (pointInPolygon(a.m_points[0], b))
        return PG_FIRST_INSIDE;
    if (pointInPolygon(b.m_points[0], a))
        return PG_SECOND_INSIDE;
    return PG_SEPARATE;
}

// Containment counts as intersection, not just crossing outlines.
bool intersectPolygons(const Poly& a, const Poly& b) { return classifyPolygonAboutPolygon(a, b) != PG_SEPARATE; }

eOrientation getPolygonOrientation(const Poly& poly)
{
    const size_t n = poly.m_points.size();
    if (n < 3)
        return OR_UNDEFINED;
    // The point with the smallest y, then the smallest x, is an extreme corner, so the turn there
    // gives the orientation even for a concave outline.
    size_t k = 0;
    for (size_t i = 1; i < n; ++i)
    {
        const Vector2& p = poly.m_points[i];
        const Vector2& best = poly.m_points[k];
        if (p.y < best.y || (p.y == best.y && p.x < best.x))
            k = i;
    }
    // Adding n before subtracting 1 keeps the unsigned index from wrapping when k is 0.
    const Vector2& prev = poly.m_points[(k + n - 1) % n];
    const Vector2& cur = poly.m_points[k];
    const Vector2& next = poly.m_points[(k + 1) % n];
    // For (0,0), (10,0), (10,10), (0,10) the corner is (0,0) and v = -10 * 10 - (-10) * 0 = -100,
    // so clockwise. A zero turn, as with duplicate points, reports counterclockwise.
    const float v = (cur.y - prev.y) * (next.x - prev.x) - (next.y - prev.y) * (cur.x - prev.x);
    return v < 0.0f ? OR_CLOCKWISE : OR_COUNTERCLOCKWISE;
}
} // namespace Math
