// The hints of the skill bar on the shipped data, in a level of the
// campaign: each holds the day until the skill it names is started, so its
// arrow must stand over that skill's button, and a click where the arrow
// points must end the hint and let the day go on.

#include "game/CampaignPlayer.h"

#include <gtest/gtest.h>

namespace
{
class CampaignHintsTest : public Fixtures::CampaignPlayer
{
protected:
    void SetUp() override
    {
        CampaignPlayer::SetUp();
        // The first day that offers two skills: the farmer's speed and the
        // helper's gardening.
        ASSERT_NO_FATAL_FAILURE(playAsNewPlayer(5));
    }
    cSkillManager* skills() const { return cSkillManager::getInstance(); }
    // The game's clock stands (the hint holds the day).
    static bool dayHeld() { return iTime::getInstance()->getTimer(u"game_timer")->isPaused(); }
    // The hint shows, holds the day, and a click under its arrow ends it.
    void followArrow(int32_t hint)
    {
        ASSERT_TRUE(frameUntil(200, [&] { return step() == hint; })) << "step " << step();
        frame();
        EXPECT_TRUE(game()->getState() == cGMGameLoop::STATE_PLAY);
        EXPECT_TRUE(dayHeld()) << "a hint holds the day while it shows";
        ASSERT_TRUE(clickUnderArrow()) << "no arrow on the screen";
        EXPECT_TRUE(frameUntil(60, [&] { return step() != hint; })) << "the click under the arrow did not end it";
        // The day goes on, unless the next hint (the skill that is ready
        // now) holds it in turn.
        EXPECT_TRUE(frameUntil(10, [&] { return !dayHeld() || step() != STEP_NONE; })) << "the day goes on";
    }
};

TEST_F(CampaignHintsTest, TheSpeedHintsArrowStandsOverTheSpeedSkill)
{
    ASSERT_NE(skills(), nullptr);
    // Points for the first skill: the bar's refresh raises the hint.
    skills()->addPoints(1000);
    followArrow(STEP_C_ACTIVATE_SPEEDUP);
    EXPECT_GT(skills()->skillTime[0], 0.0f) << "the farmer's speed runs";
}

TEST_F(CampaignHintsTest, TheRestedHelpersArrowStandsOverTheGardener)
{
    ASSERT_NE(skills(), nullptr);
    // The helper hired in the shop, as the day offers.
    progress()->restoreBalance(progress()->getBalance() + 5000);
    ASSERT_TRUE(buy(u"HELPER")) << describe();
    if (game()->getObjectManager()->getCarried() != nullptr)
        putDown(objectOfType(OBJECT_TYPE_STOREHOUSE)->getPosition() + Vector2(260.0f, 120.0f));
    closeShop();
    ASSERT_TRUE(frameUntil(200, [&] { return game()->getObjectManager()->getHelper() != nullptr; }));
    iGMTerrainObject* helper = game()->getObjectManager()->getHelper();
    // The speed hint, which the points raise first, seen and done.
    skills()->addPoints(1000);
    followArrow(STEP_C_ACTIVATE_SPEEDUP);
    frameUntil(600, [&] { return step() == STEP_NONE; });
    skills()->addPoints(1000);
    frameUntil(600, [&] { return step() == STEP_NONE; });
    ASSERT_TRUE(skills()->isReady(1)) << "the gardener cannot be started";
    // The helper asks for work as it does when beds wait for him.
    ASSERT_TRUE(lesson()->onEvent(EVENT_C_HELPER, helper));
    followArrow(STEP_C_HELPER);
    EXPECT_EQ(skills()->activeHelperSkill, 1) << "the gardener runs";
}
} // namespace
