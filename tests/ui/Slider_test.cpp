// The range arithmetic the scroll and track bars share: clamping, the
// slider's place for a value and the value under a point, at the edges of the
// int range and on tracks that run backwards or have no extent.

#include "ui/Slider.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace Slider = UI::Slider;

TEST(SliderTest, ValueUnderAPointRoundsSaturatesAndFollowsTheTrackDirection)
{
    const struct
    {
        const char* what;
        float at, start, end;
        int min, max, expected;
    } cases[] = {
        {"start of the track", -100, -100, 100, 0, 10, 0},
        {"end of the track", 100, -100, 100, 0, 10, 10},
        {"rounds to the nearest", -89, -100, 100, 0, 10, 1},
        {"half way rounds up", -90, -100, 100, 0, 10, 1},
        {"beyond the end is not clamped here", 300, -100, 100, 0, 10, 20},
        {"track running backwards (minimum at the bottom)", 100, 100, -100, 0, 10, 0},
        {"backwards, a quarter from the start", 50, 100, -100, 0, 100, 25},
        {"no extent: the minimum", 7, 5, 5, -3, 10, -3},
        {"full int range does not overflow", 100, -100, 100, INT_MIN, INT_MAX, INT_MAX},
        {"far beyond the full range saturates", 1e30f, -100, 100, INT_MIN, INT_MAX, INT_MAX},
        {"a point that is not a number gives 0", NAN, -100, 100, 0, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Slider::valueAt(c.at, c.start, c.end, c.min, c.max), c.expected);
    }
}

TEST(SliderTest, ClampFractionAndPlaceAgreeWithValueAt)
{
    EXPECT_EQ(Slider::clamp(-5, 0, 10), 0);
    EXPECT_EQ(Slider::clamp(15, 0, 10), 10);
    EXPECT_EQ(Slider::clamp(7, 0, 10), 7);
    EXPECT_EQ(Slider::clamp(7, 10, 0), 10);  // reversed range: the minimum wins

    EXPECT_FLOAT_EQ(Slider::fraction(5, 0, 10), 0.5f);
    EXPECT_FLOAT_EQ(Slider::fraction(4, 4, 4), 0.0f);  // one value: at the start
    EXPECT_FLOAT_EQ(Slider::fraction(INT_MAX, INT_MIN, INT_MAX), 1.0f);

    // Placing each value and reading it back gives the value, both ways round.
    for (int v = 0; v <= 10; ++v) {
        const float forward = Slider::along(-100, 100, Slider::fraction(v, 0, 10));
        EXPECT_EQ(Slider::valueAt(forward, -100, 100, 0, 10), v);
        const float backward = Slider::along(100, -100, Slider::fraction(v, 0, 10));
        EXPECT_EQ(Slider::valueAt(backward, 100, -100, 0, 10), v);
    }

    EXPECT_EQ(Slider::toIntSaturated(-1e300), INT_MIN);
    EXPECT_EQ(Slider::toIntSaturated(NAN), 0);
}
