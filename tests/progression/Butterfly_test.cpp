// Butterflies: the wobbly path of a flight, landing and hiding early in the
// night, the run-ahead, and files that give no region, no height or broken
// counts.

#include "progression/AmbientStage.h"
#include "progression/Butterfly.h"
#include "ui/Picture.h"
#include "world/PathFinder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ButterflyTest : public Ambient::AmbientStage
{
protected:
    cGMButterflyManager& make(const std::string& common, const std::string& rest = "")
    {
        butterflies.reset();
        setButterflies(common, rest);
        butterflies = std::make_unique<cGMButterflyManager>();
        return *butterflies;
    }
    static constexpr const char* REGION = "[REGIONS]\nregion_1=\"200,200; 400,200; 400,400; 200,400\"\n";
};
} // namespace

TEST_F(ButterflyTest, APathStartsAndEndsOnTheGroundWithinItsHeight)
{
    const struct
    {
        const char* maxHeight;
        float top;
    } cases[] = {{"100", 100.0f}, {"5", 5.0f}, {"0", 0.0f}, {"-20", 0.0f}};
    for (const auto& c : cases) {
        make(std::string("count_1=\"1\"\nspeed=\"50\"\nmax_height=\"") + c.maxHeight + "\"\n", REGION);
        cGMButterfly* b = butterflies->getButterflies().at(0);
        for (int flight = 0; flight < 5; ++flight) {
            b->startFlight();
            const auto& path = b->getPath();
            ASSERT_EQ(path.size(), cGMButterfly::PATH_POINTS);
            EXPECT_EQ(path.front(), Vector3(b->getPosition().x, b->getPosition().y, 0));
            EXPECT_EQ(path.back().z, 0.0f);
            for (const Vector3& p : path) {
                EXPECT_GE(p.z, 0.0f) << c.maxHeight;
                EXPECT_LE(p.z, c.top) << c.maxHeight;
            }
        }
        // The shadow follows the height without a broken number.
        b->enterState(cGMButterfly::STATE_FLY);
        b->update(1.0f);
        EXPECT_TRUE(std::isfinite(b->getShadow()->getScale().x)) << c.maxHeight;
    }
}

TEST_F(ButterflyTest, AFlightLandsAtARegionPointAndSitsThere)
{
    make("count_1=\"1\"\nspeed=\"100\"\nsit_time_range=\"2,2\"\ninvisible_time_range=\"1,1\"\n", REGION);
    cGMButterfly* b = butterflies->getButterflies().at(0);
    EXPECT_EQ(b->getState(), cGMButterfly::STATE_HIDDEN);
    EXPECT_FALSE(b->isVisible());
    b->update(1.5f);
    ASSERT_EQ(b->getState(), cGMButterfly::STATE_SIT);
    EXPECT_TRUE(b->isVisible());
    b->update(2.5f);
    ASSERT_EQ(b->getState(), cGMButterfly::STATE_FLY);
    const Vector3 target = b->getPath().back();
    EXPECT_GE(target.x, 190.0f);
    EXPECT_LE(target.x, 410.0f);
    EXPECT_GE(target.y, 190.0f);
    EXPECT_LE(target.y, 410.0f);
    Vector2 before = b->getPosition();
    for (int i = 0; i < 2000 && b->getState() == cGMButterfly::STATE_FLY; ++i) {
        before = b->getPosition();
        b->update(0.05f);
    }
    EXPECT_EQ(b->getState(), cGMButterfly::STATE_SIT);
    // The landing step leaves it where the step before put it, close to the
    // target.
    EXPECT_EQ(b->getPosition(), before);
    EXPECT_LT((b->getPosition() - Vector2(target.x, target.y)).length(), 100.0f * 0.05f + 0.01f);
    EXPECT_EQ(b->getHeight(), 0.0f);
}

TEST_F(ButterflyTest, LandingEarlyInTheNightHidesItUntilThatIsOver)
{
    make("count_1=\"1\"\nspeed=\"400\"\nsit_time_range=\"1,1\"\ninvisible_time_range=\"3,3\"\n", REGION);
    cGMButterfly* b = butterflies->getButterflies().at(0);
    b->enterState(cGMButterfly::STATE_FLY);
    night();
    for (int i = 0; i < 400 && b->getState() == cGMButterfly::STATE_FLY; ++i)
        b->update(0.05f);
    ASSERT_EQ(b->getState(), cGMButterfly::STATE_HIDDEN);
    const Vector2 landed = b->getPosition();
    for (int i = 0; i < 50; ++i)
        b->update(1.0f);
    EXPECT_EQ(b->getState(), cGMButterfly::STATE_HIDDEN);
    day();
    b->update(2.0f);
    EXPECT_EQ(b->getState(), cGMButterfly::STATE_HIDDEN);
    b->update(1.5f);
    EXPECT_EQ(b->getState(), cGMButterfly::STATE_SIT);
    EXPECT_EQ(b->getPosition(), landed);
}

TEST_F(ButterflyTest, KindsCountsAndTheRunAhead)
{
    // Two of kind 1, none of the broken kind 2 or of kind 3 ("-4" must not
    // wrap into billions), one of kind 4 (which has no picture of its own).
    make("count_1=\"2\"\ncount_2=\"x\"\ncount_3=\"-4\"\ncount_4=\"1\"\ninvisible_time_range=\"1000,1000\"\n", REGION);
    ASSERT_EQ(butterflies->getButterflies().size(), 3u);
    EXPECT_EQ(butterflies->getTotal(), 3u);
    EXPECT_EQ(butterflies->getButterflies()[0]->getVariant(), 1);
    EXPECT_EQ(butterflies->getButterflies()[2]->getVariant(), 4);
    EXPECT_EQ(butterflies->getButterflies()[0]->getBodyAnimation(1).picture, WString(u"Game/Environment/butterfly_1.png"));
    EXPECT_TRUE(butterflies->getButterflies()[2]->getBodyAnimation(1).picture.empty());
    // Roll time 0: every butterfly is still hidden where it was put, with its
    // whole hidden time ahead.
    for (cGMButterfly* b : butterflies->getButterflies()) {
        EXPECT_EQ(b->getState(), cGMButterfly::STATE_HIDDEN);
        EXPECT_FLOAT_EQ(b->getHiddenTimeLeft(), 1000.0f);
    }
    // 120 s of run-ahead are spent on the creatures, once.
    make("count_1=\"2\"\ninvisible_time_range=\"1000,1000\"\nroll_time=\"120\"\n", REGION);
    for (cGMButterfly* b : butterflies->getButterflies())
        EXPECT_FLOAT_EQ(b->getHiddenTimeLeft(), 880.0f);
    EXPECT_LE(butterflies->getRollTime(), 0.0f);
    butterflies->createButterflies();
    EXPECT_EQ(butterflies->getButterflies().size(), 2u);
}

TEST_F(ButterflyTest, WithoutARegionThereAreNoButterflies)
{
    make("count_1=\"3\"\n");
    EXPECT_TRUE(butterflies->getButterflies().empty());
    EXPECT_EQ(butterflies->getRandomPoint(), Vector2(0, 0));
    EXPECT_EQ(warnings("no \"region_1\""), 1u);
}

TEST_F(ButterflyTest, RandomPointsLieOnFreeGround)
{
    // A region half outside the walkable area: its points are moved onto it.
    make("", "[REGIONS]\nregion_1=\"0,0; 60,0; 60,60; 0,60\"\n");
    for (int i = 0; i < 20; ++i) {
        const Vector2 p = butterflies->getRandomPoint();
        EXPECT_TRUE(terrain->getPathFinder()->isFree(p)) << p.x << "," << p.y;
    }
}
