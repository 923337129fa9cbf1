#pragma once

#include "base/Export.h"
#include "core/Poly.h"
#include "core/Rect.h"
#include "core/Vector2.h"

#include <cstdint>

// Scalar maths, the program-wide random generator and 2D geometry. Angles in
// radians; 2D coordinates have y downwards.
namespace Math
{
constexpr float EPSILON = 0.00001f;
constexpr float PI = 3.1415927f;
constexpr float HALF_PI = 1.5707964f;

enum ePointAboutLine
{
    PL_POSITIVE = 0, // right-hand side walking from start to end (y-down screen)
    PL_NEGATIVE = 1,
    PL_BEYOND = 2,
    PL_BEHIND = 3,
    PL_BETWEEN = 4,
    PL_AT_START = 5,
    PL_AT_END = 6,
};

enum eEdgeAboutRay
{
    ER_TOUCHING = 0,
    ER_CROSSING = 1,
    ER_IGNORED = 2,
};

enum ePointAboutPolygon
{
    PP_INSIDE = 0,
    PP_OUTSIDE = 1,
    PP_BOUNDARY = 2,
};

enum ePolygonAboutPolygon
{
    PG_SEPARATE = 0,
    PG_CROSSING = 1,
    PG_FIRST_INSIDE = 2,
    PG_SECOND_INSIDE = 3,
};

enum eOrientation
{
    OR_UNDEFINED = 0,
    OR_COUNTERCLOCKWISE = 1, // as seen on the y-down screen
    OR_CLOCKWISE = 2,
};

// ---------------------------------------------------------------- scalars
TK_API float round(float x); // floor(x + 0.5): -2.5 gives -2
TK_API float floor(float x);
TK_API float ceil(float x);
TK_API float abs(float x);
TK_API float fmod(float x, float y);
TK_API float pow(float x, float y);
TK_API float exp(float x);
TK_API float log(float x);
TK_API float sin(float x);
TK_API float cos(float x);
TK_API float tan(float x);
TK_API float atan(float x);
TK_API float atan2(float y, float x);
TK_API float acos(float x); // clamped: pi for x <= -1 or NaN, 0 for x >= 1
TK_API float asin(float x); // clamped: -pi/2 for x <= -1 or NaN, pi/2 for x >= 1
TK_API float sqr(float x);
TK_API float sqrt(float x);    // x * ulrsqrt(x): an approximation
TK_API float invSqrt(float x); // fast 1/sqrt(x), one refinement step
TK_API float ulrsqrt(float x); // fast 1/sqrt(x), two refinement steps
TK_API int sign(int x);
TK_API long sign(long x);
TK_API float sign(float x); // 0 for 0 and NaN
TK_API bool even(long n);
TK_API bool odd(long n);
TK_API float det2D(float a, float b, float c, float d);
// Twice the signed area of the triangle.
TK_API float det2D3(const Vector2& p1, const Vector2& p2, const Vector2& p3);
TK_API void zoomRect(Rect& rect, float dx, float dy);

// ---------------------------------------------------------------- random
// The program-wide generator with the classic C runtime semantics: a 32-bit
// state, seeded directly by srand (it starts as if seeded with 1); each draw
// advances state = state * 214013 + 2531011 (mod 2^32) and yields
// (state >> 16) & 0x7FFF, so results lie in 0..RAND_MAXIMUM. The engine and
// the game both draw from it (never from the system's rand), so a seed
// reproduces every random decision. Not thread-safe: main thread only.
constexpr int RAND_MAXIMUM = 32767;
TK_API void srand(uint32_t seed);
TK_API int rand();

TK_API void seedRandom();              // seeds with the calendar time in seconds
TK_API void seedRandom(uint32_t seed);
// Below, r = rand() / 32767 as a float, so 0 <= r <= 1 with both ends
// reachable. Each call draws exactly one value.
TK_API float random();                 // r
TK_API float random(float a);          // r * a
TK_API float random(float a, float b); // a + (b - a) * r, either order
// 0..n inclusive; a negative n gives 0 (a draw is still made).
TK_API int randomInt(int n);
TK_API int randomInt(int a, int b); // inclusive at both ends, either order
TK_API bool randomBool(float p);    // p > r
TK_API int randomSign(float p);     // 1 when p > r, else -1

// ---------------------------------------------------------------- fast approximations
// Plain polynomials: no range reduction, no clamping.
TK_API float fastSin0(float x);
TK_API float fastSin1(float x);
TK_API float fastCos0(float x);
TK_API float fastCos1(float x);
TK_API float fastTan0(float x);
TK_API float fastTan1(float x);
TK_API float fastInvSin(float x);
TK_API float fastInvCos(float x);
TK_API float fastInvTan0(float x);
TK_API float fastInvTan1(float x);

// ---------------------------------------------------------------- geometry
// Polygons are closed outlines (edge i runs from point i to point i + 1
// modulo the count) unless a function says polyline. Polygon tests reject
// by the bounds the Poly stores and never recompute them.
TK_API ePointAboutLine classifyPointAboutLine(const Vector2& p, const Vector2& start, const Vector2& end);
// The edge against the horizontal ray from p towards +x.
TK_API eEdgeAboutRay classifyEdgeAboutRay(const Vector2& p, const Vector2& start, const Vector2& end);
TK_API ePointAboutPolygon classifyPointAboutPolygon(const Vector2& p, const Poly& poly,
                                                    const Vector2& offset = Vector2(0.0f, 0.0f));
// Points on the outline are not inside.
TK_API bool pointInPolygon(const Vector2& p, const Poly& poly);
// Edges included.
TK_API bool pointInRect(const Vector2& p, const Rect& rect);
// Segments (endpoints included) or, with lines set, unbounded lines. Writes
// out only when returning true; parallel or degenerate input gives false.
TK_API bool intersectLines(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2,
                           Vector2& out, bool lines = false);
// Segment p1-p2 against the circle: the entry point, or the exit point for
// a segment starting inside; false for a segment wholly inside.
TK_API bool circleIntersects(const Vector2& center, float radius, const Vector2& p1, const Vector2& p2,
                             Vector2& out);
TK_API bool intersectCircles(const Vector2& c1, float r1, const Vector2& c2, float r2);
TK_API bool intersectRect(const Rect& r1, const Rect& r2);
TK_API bool lineIntersectsRect(const Vector2& a, const Vector2& b, const Rect& rect);
TK_API bool lineIntersectsPolygon(const Vector2& a, const Vector2& b, const Poly& poly);
TK_API bool lineIntersectsPolyline(const Vector2& a, const Vector2& b, const Poly& poly, Vector2& out);
TK_API ePolygonAboutPolygon classifyPolygonAboutPolygon(const Poly& a, const Poly& b);
TK_API bool intersectPolygons(const Poly& a, const Poly& b);
TK_API eOrientation getPolygonOrientation(const Poly& poly);
} // namespace Math
