#include "frontend/MapRoad.h"

#include "world/ShippedData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float distance(const Vector2& a, const Vector2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

// Stones on a curved road sit on the curve at equal steps of its length,
// from its start to its end.
TEST(MapRoad, StonesFollowTheCurveAtEqualSteps)
{
    // One arch: from (0, 0) over its top at (50, 50) down to (100, 0).
    const cMapRoad arch(u"0,0; 50,100; 100,0");
    const std::vector<Vector2> three = arch.place(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], Vector2(0.0f, 0.0f));
    EXPECT_NEAR(three[1].x, 50.0f, 0.01f);
    EXPECT_NEAR(three[1].y, 50.0f, 0.1f);
    EXPECT_EQ(three[2], Vector2(100.0f, 0.0f));

    const std::vector<Vector2> seven = arch.place(7);
    for (size_t i = 1; i < seven.size(); ++i) {
        // Steps along a bend are a little shorter than along the road.
        EXPECT_NEAR(distance(seven[i - 1], seven[i]), arch.getLength() / 6.0f, 1.5f) << i;
        const float t = seven[i].x / 100.0f;
        EXPECT_NEAR(seven[i].y, 100.0f * 2.0f * t * (1.0f - t), 0.5f) << "on the curve " << i;
    }
}

TEST(MapRoad, ShortAndBrokenRoads)
{
    struct Case
    {
        const char16_t* points;
        int count;
        size_t places;
    };
    for (const Case& c : {Case{u"", 5, 0}, Case{u"10,10", 5, 0}, Case{u"0,0; 90,0", 0, 0}, Case{u"0,0; 90,0", 1, 1},
                          Case{u"0,0; 90,0", 4, 4}, Case{u"0,0; 50,100; 100,0; 120,0", 2, 2}}) {
        const cMapRoad road(c.points);
        const std::vector<Vector2> places = road.place(c.count);
        EXPECT_EQ(places.size(), c.places) << c.count;
        if (!places.empty()) {
            EXPECT_EQ(places.front(), road.pointAt(0.0f));
        }
    }
    // A straight road of two points: 4 stones 30 apart.
    const std::vector<Vector2> line = cMapRoad(u"0,0; 90,0").place(4);
    EXPECT_EQ(line[1], Vector2(30.0f, 0.0f));
    EXPECT_EQ(line[3], Vector2(90.0f, 0.0f));
}

// The shipped map: the twelve levels of the campaign's first page reach the
// end of the road drawn on the island, and a page of 25 still fits on it
// with the stones apart.
using ShippedMapTest = World::ShippedDataTest;

TEST_F(ShippedMapTest, TheMapsStonesSpreadAlongTheWholeRoad)
{
    iUIni* map = ini(u"Config/Menu/screen_map.ini");
    ASSERT_NE(map, nullptr);
    const cMapRoad road(map->get(u"ROAD", u"points"));
    ASSERT_FALSE(road.isEmpty());
    for (int count : {12, 25}) {
        const std::vector<Vector2> stones = road.place(count);
        ASSERT_EQ(stones.size(), size_t(count));
        EXPECT_LT(distance(stones.back(), road.pointAt(road.getLength())), 0.01f) << count;
        for (size_t i = 1; i < stones.size(); ++i)
            EXPECT_GT(distance(stones[i - 1], stones[i]), 60.0f) << "stones of 48 pixels apart " << count << " " << i;
    }
}
