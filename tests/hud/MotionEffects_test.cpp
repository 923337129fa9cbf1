// Trails and leaves: a trail emitter drops ghosts of its owner's picture
// from one period after it was made, at its radius; screen ghosts fade on
// menu time, terrain ghosts on game time; leaves live out their curve.

#include "hud/FxMoution.h"
#include "hud/DialogStage.h"
#include "hud/PlantLeaf.h"
#include "core/UIni.h"
#include "ui/Picture.h"
#include "ui/TmpPanel.h"

#include <gtest/gtest.h>

namespace
{
// Runs trail emitters, terrain ghosts and a leaf on a staged screen and checks where they appear,
// how fast they fade and when they leave their live sets. The fixture builds one shown, active
// owner panel with a picture, plus a small trail config whose sections the tests pick by name.
// Tests then step time with play(), whose first argument moves menu time and whose second moves
// game time, and read the result from the live sets.
class MotionEffectsTest : public Hud::DialogStage
{
protected:
    void SetUp() override
    {
        DialogStage::SetUp();
        owner = new UI::cTmpPanel(root.get());
        owner->show();
        owner->enable();
        owner->activate();
        owner->setPosition(Vector2(400, 300));
        owner->setTextureName(u"Game/Effects/point.png", 0);
        // TRAIL sets no radius, so its ghosts can be expected exactly at the owner's place; WIDE
        // differs by its radius of 10.
        trails = addIni(u"Config/test_trail.ini", u"[TRAIL]\r\nmoution_period = \"0.2\"\r\n"
                                                   u"moution_start_alpha = \"200\"\r\n"
                                                   u"moution_speed_alpha = \"400\"\r\n"
                                                   u"[WIDE]\r\nmoution_period = \"0.2\"\r\nmoution_radius = \"10\"\r\n");
    }

    UI::cTmpPanel* owner = nullptr;
    iUIni* trails = nullptr;
};
} // namespace

TEST_F(MotionEffectsTest, TheFirstGhostComesOnePeriodLateAtTheOwnersPlaceAndFadesOnMenuTime)
{
    auto* trail = new cFxMoutionEmitter(owner, owner->getPicture(), trails, u"TRAIL");
    owner->pinChild(trail, true);
    play(0.1f, 0.0f);
    EXPECT_TRUE(cFxMoution::isNoneLive());
    play(0.1f, 0.0f);
    // Exactly one ghost must live here, so that begin() below picks the first one.
    ASSERT_EQ(cFxMoution::countLive(), 1u);
    cFxMoution* ghost = *cFxMoution::getLive().begin();
    EXPECT_EQ(ghost->getPosition(), Vector2(400, 300));
    EXPECT_EQ(ghost->getGhost()->getTextureName(0), WString(u"Game/Effects/point.png"));
    // It starts at 200 (and may already have faded in the frame that made it).
    const float start = ghost->getFade();
    // One 0.1 s frame of fading at 400 a second takes 40, hence 200 - 40 = 160 as the lower bound.
    EXPECT_GE(start, 160.0f);
    EXPECT_LE(start, 200.0f);
    // The game is paused: screen ghosts fade on, 400 a second.
    play(0.25f, 0.0f);
    EXPECT_NEAR(ghost->getFade(), start - 100.0f, 1e-3f);
    // At most 100 is left and this step would take another 100, so the fade must stop at zero.
    play(0.25f, 0.0f);
    EXPECT_FLOAT_EQ(ghost->getFade(), 0.0f);
    play(0.01f, 0.0f);
    // Newer ghosts may be live by now, so the test looks for this one by its address and no longer
    // reads through the pointer.
    EXPECT_EQ(cFxMoution::getLive().count(ghost), 0u);
}

TEST_F(MotionEffectsTest, GhostsLieAtTheRadiusAroundTheOwner)
{
    auto* trail = new cFxMoutionEmitter(owner, owner->getPicture(), trails, u"WIDE");
    owner->pinChild(trail, true);
    for (int i = 0; i < 10; ++i)
        play(0.2f, 0.0f);
    // Without a live ghost the loop below would check nothing and still pass.
    ASSERT_GE(cFxMoution::countLive(), 1u);
    for (cFxMoution* ghost : cFxMoution::getLive())
        EXPECT_NEAR((ghost->getPosition() - Vector2(400, 300)).length(), 10.0f, 1e-3f);
}

TEST_F(MotionEffectsTest, ATrailWithoutPictureDropsNothing)
{
    auto* trail = new cFxMoutionEmitter(owner, nullptr, trails, u"TRAIL");
    owner->pinChild(trail, true);
    for (int i = 0; i < 20; ++i)
        play(0.1f, 0.1f);
    EXPECT_TRUE(cFxMoution::isNoneLive());
}

TEST_F(MotionEffectsTest, TerrainGhostsFreezeWhileTheGameIsPausedAndGoAtTheEndOfPlay)
{
    auto* ghost = new cTerrainMoution(*owner->getPicture(), Vector2(200, 500), 500.0f, 130.0f);
    EXPECT_FLOAT_EQ(ghost->getDeep(), 500.0f + 999.0f) << "just below the worker";
    // play() still passes game time below, so it is the paused timer that must hold the fade.
    timer.paused = true;
    for (int i = 0; i < 10; ++i)
        play(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(ghost->getFade(), 130.0f);
    timer.paused = false;
    play(0.1f, 0.1f);
    // One 0.1 s frame takes 50 from 130, a rate of 500 a second.
    EXPECT_FLOAT_EQ(ghost->getFade(), 80.0f);
    new cTerrainMoution(*owner->getPicture(), Vector2(210, 500), 500.0f, 130.0f);
    cTerrainMoution::destroyAll();
    EXPECT_TRUE(cTerrainMoution::isNoneLive());
    play(0.1f, 0.1f);
}

TEST_F(MotionEffectsTest, ALeafPlaysItsCurveOnceOverItsLifeAndDriftsOnGameTime)
{
    auto* leaf = new cPlantLeaf(1.0f, Vector2(300, 400), 20.0f, u"Game/Effects/sparkle.png", u"leaf_fall",
                                Vector2(1, 0));
    EXPECT_EQ(leaf->getPicture()->getTextureName(0), WString(u"Game/Effects/sparkle.png"));
    timer.paused = true;
    play(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(leaf->getAge(), 0.0f);
    timer.paused = false;
    int frames = 0;
    // The limit of 100 frames ends the loop if the leaf never goes.
    while (!cPlantLeaf::isNoneLive() && frames < 100) {
        play(0.1f, 0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 11) << "ten frames of life, gone in the next";
}
