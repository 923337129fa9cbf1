// The environment manager as the level loop uses it: built with the loop's
// component as parent, it reads the location decor, makes the graphs and
// every creature, runs the insects ahead, moves them on the loop's game
// timer each frame, and takes everything away again; also when a file
// fails half-way.

#include "core/Exception.h"
#include "progression/AmbientStage.h"
#include "progression/Bird.h"
#include "progression/Butterfly.h"
#include "progression/Dragonfly.h"
#include "progression/Firefly.h"
#include "progression/LocationObject.h"
#include "shell/PictureHL.h"
#include "shell/TextureScroller.h"
#include "support/MouseInput.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class EnvironmentManagerTest : public Ambient::AmbientStage
{
protected:
    void SetUp() override
    {
        AmbientStage::SetUp();
        // The level loop's component, with the level's own game timer.
        loop = std::make_unique<Fixtures::TimedRoot>(&timer);
    }
    void TearDown() override
    {
        environment.reset();
        loop.reset();
        AmbientStage::TearDown();
    }
    cEnvironmentManager& make()
    {
        environment = std::make_unique<cEnvironmentManager>(loop.get());
        return *environment;
    }

    Fixtures::ManualTimer timer;
    std::unique_ptr<Fixtures::TimedRoot> loop;
};

const char* const DECOR = "[OBJECT_1]\npicture=\"Game/Environment/decor.png\"\nposition=\"100,100\"\n"
                          "rotation_speed=\"90\"\nset_prefix=\"GLINT_\"\nrandomize=\"1\"\n"
                          "[GLINT_1]\npicture=\"Game/Environment/decor.png\"\nanim_frame_size=\"8,8\"\n"
                          "anim_frame_count=\"4\"\nanim_length=\"2\"\n"
                          "[GLINT_2]\npicture=\"Game/Environment/decor.png\"\nanim_frame_size=\"8,8\"\n"
                          "anim_frame_count=\"4\"\nanim_length=\"2\"\n"
                          "[GLINT_3]\npicture=\"Game/Environment/decor.png\"\nanim_frame_size=\"8,8\"\n"
                          "anim_frame_count=\"4\"\nanim_length=\"2\"\nrandomize=\"0\"\n"
                          "[GLINT_5]\npicture=\"Game/Environment/decor.png\"\n"
                          "[OBJECT_2]\npicture=\"Game/Environment/decor.png\"\nscroll_speed=\"10,0\"\n"
                          "texture=\"Game/Environment/decor.png\"\n"
                          "[OBJECT_4]\npicture=\"Game/Environment/decor.png\"\n";
} // namespace

TEST_F(EnvironmentManagerTest, WithoutLocationsTheCreaturesAreStillMade)
{
    setFlock("count_1=\"2\"\n", "[POINTS_1]\nheight=\"30\"\nv0=\"300,300,0\"\nv1=\"400,300,0\"\n");
    setButterflies("count_1=\"2\"\n", "[REGIONS]\nregion_1=\"200,200; 400,200; 400,400; 200,400\"\n");
    setInsects(cGMDragonfly::CONFIG_FILE, "[PLACE_1]\ngraph=\"pond\"\ncount=\"2\"\n");
    setInsects(cGMFirefly::CONFIG_FILE, "[PLACE_1]\ngraph=\"pond\"\ncount=\"1\"\n");
    cEnvironmentManager& manager = make();
    EXPECT_TRUE(manager.getLocationObjects().empty());
    ASSERT_NE(cGraphManager::getInstance(), nullptr);
    ASSERT_NE(cGMBirdManager::getInstance(), nullptr);
    ASSERT_NE(cGMButterflyManager::getInstance(), nullptr);
    EXPECT_EQ(cGMBirdManager::getInstance()->getFlocks().at(0)->birds.size(), 2u);
    EXPECT_EQ(cGMButterflyManager::getInstance()->getButterflies().size(), 2u);
    EXPECT_EQ(manager.getDragonflies().size(), 2u);
    EXPECT_EQ(manager.getFireflies().size(), 1u);
    EXPECT_TRUE(manager.isVisible() && manager.isEnabled() && manager.isActive());
    // One per level.
    EXPECT_THROW(cEnvironmentManager second(loop.get()), Debug::Exception);
    // Gone with it: the managers and the graph points' holds.
    environment.reset();
    EXPECT_EQ(cGraphManager::getInstance(), nullptr);
    EXPECT_EQ(cGMBirdManager::getInstance(), nullptr);
    EXPECT_EQ(cGMButterflyManager::getInstance(), nullptr);
    make();
    EXPECT_EQ(environment->getDragonflies().size(), 2u);
}

TEST_F(EnvironmentManagerTest, LocationDecorTurnsGlittersAndScrolls)
{
    setEnvironment("[LOCATION]\nfarm=\"Config/Game/Environment/location.ini\"\n");
    setIni(u"Config/Game/Environment/location.ini", DECOR);
    const size_t pinnedBefore = terrain->getPinnedChildren().size();
    cEnvironmentManager& manager = make();
    // OBJECT_4 lies past the gap.
    ASSERT_EQ(manager.getLocationObjects().size(), 2u);
    cLocationObject* wheel = manager.getLocationObjects().front();
    cLocationObject* clouds = manager.getLocationObjects().back();
    EXPECT_EQ(wheel->getParent(), terrain.get());
    EXPECT_EQ(terrain->getPinnedChildren().count(wheel), 1u);

    // Three set pictures (GLINT_5 lies past the gap): the first two start at
    // their own random points, the third at its start.
    ASSERT_EQ(wheel->getSet().size(), 3u);
    const float a = wheel->getSet()[0]->getPicture()->getAnimPosition(0);
    const float b = wheel->getSet()[1]->getPicture()->getAnimPosition(0);
    EXPECT_GT(a, 0.0f);
    EXPECT_GT(b, 0.0f);
    EXPECT_NE(a, b);
    EXPECT_EQ(wheel->getSet()[2]->getPicture()->getAnimPosition(0), 0.0f);
    EXPECT_EQ(wheel->getScroller(), nullptr);

    // A quarter turn per second of menu time; game time does not turn it.
    time->tickMenu = 1.0f;
    time->tickGame = 5.0f;
    wheel->process();
    EXPECT_FLOAT_EQ(wheel->getAngle(), 90.0f);
    time->tickMenu = 0.5f;
    wheel->process();
    EXPECT_FLOAT_EQ(wheel->getAngle(), 135.0f);

    // The scroller sits on its object as it is, on the named texture.
    ASSERT_NE(clouds->getScroller(), nullptr);
    cTextureScroller* scroller = clouds->getScroller();
    EXPECT_EQ(scroller->getTextureName(0), WString(u"Game/Environment/decor.png"));
    EXPECT_EQ(scroller->getScrollSpeed(), Vector2(10, 0));
    EXPECT_EQ(scroller->getPosition(), Vector2(0, 0));
    EXPECT_TRUE(scroller->isAutoFiltering());
    EXPECT_EQ(clouds->getRotationSpeed(), 0.0f);

    environment.reset();
    EXPECT_EQ(terrain->getPinnedChildren().size(), pinnedBefore);
}

TEST_F(EnvironmentManagerTest, PlacesShareGraphsAndUnknownOnesStayEmpty)
{
    setInsects(cGMDragonfly::CONFIG_FILE, "[PLACE_1]\ngraph=\"pond\"\ncount=\"1\"\n"
                                          "[PLACE_2]\ngraph=\"pond\"\ncount=\"2\"\n"
                                          "[PLACE_3]\ngraph=\"lake\"\ncount=\"3\"\n"
                                          "[PLACE_4]\ngraph=\"pond\"\n"
                                          "[PLACE_5]\ngraph=\"pond\"\ncount=\"-2\"\n"
                                          "[PLACE_7]\ngraph=\"pond\"\ncount=\"5\"\n");
    cEnvironmentManager& manager = make();
    ASSERT_EQ(manager.getDragonflies().size(), 3u);
    std::set<uint32_t> points;
    for (cGMDragonfly* fly : manager.getDragonflies()) {
        EXPECT_EQ(fly->getGraph(), cGraphManager::getInstance()->getGraph(u"pond"));
        points.insert(fly->getPointIndex());
    }
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(warnings("PLACE_3: no graph \"lake\""), 1u);
}

TEST_F(EnvironmentManagerTest, TheInsectsWereRunAheadAndFollowTheLevelsGameTimer)
{
    // By day: hidden at most 30 s, so after the two minutes of run-ahead
    // every dragonfly is out; fireflies' hidden time never ran.
    setInsects(cGMDragonfly::CONFIG_FILE, "[COMMON]\nstand_time=\"1000,1000\"\n[PLACE_1]\ngraph=\"pond\"\ncount=\"3\"\n");
    setInsects(cGMFirefly::CONFIG_FILE, "[PLACE_1]\ngraph=\"pond\"\ncount=\"1\"\n");
    setButterflies("count_1=\"1\"\ninvisible_time_range=\"1000,1000\"\n",
                   "[REGIONS]\nregion_1=\"200,200; 400,200; 400,400; 200,400\"\n");
    cEnvironmentManager& manager = make();
    for (cGMDragonfly* fly : manager.getDragonflies()) {
        EXPECT_EQ(fly->getState(), cGMHoverInsect::STATE_HOVER);
        EXPECT_GT(fly->getHoverTimeLeft(), 1000.0f - 120.0f + 5.0f - 0.01f);
        EXPECT_LT(fly->getHoverTimeLeft(), 1000.0f - 120.0f + 30.0f + 0.01f);
    }
    cGMFirefly* firefly = manager.getFireflies().front();
    EXPECT_EQ(firefly->getState(), cGMHoverInsect::STATE_HIDDEN);
    cGMButterfly* butterfly = cGMButterflyManager::getInstance()->getButterflies().front();

    // Each frame moves the creatures by the loop's game time, not the menu's.
    const float hover = manager.getDragonflies().front()->getHoverTimeLeft();
    const float hidden = butterfly->getHiddenTimeLeft();
    timer.tickGame = 2.0f;
    timer.tickMenu = 7.0f;
    time->tickGame = 11.0f;
    manager.process();
    EXPECT_FLOAT_EQ(manager.getDragonflies().front()->getHoverTimeLeft(), hover - 2.0f);
    EXPECT_FLOAT_EQ(butterfly->getHiddenTimeLeft(), hidden - 2.0f);
    // A paused level: nothing moves.
    timer.tickGame = 0.0f;
    manager.process();
    EXPECT_FLOAT_EQ(manager.getDragonflies().front()->getHoverTimeLeft(), hover - 2.0f);
}

TEST_F(EnvironmentManagerTest, AFileThatFailsHalfWayLeavesNothingBehind)
{
    setEnvironment("[BIRDS]\nflock=\"Config/Game/Environment/flock.ini\"\n");
    resources->release(FLOCK);
    files.remove(FLOCK);
    setInsects(cGMDragonfly::CONFIG_FILE, "[PLACE_1]\ngraph=\"pond\"\ncount=\"2\"\n");
    EXPECT_THROW(make(), Debug::Exception);
    EXPECT_EQ(cEnvironmentManager::getInstance(), nullptr);
    EXPECT_EQ(cGraphManager::getInstance(), nullptr);
    EXPECT_EQ(cGMButterflyManager::getInstance(), nullptr);
    EXPECT_EQ(cGMBirdManager::getInstance(), nullptr);
    // The next level builds its scenery as if nothing had happened.
    setFlock("count_1=\"1\"\n", "[POINTS_1]\nv0=\"300,300,20\"\n");
    make();
    EXPECT_EQ(environment->getDragonflies().size(), 2u);
    EXPECT_EQ(cGMBirdManager::getInstance()->getFlocks().at(0)->birds.size(), 1u);
}

TEST_F(EnvironmentManagerTest, ALevelThatDeletesItsTerrainFirstLosesNothingTwice)
{
    // The decor and the creatures are the terrain panel's children: deleted
    // with it, they are only forgotten by their owners afterwards.
    setEnvironment("[LOCATION]\nfarm=\"Config/Game/Environment/location.ini\"\n"
                   "[BIRDS]\nflock=\"Config/Game/Environment/flock.ini\"\n");
    setIni(u"Config/Game/Environment/location.ini", DECOR);
    setIni(FLOCK, "[COMMON]\ncount_1=\"2\"\n[ANIMATION]\ntype_1=\"Config/Game/Environment/bird_kind.ini\"\n"
                  "[POINTS_1]\nv0=\"300,300,20\"\nv1=\"400,300,20\"\n");
    setButterflies("count_1=\"2\"\n", "[REGIONS]\nregion_1=\"200,200; 400,200; 400,400; 200,400\"\n");
    setInsects(cGMDragonfly::CONFIG_FILE, "[PLACE_1]\ngraph=\"pond\"\ncount=\"2\"\n");
    make();
    const size_t made = terrain->getPinnedChildren().size();
    EXPECT_GE(made, 2u + 2u + 2u + 2u);
    terrain.reset();
    environment.reset();
    EXPECT_EQ(cGMBirdManager::getInstance(), nullptr);
    EXPECT_EQ(cGraphManager::getInstance(), nullptr);
}
