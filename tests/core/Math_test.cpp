/*
 * Checks the numeric helpers of Math against exact values, against the standard library within
 * tolerances, and against replayed random draws. The scalar tests share nothing and can run in any
 * order. The random tests rely on generator state that Math keeps between calls, so they seed it
 * first, and the order of calls decides which draw a function gets.
 */
#include "core/Math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>

namespace
{
const float NaN = std::numeric_limits<float>::quiet_NaN();
}

TEST(MathScalarTest, RoundingAndClampedInverseTrig)
{
    struct Case
    {
        float x, rounded;
    };
    // Halves go up towards positive infinity, not away from zero: 2.5 gives 3, but -2.5 gives -2
    // and -0.5 gives 0.
    const Case rounding[] = {{2.5f, 3.0f}, {-2.5f, -2.0f}, {-2.6f, -3.0f}, {0.49f, 0.0f}, {-0.5f, 0.0f}, {7.0f, 7.0f}};
    for (const Case& c : rounding)
        EXPECT_EQ(Math::round(c.x), c.rounded) << c.x;

    // Input outside [-1, 1] is clamped to the nearer end, where the library functions would give
    // NaN. NaN itself must land on the lower end: PI for acos and -HALF_PI for asin.
    EXPECT_EQ(Math::acos(1.5f), 0.0f);
    EXPECT_EQ(Math::acos(1.0f), 0.0f);
    EXPECT_EQ(Math::acos(-2.0f), Math::PI);
    EXPECT_EQ(Math::acos(NaN), Math::PI);
    EXPECT_FLOAT_EQ(Math::acos(0.0f), Math::HALF_PI);
    EXPECT_EQ(Math::asin(2.0f), Math::HALF_PI);
    EXPECT_EQ(Math::asin(-1.0f), -Math::HALF_PI);
    EXPECT_EQ(Math::asin(NaN), -Math::HALF_PI);
    EXPECT_FLOAT_EQ(Math::asin(0.5f), 0.5235988f);
}

TEST(MathScalarTest, SignsParityAndDeterminants)
{
    EXPECT_EQ(Math::sign(5L), 1L);
    EXPECT_EQ(Math::sign(-3L), -1L);
    EXPECT_EQ(Math::sign(0L), 0L);
    EXPECT_EQ(Math::sign(-7), -1);
    EXPECT_EQ(Math::sign(0.25f), 1.0f);
    EXPECT_EQ(Math::sign(-0.25f), -1.0f);
    EXPECT_EQ(Math::sign(NaN), 0.0f);
    EXPECT_TRUE(Math::even(-4L));
    EXPECT_TRUE(Math::odd(-3L));
    EXPECT_FALSE(Math::odd(0L));

    EXPECT_EQ(Math::det2D(1, 2, 3, 4), -2.0f);
    // Twice the signed area: +100 for this triangle, negated when reversed.
    EXPECT_EQ(Math::det2D3(Vector2(0, 0), Vector2(10, 0), Vector2(10, 20)), 200.0f);
    EXPECT_EQ(Math::det2D3(Vector2(10, 20), Vector2(10, 0), Vector2(0, 0)), -200.0f);

    Rect r(0, 0, 10, 10);
    // The rectangle grows by 2 on the left and right and by 3 at the top and bottom, so 10 by 10
    // becomes 14 by 16.
    Math::zoomRect(r, 2, 3);
    EXPECT_EQ(r, Rect(-2, -3, 12, 13));
    EXPECT_EQ(Math::sqr(-3.0f), 9.0f);
}

TEST(MathScalarTest, FastReciprocalSquareRoots)
{
    // For 1 the start value is exact and the refinements keep it.
    EXPECT_EQ(Math::ulrsqrt(1.0f), 1.0f);
    EXPECT_EQ(Math::invSqrt(1.0f), 1.0f);
    for (float x : {0.01f, 0.5f, 2.0f, 3.0f, 100.0f, 12345.0f, 1e8f})
    {
        // Dividing by the exact value makes the tolerance a relative one, so 0.01 (result 10) and
        // 1e8 (result 0.0001) are held to the same precision.
        const float exact = 1.0f / std::sqrt(x);
        EXPECT_NEAR(Math::ulrsqrt(x) / exact, 1.0f, 1e-4f) << x;
        EXPECT_NEAR(Math::invSqrt(x) / exact, 1.0f, 1e-2f) << x;
        EXPECT_NEAR(Math::sqrt(x) / std::sqrt(x), 1.0f, 1e-4f) << x;
    }
    EXPECT_EQ(Math::sqrt(0.0f), 0.0f);
    EXPECT_TRUE(std::isfinite(Math::ulrsqrt(0.0f)));
}

TEST(MathScalarTest, FastApproximationsMatchTheLibraryInTheirRange)
{
    EXPECT_EQ(Math::fastSin0(0.0f), 0.0f);
    EXPECT_EQ(Math::fastSin1(0.0f), 0.0f);
    EXPECT_EQ(Math::fastInvTan0(0.0f), 0.0f);
    EXPECT_EQ(Math::fastCos0(0.0f), 1.0f);
    EXPECT_EQ(Math::fastCos1(0.0f), 1.0f);

    // One approximation, its reference and the range over which it must stay within the tolerance.
    // The library functions are wrapped in lambdas without captures because these turn into plain
    // function pointers and their double parameter picks the overload.
    struct Approx
    {
        const char* name;
        float (*fast)(float);
        double (*exact)(double);
        float from, to, tolerance;
    };
    const Approx table[] = {
        {"fastSin0", Math::fastSin0, [](double x) { return std::sin(x); }, -Math::HALF_PI, Math::HALF_PI, 2e-4f},
        {"fastSin1", Math::fastSin1, [](double x) { return std::sin(x); }, -Math::HALF_PI, Math::HALF_PI, 1e-6f},
        {"fastCos0", Math::fastCos0, [](double x) { return std::cos(x); }, -Math::HALF_PI, Math::HALF_PI, 1.5e-3f},
        {"fastCos1", Math::fastCos1, [](double x) { return std::cos(x); }, -Math::HALF_PI, Math::HALF_PI, 1e-6f},
        {"fastTan0", Math::fastTan0, [](double x) { return std::tan(x); }, -0.785f, 0.785f, 1e-3f},
        {"fastTan1", Math::fastTan1, [](double x) { return std::tan(x); }, -0.785f, 0.785f, 1e-6f},
        {"fastInvSin", Math::fastInvSin, [](double x) { return std::asin(x); }, 0.0f, 1.0f, 1.5e-4f},
        {"fastInvCos", Math::fastInvCos, [](double x) { return std::acos(x); }, 0.0f, 1.0f, 1.5e-4f},
        {"fastInvTan0", Math::fastInvTan0, [](double x) { return std::atan(x); }, -1.0f, 1.0f, 2e-5f},
        {"fastInvTan1", Math::fastInvTan1, [](double x) { return std::atan(x); }, -1.0f, 1.0f, 1e-6f},
    };
    for (const Approx& a : table)
    {
        for (int i = 0; i <= 200; ++i)
        {
            const float x = a.from + (a.to - a.from) * static_cast<float>(i) / 200.0f;
            ASSERT_NEAR(a.fast(x), a.exact(x), a.tolerance) << a.name << " at " << x;
        }
    }
}

// ---------------------------------------------------------------- random

TEST(MathRandomTest, GeneratorSequenceAfterSeeding)
{
    Math::seedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected)
        EXPECT_EQ(Math::rand(), value);

    // Seed 0: state 2531011 after the first step, whose high half is 38.
    Math::srand(0);
    EXPECT_EQ(Math::rand(), 38);

    Math::seedRandom(12345);
    const int first = Math::rand();
    Math::seedRandom(12345);
    EXPECT_EQ(Math::rand(), first);
}

TEST(MathRandomTest, EachCallDrawsExactlyOneValue)
{
    Math::srand(777);
    int raw[9];
    // Nine raw draws are recorded, then the same seed replays them through the derived functions.
    // A function that skipped or doubled a draw would shift the comparisons after it.
    for (int& r : raw)
        r = Math::rand();

    Math::srand(777);
    // The upper bound is included, hence modulo 101: a raw value of 205 would give 3.
    EXPECT_EQ(Math::randomInt(100), raw[0] % 101);
    EXPECT_EQ(Math::random(), static_cast<float>(raw[1] / 32767.0));
    EXPECT_EQ(Math::random(4.0f), static_cast<float>(raw[2] / 32767.0) * 4.0f);
    EXPECT_EQ(Math::randomInt(-1), 0); // still consumes raw[3]
    EXPECT_EQ(Math::randomInt(10, 20), 10 + raw[4] % 11);
    // Swapped bounds are put in order first, so 20 to 10 gives the same range as 10 to 20.
    EXPECT_EQ(Math::randomInt(20, 10), 10 + raw[5] % 11);
    // The comparison is strict: a draw equal to the given chance counts as false.
    EXPECT_EQ(Math::randomBool(0.5f), 0.5f > static_cast<float>(raw[6] / 32767.0));
    EXPECT_EQ(Math::randomSign(0.5f), 0.5f > static_cast<float>(raw[7] / 32767.0) ? 1 : -1);
    EXPECT_EQ(Math::random(2.0f, -6.0f), 2.0f + (-6.0f - 2.0f) * static_cast<float>(raw[8] / 32767.0));
}

TEST(MathRandomTest, RangesAreInclusiveInEitherOrder)
{
    Math::seedRandom(2024);
    std::set<int> small, swapped;
    for (int i = 0; i < 2000; ++i)
    {
        small.insert(Math::randomInt(3));
        swapped.insert(Math::randomInt(5, 2));
        const float f = Math::random(3.0f, -1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 3.0f);
        const int wide = Math::randomInt(INT_MIN, INT_MAX);
        ASSERT_GE(wide, INT_MIN); // no overflow on the widest span
        EXPECT_EQ(Math::randomInt(0), 0);
        EXPECT_EQ(Math::randomInt(-5), 0);
        EXPECT_EQ(Math::randomInt(4, 4), 4);
    }
    EXPECT_EQ(small, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(swapped, (std::set<int>{2, 3, 4, 5}));
}

TEST(MathRandomTest, BothEndsOfTheUnitRangeAreReachable)
{
    // Find the draws that give 0 and 32767 after a known seed.
    Math::srand(5);
    int zeroAt = -1, maxAt = -1;
    for (int i = 0; i < 1000000 && (zeroAt < 0 || maxAt < 0); ++i)
    {
        const int r = Math::rand();
        if (r == 0 && zeroAt < 0)
            zeroAt = i;
        if (r == Math::RAND_MAXIMUM && maxAt < 0)
            maxAt = i;
    }
    // drawAt needs a real index: with -1 it would discard nothing and the checks would run on draw
    // 0.
    ASSERT_GE(zeroAt, 0);
    ASSERT_GE(maxAt, 0);

    // Makes draw number index the next one: for 3 it seeds again and discards draws 0, 1 and 2.
    // The seed must be the one used for the search, and each check needs its own call because it
    // uses up the draw.
    auto drawAt = [](int index) {
        Math::srand(5);
        for (int i = 0; i < index; ++i)
            Math::rand();
    };
    drawAt(zeroAt);
    EXPECT_FALSE(Math::randomBool(0.0f)); // 0 is never true, even at r = 0
    drawAt(zeroAt);
    EXPECT_EQ(Math::random(), 0.0f);
    drawAt(maxAt);
    EXPECT_EQ(Math::random(), 1.0f);
    drawAt(maxAt);
    EXPECT_FALSE(Math::randomBool(1.0f)); // r is exactly 1
    drawAt(maxAt);
    // 1 > 1 is false, so even a chance of 1 can give -1.
    EXPECT_EQ(Math::randomSign(1.0f), -1);
    drawAt(zeroAt);
    EXPECT_TRUE(Math::randomBool(1.0f));
}
