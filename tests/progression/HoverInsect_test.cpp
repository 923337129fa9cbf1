// Dragonflies and fireflies: points of their graph held one each, flights
// that land within the spread and start again from the landing spot, the
// bob, who is out by day and who early in the night, and graphs or files
// that give nowhere to fly, no height or no bob.

#include "core/Poly.h"
#include "progression/AmbientStage.h"
#include "progression/Dragonfly.h"
#include "progression/Firefly.h"
#include "resources/XML.h"
#include "ui/Picture.h"
#include "world/Flashlight.h"
#include "world/Graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace
{
class HoverInsectTest : public Ambient::AmbientStage
{
protected:
    void TearDown() override
    {
        insects.clear();
        AmbientStage::TearDown();
    }
    cGraph& graph(const std::vector<std::string>& points, const std::vector<std::string>& links)
    {
        const std::string text = Ambient::graphXml(points, links);
        cXML xml(0, u"g.xml", text.data(), text.size());
        graphList.push_back(std::make_unique<cGraph>());
        graphList.back()->load(&xml);
        return *graphList.back();
    }
    void setCommon(const std::string& common)
    {
        setInsects(cGMDragonfly::CONFIG_FILE, "[COMMON]\n" + common);
        setInsects(cGMFirefly::CONFIG_FILE, "[COMMON]\n" + common);
    }
    template <class Insect>
    Insect& add(cGraph& g)
    {
        insects.push_back(std::make_unique<Insect>(&g));
        return static_cast<Insect&>(*insects.back());
    }
    // Runs an insect until it is in the state (or the frames run out).
    static bool runUntil(cGMHoverInsect& insect, int32_t state, float dt = 0.1f, int frames = 5000)
    {
        for (int i = 0; i < frames && insect.getState() != state; ++i)
            insect.update(dt);
        return insect.getState() == state;
    }

    // Kept for the life of the test: the insects point into them.
    std::vector<std::unique_ptr<cGraph>> graphList;
    std::vector<std::unique_ptr<cGMHoverInsect>> insects;
};
} // namespace

TEST_F(HoverInsectTest, InsectsHoldFreePointsOneEach)
{
    setCommon("");
    cGraph& g = graph({"100,100", "200,100", "300,100"}, {"0-1", "1-2"});
    for (int i = 0; i < 3; ++i)
        add<cGMDragonfly>(g);
    std::set<uint32_t> held;
    for (auto& insect : insects) {
        held.insert(insect->getPointIndex());
        EXPECT_EQ(insect->getPosition(), g.getPoints()[insect->getPointIndex()].position);
        EXPECT_EQ(insect->getState(), cGMHoverInsect::STATE_HIDDEN);
        EXPECT_FALSE(insect->isVisible());
    }
    EXPECT_EQ(held, (std::set<uint32_t>{0, 1, 2}));
    for (const auto& point : g.getPoints())
        EXPECT_TRUE(point.occupied);
    // A surplus insect gets point 0.
    EXPECT_EQ(add<cGMDragonfly>(g).getPointIndex(), 0u);
    // Flights keep one insect per point while free points remain.
    insects.clear();
    cGraph& five = graph({"100,100", "200,100", "300,100", "400,100", "500,100"}, {"0-1", "1-2", "2-3", "3-4"});
    for (int i = 0; i < 3; ++i)
        add<cGMDragonfly>(five);
    for (int frame = 0; frame < 600; ++frame) {
        std::set<uint32_t> points;
        for (auto& insect : insects) {
            insect->update(0.2f);
            points.insert(insect->getPointIndex());
        }
        ASSERT_EQ(points.size(), 3u) << "frame " << frame;
        size_t occupied = 0;
        for (const auto& point : five.getPoints())
            occupied += point.occupied ? 1 : 0;
        ASSERT_EQ(occupied, 3u) << "frame " << frame;
    }
}

TEST_F(HoverInsectTest, LandingSpotsLieWithinTheSpreadAndTheNextFlightStartsThere)
{
    setCommon("spread=\"20\"\nspeed=\"200,200\"\nstand_time=\"0.5,0.5\"\n");
    cGraph& g = graph({"100,300", "400,300", "700,300"}, {"0-1", "1-2"});
    cGMDragonfly& fly = add<cGMDragonfly>(g);
    ASSERT_TRUE(runUntil(fly, cGMHoverInsect::STATE_HOVER));
    for (int flight = 0; flight < 6; ++flight) {
        ASSERT_TRUE(runUntil(fly, cGMHoverInsect::STATE_FLY, 0.05f));
        const Poly& path = *fly.getPath();
        const Vector2 point = g.getPoints()[fly.getPointIndex()].position;
        const Vector2 landing = path.m_points.back();
        EXPECT_EQ(fly.getFlightOrigin(), landing);
        EXPECT_LE(std::abs(landing.x - point.x), 20.0f);
        EXPECT_LE(std::abs(landing.y - point.y), 20.0f);
        ASSERT_TRUE(runUntil(fly, cGMHoverInsect::STATE_HOVER, 0.05f));
        // It hovers where the last step left it, next to the landing spot.
        EXPECT_LT((fly.getPosition() - landing).length(), 200.0f * 0.05f + 0.01f);
        const Vector2 origin = fly.getFlightOrigin();
        ASSERT_TRUE(runUntil(fly, cGMHoverInsect::STATE_FLY, 0.05f));
        EXPECT_EQ(fly.getPath()->m_points.front(), origin);
        ASSERT_TRUE(runUntil(fly, cGMHoverInsect::STATE_HOVER, 0.05f));
    }
}

TEST_F(HoverInsectTest, DragonfliesAreOutByDayAndFirefliesEarlyInTheNight)
{
    setCommon("stand_time=\"1,1\"\nspeed=\"500,500\"\n");
    cGraph& g = graph({"100,300", "400,300", "700,300", "700,600"}, {"0-1", "1-2", "2-3"});
    cGMDragonfly& dragonfly = add<cGMDragonfly>(g);
    cGMFirefly& firefly = add<cGMFirefly>(g);
    // By day without an overlay: the dragonfly comes out and stays out, the
    // firefly's hidden time never runs.
    for (int i = 0; i < 200; ++i) {
        dragonfly.update(0.5f);
        firefly.update(0.5f);
        EXPECT_EQ(firefly.getState(), cGMHoverInsect::STATE_HIDDEN);
        if (i > 60) {
            EXPECT_NE(dragonfly.getState(), cGMHoverInsect::STATE_HIDDEN);
        }
    }
    // Early in the night the dragonfly hides after its flight and stays
    // hidden; the firefly comes out, with its light.
    night();
    for (int i = 0; i < 100; ++i) {
        dragonfly.update(0.5f);
        firefly.update(0.5f);
    }
    EXPECT_EQ(dragonfly.getState(), cGMHoverInsect::STATE_HIDDEN);
    EXPECT_NE(firefly.getState(), cGMHoverInsect::STATE_HIDDEN);
    EXPECT_TRUE(firefly.isVisible());
    EXPECT_TRUE(firefly.getLight()->isVisible());
    // The light rides at the body's height.
    EXPECT_FLOAT_EQ(firefly.getLight()->getPosition().y, -firefly.getHeight());
    // When it is over, the firefly hides after its flight.
    day();
    ASSERT_TRUE(runUntil(firefly, cGMHoverInsect::STATE_HIDDEN));
    EXPECT_FALSE(firefly.getLight()->isVisible());
}

TEST_F(HoverInsectTest, TheBobStaysWithinTheHeightRange)
{
    setCommon("height_range=\"20,40\"\nvibration_period=\"0.5,1\"\nshadow_scale_range=\"1,0.5\"\n");
    cGraph& g = graph({"100,300"}, {});
    cGMDragonfly& fly = add<cGMDragonfly>(g);
    EXPECT_FLOAT_EQ(fly.getMiddle(), 30.0f);
    EXPECT_FLOAT_EQ(fly.getHalfSpan(), 10.0f);
    float low = 100.0f, high = 0.0f;
    for (int i = 0; i < 500; ++i) {
        fly.update(0.013f);
        low = std::min(low, fly.getHeight());
        high = std::max(high, fly.getHeight());
        EXPECT_FLOAT_EQ(fly.getBody()->getPosition().y, -fly.getHeight());
    }
    EXPECT_GE(low, 20.0f - 0.001f);
    EXPECT_LE(high, 40.0f + 0.001f);
    EXPECT_LT(low, 27.0f);
    EXPECT_GT(high, 33.0f);
}

TEST_F(HoverInsectTest, DegenerateFilesAndGraphsNeverBreakOrHang)
{
    // No height range, no bob period, no speed, no spread: the insect sits
    // on the ground with a shadow of height 0 and no broken number.
    setCommon("vibration_period=\"0,0\"\nspeed=\"0,0\"\nstand_time=\"0,0\"\n");
    // Points without links: no flight can start; the insect hovers on.
    cGraph& g = graph({"100,300", "400,300"}, {});
    cGMDragonfly& fly = add<cGMDragonfly>(g);
    for (int i = 0; i < 100; ++i)
        fly.update(0.5f);
    EXPECT_EQ(fly.getState(), cGMHoverInsect::STATE_HOVER);
    EXPECT_EQ(fly.getHeight(), 0.0f);
    EXPECT_TRUE(std::isfinite(fly.getShadow()->getScale().x));
    EXPECT_TRUE(std::isfinite(fly.getDeep()));
    EXPECT_EQ(fly.getPosition(), Vector2(g.getPoints()[fly.getPointIndex()].position));

    // A single point: every flight goes nowhere and ends at once.
    cGraph& one = graph({"500,500"}, {});
    cGMFirefly& firefly = add<cGMFirefly>(one);
    night();
    for (int i = 0; i < 100; ++i)
        firefly.update(0.5f);
    EXPECT_EQ(firefly.getPosition(), Vector2(500, 500));

    // A linked pair with speed 0: the flight starts and goes nowhere, but a
    // frame always ends.
    setCommon("speed=\"0,0\"\nstand_time=\"0,0\"\n");
    cGraph& pair = graph({"100,100", "300,100"}, {"0-1"});
    cGMDragonfly& slow = add<cGMDragonfly>(pair);
    day();
    for (int i = 0; i < 100; ++i)
        slow.update(0.5f);
    EXPECT_TRUE(std::isfinite(slow.getPosition().x));
}
