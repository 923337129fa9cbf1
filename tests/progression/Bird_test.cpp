// Birds: perches read from the flock file and handed out one per bird,
// flights along their curve (also of length 0), sleeping early in the night,
// walks, and birds scared off the ground by walking workers. Every perch
// search ends, also when nothing suits.

#include "core/Poly.h"
#include "progression/AmbientLife.h"
#include "progression/AmbientStage.h"
#include "progression/Bird.h"
#include "ui/Picture.h"
#include "world/AnimationSet.h"
#include "world/PathFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
class BirdTest : public Ambient::AmbientStage
{
protected:
    cGMBirdManager& make()
    {
        birds = std::make_unique<cGMBirdManager>();
        return *birds;
    }
    cGMBirdManager::sFlock& flock() { return *birds->getFlocks().at(0); }
    std::vector<cGMBird*> flockBirds() { return {flock().birds.begin(), flock().birds.end()}; }
    // Perches held by birds of the flock: one each, all taken.
    void expectPerchesHeldOnce(size_t perchCount)
    {
        std::set<Vector3> held;
        for (cGMBird* bird : flock().birds)
            held.insert(bird->getPerch());
        EXPECT_EQ(held.size(), flock().birds.size());
        EXPECT_EQ(held, flock().taken);
        EXPECT_EQ(flock().taken.size() + flock().free.size(), perchCount);
    }
};

// Ground perches inside the walkable area and raised ones (roofs).
const std::string GROUND_AND_ROOFS = "[POINTS_1]\nv0=\"300,300,0\"\nv1=\"400,300,0\"\nv2=\"500,300,0\"\n"
                                     "[POINTS_2]\nheight=\"50\"\nsight=\"600,600\"\nv0=\"300,100,0\"\n"
                                     "v1=\"400,100,0\"\nv2=\"500,100,80\"\n";
} // namespace

TEST(AmbientHelpers, NumberedValuesVectorsAndCounts)
{
    EXPECT_EQ(Ambient::parseVector3(u"1.5,-2;3"), Vector3(1.5f, -2.0f, 3.0f));
    EXPECT_EQ(Ambient::parseVector3(u"7,x,3"), Vector3(7.0f, 0.0f, 0.0f));
    EXPECT_EQ(Ambient::parseVector3(u""), Vector3(0.0f, 0.0f, 0.0f));
    const struct
    {
        const char16_t* text;
        uint32_t count;
    } counts[] = {{u"3", 3}, {u"0", 0}, {u"-1", 0}, {u"many", 0}, {u"", 0}, {u"2.9", 2}};
    for (const auto& c : counts)
        EXPECT_EQ(Ambient::parseCount(c.text), c.count) << toUTF8(c.text);
    EXPECT_EQ(Ambient::heightFactor(10.0f, 0.0f), 0.0f);
    EXPECT_EQ(Ambient::heightFactor(10.0f, -5.0f), 0.0f);
    EXPECT_FLOAT_EQ(Ambient::heightFactor(150.0f, 300.0f), 0.5f);
}

TEST_F(BirdTest, NumberedValuesStopAtTheFirstEmptyOne)
{
    iUIni* ini = setIni(u"Config/numbers.ini", "[S]\nc_1=\"a\"\nc_2=\"b\"\nc_4=\"d\"\n");
    std::vector<WString> values{u"old"};
    Ambient::readNumberedValues(ini, u"S", u"c_", values);
    EXPECT_EQ(values, (std::vector<WString>{u"a", u"b"}));
    Ambient::readNumberedValues(ini, u"T", u"c_", values);
    EXPECT_TRUE(values.empty());
}

TEST_F(BirdTest, PerchLinesAreWhereTheBirdIsSeen)
{
    // A raised perch's foot point lies its height below the line; a height
    // of 0 on the line takes the section's; a gap in the sections ends them;
    // a line given twice is one perch.
    setFlock("", "[POINTS_1]\nheight=\"40\"\nsight=\"100,100\"\nv0=\"200,300,0\"\nv1=\"250,300,60\"\n"
                 "v2=\"200,300,0\"\n[POINTS_2]\nv0=\"400,500,0\"\nv2=\"1,1,1\"\n[POINTS_4]\nv0=\"9,9,9\"\n");
    make();
    const std::set<Vector3> perches(flock().free.begin(), flock().free.end());
    EXPECT_EQ(perches, (std::set<Vector3>{{200, 340, 40}, {250, 360, 60}, {400, 500, 0}}));
    EXPECT_EQ(flock().free.size(), 3u);
    EXPECT_EQ(birds->getSight({200, 340, 40}, nullptr), Vector2(0, 0)); // no bird: no flock
    EXPECT_EQ(flock().sights.at({250, 360, 60}), Vector2(100, 100));
    EXPECT_EQ(flock().sights.at({400, 500, 0}), Vector2(0, 0));
    EXPECT_FLOAT_EQ(flock().scareRadius, 200.0f);
}

TEST_F(BirdTest, EveryBirdStartsOnARaisedPerchOfItsOwn)
{
    // Two of kind 1, none of the unreadable kind 2, one of kind 3.
    setFlock("count_1=\"2\"\ncount_2=\"lots\"\ncount_3=\"1\"\nscare_radius=\"90\"\n", GROUND_AND_ROOFS);
    make();
    std::multiset<int32_t> variants;
    for (cGMBird* bird : flockBirds()) {
        variants.insert(bird->getVariant());
        EXPECT_GT(bird->getPerch().z, 0.0f);
        EXPECT_EQ(bird->getState(), cGMBird::STATE_SIT);
        EXPECT_EQ(bird->getPosition(), Vector2(bird->getPerch().x, bird->getPerch().y));
        EXPECT_FLOAT_EQ(bird->getHeight(), bird->getPerch().z);
        // Sitting on a perch with a sight, it looks there.
        const Vector2 look = Vector2(600, 600) - bird->getPosition();
        EXPECT_NEAR(bird->getDirection().x * look.y - bird->getDirection().y * look.x, 0.0f, 0.01f);
    }
    EXPECT_EQ(variants, (std::multiset<int32_t>{1, 1, 3}));
    EXPECT_FLOAT_EQ(flock().scareRadius, 90.0f);
    expectPerchesHeldOnce(6);
}

TEST_F(BirdTest, PerchSearchesEndWhenNothingSuits)
{
    // Only ground perches, and the ground under one of them blocked: a raised
    // perch is never found; a ground one only where the ground is free.
    setFlock("", "[POINTS_1]\nv0=\"300,300,0\"\nv1=\"600,300,0\"\n");
    make();
    Poly block;
    block.load(u"280,280; 320,280; 320,320; 280,320");
    terrain->getPathFinder()->addObstacle(block);
    Vector3 perch(1, 2, 3);
    EXPECT_FALSE(flock().takePoint(true, perch));
    EXPECT_EQ(perch, Vector3(1, 2, 3));
    for (int i = 0; i < 3; ++i) {
        // Whatever the draws, the free ground perch is found and the blocked
        // one never.
        ASSERT_TRUE(flock().takePoint(false, perch));
        EXPECT_EQ(perch, Vector3(600, 300, 0));
        flock().taken.erase(perch);
        flock().free.push_back(perch);
    }
    ASSERT_TRUE(flock().takePoint(false, perch));
    EXPECT_FALSE(flock().takePoint(false, perch));
    // A flock without free perches answers at once.
    flock().free.clear();
    EXPECT_FALSE(flock().takePoint(false, perch));
}

TEST_F(BirdTest, BirdsWithoutARaisedPerchSitOnTheGroundAndNoneWithoutAPerch)
{
    // Three birds, two ground perches and no raised one: two birds on the
    // ground, the third is not made (said in the log).
    setFlock("count_1=\"3\"\n", "[POINTS_1]\nv0=\"300,300,0\"\nv1=\"600,300,0\"\n");
    make();
    ASSERT_EQ(flock().birds.size(), 2u);
    for (cGMBird* bird : flockBirds())
        EXPECT_EQ(bird->getPerch().z, 0.0f);
    expectPerchesHeldOnce(2);
    EXPECT_EQ(warnings("has perches for 2 birds only"), 1u);
    // A flock without any perch has no birds.
    birds.reset();
    setFlock("count_1=\"2\"\n", "");
    make();
    EXPECT_TRUE(flock().birds.empty());
}

TEST_F(BirdTest, AFlightFollowsItsCurveToAnotherPerch)
{
    setFlock("count_1=\"1\"\nfly_speed=\"100\"\nmiddle_height_limits=\"20,60\"\ndistance_height_coeff=\"0.5\"\n"
             "shadow_scale_range=\"1,0.5\"\nshadow_alpha_range=\"0.8,0.2\"\nmax_height_for_scale=\"100\"\n",
             "[POINTS_1]\nv0=\"300,300,50\"\n[POINTS_2]\nv0=\"500,300,0\"\n");
    make();
    cGMBird* bird = flockBirds().at(0);
    ASSERT_EQ(bird->getPerch(), Vector3(300, 350, 50));
    // On its perch the shadow is half-way through its ranges.
    EXPECT_FLOAT_EQ(bird->getShadow()->getScale().x, 0.75f);
    EXPECT_FLOAT_EQ(bird->getShadow()->getAlpha(), 0.5f);

    bird->enterState(cGMBird::STATE_FLY);
    EXPECT_EQ(bird->getPerch(), Vector3(500, 300, 0));
    EXPECT_EQ(flock().taken, (std::set<Vector3>{{500, 300, 0}}));
    EXPECT_EQ(flock().free, (std::vector<Vector3>{{300, 350, 50}}));
    EXPECT_EQ(bird->getAnimations().getAnimationIndex(), cGMBird::ANIM_FLY);
    // Length sqrt(200^2 + 50^2 + 50^2); its extra height 0.5 x that is
    // clamped to 60, over the higher end.
    const float length = std::sqrt(200.0f * 200.0f + 2 * 50.0f * 50.0f);
    EXPECT_FLOAT_EQ(bird->getFlightLength(), length);
    EXPECT_EQ(bird->getFlightControl(), Vector3(400, 325, 110));

    // Half-way it is up above the middle.
    bird->update(length / 100.0f * 0.5f);
    EXPECT_NEAR(bird->getPosition().x, 400.0f, 0.5f);
    EXPECT_GT(bird->getHeight(), 50.0f);
    EXPECT_GT(bird->getDirection().x, 0.9f);
    // Landing: on the ground at the perch, sitting.
    bird->update(length / 100.0f);
    EXPECT_EQ(bird->getState(), cGMBird::STATE_SIT);
    EXPECT_EQ(bird->getPosition(), Vector2(500, 300));
    EXPECT_EQ(bird->getHeight(), 0.0f);
    EXPECT_FLOAT_EQ(bird->getShadow()->getScale().x, 1.0f);
    // Drawn in front of what stands higher up the terrain, its body above
    // its shadow.
    EXPECT_FLOAT_EQ(bird->getDeep(), 300.0f + 1000.0f + 500.0f * 0.001f);
    EXPECT_FLOAT_EQ(bird->getBody()->getDeep(), 0.1f);
}

TEST_F(BirdTest, AFlightWithNowhereElseToGoEndsInItsFirstStep)
{
    // One bird, one perch: every flight goes back to the same perch, of
    // length 0, and ends at once without a broken number.
    setFlock("count_1=\"1\"\nsit_time=\"1,1\"\nwalk_probability=\"0\"\n", "[POINTS_1]\nv0=\"300,300,50\"\n");
    make();
    cGMBird* bird = flockBirds().at(0);
    bird->enterState(cGMBird::STATE_FLY);
    EXPECT_EQ(bird->getFlightLength(), 0.0f);
    bird->update(0.016f);
    EXPECT_EQ(bird->getState(), cGMBird::STATE_SIT);
    EXPECT_EQ(bird->getPosition(), Vector2(300, 350));
    EXPECT_FLOAT_EQ(bird->getHeight(), 50.0f);
    EXPECT_TRUE(std::isfinite(bird->getDeep()));
    expectPerchesHeldOnce(1);
}

TEST_F(BirdTest, EarlyInTheNightBirdsSleepOnRaisedPerchesUntilItIsOver)
{
    setFlock("count_1=\"3\"\nsit_time=\"0.5,1\"\nsleep_time=\"2,2\"\nfly_speed=\"2000\"\n", GROUND_AND_ROOFS);
    make();
    night();
    // Every bird takes off after its sit and lands on a raised perch, asleep.
    for (int i = 0; i < 40; ++i)
        birds->update(0.1f);
    for (cGMBird* bird : flockBirds()) {
        EXPECT_EQ(bird->getState(), cGMBird::STATE_SLEEP);
        EXPECT_GT(bird->getPerch().z, 0.0f);
        EXPECT_FALSE(bird->canWalk());
    }
    // They sleep on however long the early night lasts ...
    for (int i = 0; i < 100; ++i)
        birds->update(0.5f);
    for (cGMBird* bird : flockBirds())
        EXPECT_EQ(bird->getState(), cGMBird::STATE_SLEEP);
    // ... and their sleep time runs once it is over.
    day();
    birds->update(1.0f);
    for (cGMBird* bird : flockBirds())
        EXPECT_EQ(bird->getState(), cGMBird::STATE_SLEEP);
    birds->update(1.5f);
    for (cGMBird* bird : flockBirds())
        EXPECT_EQ(bird->getState(), cGMBird::STATE_SIT);
    expectPerchesHeldOnce(6);
}

TEST_F(BirdTest, OnlyBirdsOnTheGroundWalkAndAWalkEndsSitting)
{
    const struct
    {
        const char* walk;
        const char* points;
        int32_t after;
    } cases[] = {
        {"100", "[POINTS_1]\nv0=\"500,400,0\"\nv1=\"600,400,0\"\n", cGMBird::STATE_WALK},
        {"0", "[POINTS_1]\nv0=\"500,400,0\"\nv1=\"600,400,0\"\n", cGMBird::STATE_FLY},
        {"100", "[POINTS_1]\nv0=\"500,400,30\"\nv1=\"600,400,30\"\n", cGMBird::STATE_FLY},
    };
    for (const auto& c : cases) {
        birds.reset();
        setFlock(std::string("count_1=\"1\"\nsit_time=\"1,1\"\nfly_speed=\"1\"\nwalk_probability=\"") + c.walk + "\"\n",
                 c.points);
        make();
        cGMBird* bird = flockBirds().at(0);
        bird->update(1.5f);
        EXPECT_EQ(bird->getState(), c.after) << c.walk << " " << c.points;
    }
    // The walk goes along the path finder's path at walk_speed and ends
    // sitting where it led, facing the way it went; the perch stays held.
    birds.reset();
    setFlock("count_1=\"1\"\nwalk_speed=\"50\"\nwalk_radius=\"100,100\"\n", "[POINTS_1]\nv0=\"500,400,0\"\n");
    make();
    cGMBird* bird = flockBirds().at(0);
    bird->enterState(cGMBird::STATE_WALK);
    ASSERT_NE(bird->getWalkPath(), nullptr);
    const Vector2 goal = bird->getWalkPath()->m_points.back();
    EXPECT_EQ(bird->getAnimations().getAnimationIndex(), cGMBird::ANIM_RUN);
    bird->update(0.5f);
    EXPECT_NEAR((bird->getPosition() - Vector2(500, 400)).length(), 25.0f, 0.5f);
    for (int i = 0; i < 20 && bird->getState() == cGMBird::STATE_WALK; ++i)
        bird->update(0.5f);
    EXPECT_EQ(bird->getState(), cGMBird::STATE_SIT);
    EXPECT_EQ(bird->getPosition(), goal);
    EXPECT_EQ(bird->getPerch(), Vector3(500, 400, 0));
    EXPECT_EQ(bird->getAnimations().getAnimationIndex(), cGMBird::ANIM_STAND);
    // A walk without a way (the bird stands on blocked ground) ends at once.
    Poly block;
    block.load(u"16,16; 1008,16; 1008,752; 16,752");
    terrain->getPathFinder()->addObstacle(block);
    bird->enterState(cGMBird::STATE_WALK);
    EXPECT_EQ(bird->getWalkPath(), nullptr);
    bird->update(0.1f);
    EXPECT_EQ(bird->getState(), cGMBird::STATE_SIT);
}

TEST_F(BirdTest, WalkingWorkersScareBirdsOnTheGroundOnlyWhenBothAreThere)
{
    setFlock("count_1=\"1\"\nsit_time=\"100,100\"\nscare_radius=\"100\"\n",
             "[POINTS_1]\nv0=\"500,400,0\"\n[POINTS_2]\nv0=\"200,200,40\"\n");
    make();
    cGMBird* bird = flockBirds().at(0);
    // Put it on the ground perch.
    flock().taken = {{500, 400, 0}};
    flock().free = {{200, 240, 40}};
    bird->setPerch({500, 400, 0});
    bird->placeAt({500, 400, 0});
    bird->enterState(cGMBird::STATE_SIT);
    ASSERT_EQ(bird->getPosition(), Vector2(500, 400));

    const struct
    {
        const char* name;
        bool present, farmerMoving, helperMoving;
        Vector2 farmer, helper;
        bool scared;
    } cases[] = {
        {"farmer alone in the level", false, true, false, {520, 400}, {900, 700}, false},
        {"farmer standing close", true, false, false, {520, 400}, {900, 700}, false},
        {"farmer walking far", true, true, false, {700, 400}, {900, 700}, false},
        {"helper walking close", true, false, true, {900, 700}, {450, 420}, true},
        {"farmer walking close", true, true, false, {560, 400}, {900, 700}, true},
    };
    for (const auto& c : cases) {
        workers.present = c.present;
        workers.farmer = {c.farmer, c.farmerMoving};
        workers.helper = {c.helper, c.helperMoving};
        birds->update(0.01f);
        EXPECT_EQ(bird->getState() == cGMBird::STATE_FLY, c.scared) << c.name;
    }
    // A scared bird flies to a raised perch.
    EXPECT_EQ(bird->getPerch(), Vector3(200, 240, 40));
    // In the air it is not scared again.
    bird->scare();
    EXPECT_EQ(bird->getPerch(), Vector3(200, 240, 40));
}

TEST_F(BirdTest, TheRunAheadHasMovedTheBirdsWhenTheLevelOpens)
{
    // Sits of 100 s and quick flights: after 120 one-second steps each bird
    // has sat out its first sit, flown and sat 19 s into the next one.
    const std::string common = "count_1=\"3\"\nsit_time=\"100,100\"\nwalk_probability=\"0\"\nfly_speed=\"5000\"\n";
    setFlock(common, GROUND_AND_ROOFS, "120");
    make();
    for (cGMBird* bird : flockBirds()) {
        EXPECT_EQ(bird->getState(), cGMBird::STATE_SIT);
        EXPECT_FLOAT_EQ(bird->getSitTimeLeft(), 81.0f);
    }
    expectPerchesHeldOnce(6);
    // With no run-ahead all three still sit out their first sit.
    birds.reset();
    setFlock(common, GROUND_AND_ROOFS, "0");
    make();
    for (cGMBird* bird : flockBirds())
        EXPECT_FLOAT_EQ(bird->getSitTimeLeft(), 100.0f);
}
