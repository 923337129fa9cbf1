// The hints of the skill bar on the shipped data, in a level of the
// campaign: each holds the day until the skill it names is started, so its
// arrow must stand over that skill's button, and a click where the arrow
// points must end the hint and let the day go on. And the day's hints as a
// slow player meets them: one that asks him to choose waits for his
// answer, a click aimed at a hint that has just gone does nothing on the
// field behind it, a hint put away stays away on the day started again,
// and none stands behind the day's start panel.

#include "game/CampaignPlayer.h"
#include "hud/EscPanel.h"
#include "hud/StartPanel.h"
#include "shell/ScreenBox.h"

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

// The day's hint that one goat is not enough, with Got it and To the shop;
// the player's cursor rests on the field where it was (he reads).
class ChoiceHintTest : public CampaignHintsTest
{
protected:
    void SetUp() override
    {
        CampaignHintsTest::SetUp();
        if (HasFatalFailure())
            return;
        // Other hints that come first are put away.
        ASSERT_TRUE(frameUntil(60 * 60, [&] {
            return step() == STEP_C_NEED_MORE_COWS || (step() != STEP_NONE && answerHint() && false);
        })) << describe();
        const auto [width, height] = Shell::screenSize();
        mouse(SDL_MOUSEMOTION, int(width * 0.5f), int(height * 0.6f));
        ASSERT_TRUE(frameUntil(60, [&] { return hint() != nullptr && hint()->isVisible() && hint()->isReady(); }));
    }
    static cGMTutorialHint* hint()
    {
        for (cGMTutorialHint* live : cGMTutorialHint::getLive())
            if (!live->isLeaving())
                return live;
        return nullptr;
    }
    // Seconds of the frame clock.
    void wait(float seconds)
    {
        for (int i = 0; i < int(seconds * 62.5f); ++i)
            frame();
    }
    size_t orders() const { return game()->getWaypointManager()->countWaypoints(farmer()); }
    // Esc, the pause panel's restart, yes: the day from its start panel.
    void restartDay()
    {
        key(SDL_SCANCODE_ESCAPE, true);
        key(SDL_SCANCODE_ESCAPE, false);
        cGMEscPanel* pause = game()->getEscPanel();
        ASSERT_TRUE(frameUntil(120, [&] { return pause->isVisible() && pause->isReady(); }));
        click(pause->getButton(cGMEscPanel::RESTART));
        answer(true);
        ASSERT_TRUE(frameUntil(600, [&] {
            return game() != nullptr && game()->getState() == cGMGameLoop::STATE_START_PANEL &&
                   game()->getStartPanel()->isVisible();
        }));
    }
};

// Read for a quarter of a minute, the hint still stands (its seven seconds
// do not end it), and To the shop opens the shop.
TEST_F(ChoiceHintTest, AHintThatAsksToChooseWaitsForTheAnswer)
{
    wait(15.0f);
    ASSERT_EQ(step(), STEP_C_NEED_MORE_COWS) << "the hint went before the player chose";
    ASSERT_NE(hint(), nullptr);
    click(hint()->getBuyButton());
    EXPECT_TRUE(frameUntil(200, [&] { return shopOpen(); })) << "To the shop did not open the shop";
    EXPECT_TRUE(frameUntil(60, [&] { return step() != STEP_C_NEED_MORE_COWS; }));
    EXPECT_EQ(orders(), 0u) << "the click on the hint walked the farmer";
}

// The shop button of the status bar, pressed once right after the hint came
// up, opens the shop.
TEST_F(ChoiceHintTest, TheShopButtonTakesTheFirstClickWhileTheHintStands)
{
    click(game()->getStatusPanel()->getShopButton());
    EXPECT_TRUE(frameUntil(200, [&] { return shopOpen(); })) << "the click on the shop button was swallowed";
}

// The hint ends (its time runs out) in the last frames of the shop's
// closing: the shop let the day go when it began to close, and the hint's
// end must let it go too, or the day's clock stands for good.
TEST_F(ChoiceHintTest, AHintEndingWhileTheShopClosesLetsTheDayGoOn)
{
    click(game()->getStatusPanel()->getShopButton());
    ASSERT_TRUE(frameUntil(200, [&] { return shopOpen(); }));
    ASSERT_EQ(step(), STEP_C_NEED_MORE_COWS) << "the hint went when the shop opened";
    click(game()->getStatusPanel()->getShopButton());
    frame();
    ASSERT_TRUE(shop()->isVisible() && shop()->isLeaving()) << "the shop did not begin to close";
    EXPECT_TRUE(dayHeld()) << "the hint holds the day while it shows";
    lesson()->completeStep(STEP_C_NEED_MORE_COWS);
    ASSERT_TRUE(frameUntil(200, [&] { return !shop()->isVisible(); }));
    EXPECT_EQ(step(), STEP_NONE);
    EXPECT_TRUE(frameUntil(10, [&] { return !dayHeld(); })) << "the day's clock stands after the shop and the hint";
    const float left = goal().timeLeft;
    wait(1.0f);
    EXPECT_LT(goal().timeLeft, left) << "the day's clock does not run";
}

// An order given on the field past the hint is the player's answer: the
// hint goes, and the order is taken.
TEST_F(ChoiceHintTest, AnOrderOnTheFieldAnswersTheHint)
{
    wait(3.0f);
    const Vector2 ground = farmer()->getPosition() + Vector2(120.0f, 60.0f);
    clickGround(ground);
    EXPECT_TRUE(frameUntil(60, [&] { return step() != STEP_C_NEED_MORE_COWS; })) << "the hint stayed";
    EXPECT_TRUE(orders() > 0 || !farmer()->isIdle()) << "the order was not taken";
}

// Got it clicked, then a second click where the hint stood as it goes: it
// lands on the field behind the hint, which does nothing with it for a
// second; the same click later is an order.
TEST_F(ChoiceHintTest, AClickWhereAHintHasJustGoneDoesNothingOnTheField)
{
    cGMTutorialHint* shown = hint();
    const auto box = shown->getScreenBounds();
    // A point of the hint clear of its buttons, where the field lies behind.
    const int x = int(box[0] + (box[2] - box[0]) * 0.2f), y = int(box[1] + (box[3] - box[1]) * 0.5f);
    click(shown->getCloseButton());
    ASSERT_TRUE(frameUntil(120, [&] { return cGMTutorialHint::getLive().empty(); })) << "the hint did not go";
    ASSERT_EQ(orders(), 0u);
    leftClickAt(x, y);
    frame();
    EXPECT_EQ(orders(), 0u) << "a click aimed at the hint walked the farmer";
    EXPECT_TRUE(farmer()->isIdle());
    wait(cGMTutorialHint::GONE_GUARD + 0.2f);
    leftClickAt(x, y);
    frame();
    EXPECT_TRUE(orders() > 0 || !farmer()->isIdle()) << "the field took no order where the hint had stood";
}

// Got it puts the hint away for good: the day started again does not
// bring it back, though the day's start remembers no hint.
TEST_F(ChoiceHintTest, AHintPutAwayStaysAwayOnTheDayStartedAgain)
{
    click(hint()->getCloseButton());
    ASSERT_TRUE(frameUntil(60, [&] { return step() != STEP_C_NEED_MORE_COWS; }));
    ASSERT_NO_FATAL_FAILURE(restartDay());
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));
    // Its rule waits 20 s of the day's clock; twice that and more.
    bool back = false;
    for (int i = 0; i < 60 * 62 && !back; ++i) {
        frame();
        back = step() == STEP_C_NEED_MORE_COWS;
    }
    EXPECT_FALSE(back) << "the hint put away came back";
}

// A lesson's hint with only Got it (each lesson day's welcome, day 3's
// "on your own"), read by a hand that moves over the field: it stands past its own time until the
// player answers it, with Got it or with an order on the field past it.
class AcknowledgeHintTest : public Fixtures::CampaignPlayer
{
protected:
    void standsUnanswered(int level, eTutorialStep welcome)
    {
        m_welcome = welcome;
        ASSERT_NO_FATAL_FAILURE(playAsNewPlayer(level));
        playLessonsUntil(welcome);
        ASSERT_EQ(step(), welcome);
        ASSERT_TRUE(frameUntil(120, [&] {
            for (cGMTutorialHint* live : cGMTutorialHint::getLive())
                if (!live->isLeaving() && live->isVisible() && live->isReady())
                    m_hint = live;
            return m_hint != nullptr;
        }));
        ASSERT_TRUE(m_hint->getCloseButton()->isVisible());
        ASSERT_FALSE(m_hint->getBuyButton()->isVisible());
        // The hand wanders over the field for a quarter of a minute, more
        // than twice the hint's time.
        const auto [width, height] = Shell::screenSize();
        for (int i = 0; i < 15 * 62; ++i) {
            if (i % 31 == 0)
                mouse(SDL_MOUSEMOTION, int(width * (0.3f + 0.004f * float(i % 50))), int(height * 0.6f));
            frame();
        }
        ASSERT_EQ(step(), welcome) << "the hint went before the player answered it";
        ASSERT_FALSE(m_hint->isLeaving());
    }
    void gotItEndsIt()
    {
        click(m_hint->getCloseButton());
        EXPECT_TRUE(frameUntil(120, [&] { return step() != m_welcome; })) << "Got it did not end it";
    }
    eTutorialStep m_welcome = STEP_NONE;
    cGMTutorialHint* m_hint = nullptr;
};

TEST_F(AcknowledgeHintTest, GotItEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(standsUnanswered(2, STEP_L2_WELCOME));
    gotItEndsIt();
}

TEST_F(AcknowledgeHintTest, AnOrderOnTheFieldEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(standsUnanswered(2, STEP_L2_WELCOME));
    const auto [width, height] = Shell::screenSize();
    leftClickAt(int(width * 0.35f), int(height * 0.62f));
    EXPECT_TRUE(frameUntil(120, [&] { return step() != STEP_L2_WELCOME; })) << "the order did not end it";
}

// The other lesson days' welcomes, the first day's among them, whose step
// begins while the day's start panel still stands.
TEST_F(AcknowledgeHintTest, TheFirstDaysWelcomeWaitsForGotIt)
{
    ASSERT_NO_FATAL_FAILURE(standsUnanswered(1, STEP_L1_WELCOME));
    gotItEndsIt();
}

TEST_F(AcknowledgeHintTest, TheThirdDaysWelcomeWaitsForGotIt)
{
    ASSERT_NO_FATAL_FAILURE(standsUnanswered(3, STEP_L3_WELCOME));
    gotItEndsIt();
}

TEST_F(AcknowledgeHintTest, TheThirdDaysOwnOrderHintWaitsForGotIt)
{
    ASSERT_NO_FATAL_FAILURE(standsUnanswered(3, STEP_L3_HARVEST_ALL));
    gotItEndsIt();
}

TEST_F(AcknowledgeHintTest, TheFourthDaysWelcomeWaitsForGotIt)
{
    ASSERT_NO_FATAL_FAILURE(standsUnanswered(4, STEP_L4_WELCOME));
    gotItEndsIt();
}

// A skill gets ready while the day's start panel stands (the points of the
// day before): its hint waits for the panel to close, and then comes.
TEST_F(ChoiceHintTest, AHintWaitsForTheStartPanelToClose)
{
    click(hint()->getCloseButton());
    ASSERT_TRUE(frameUntil(60, [&] { return step() == STEP_NONE; }));
    ASSERT_NO_FATAL_FAILURE(restartDay());
    ASSERT_NE(skills(), nullptr);
    skills()->addPoints(1000);
    for (int i = 0; i < 120; ++i) {
        frame();
        ASSERT_FALSE(cGMTutorialHint::isShowing()) << "a hint stands behind the start panel, step " << step();
    }
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));
    EXPECT_TRUE(frameUntil(120, [&] { return step() == STEP_C_ACTIVATE_SPEEDUP && cGMTutorialHint::isShowing(); }))
        << "the hint did not come after the start panel, step " << step();
}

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
    clearHints();
    skills()->addPoints(1000);
    clearHints();
    ASSERT_TRUE(skills()->isReady(1)) << "the gardener cannot be started";
    // The helper asks for work as it does when beds wait for him.
    ASSERT_TRUE(lesson()->onEvent(EVENT_C_HELPER, helper));
    followArrow(STEP_C_HELPER);
    EXPECT_EQ(skills()->activeHelperSkill, 1) << "the gardener runs";
}

// "This order needs fruit milk. Buy the fruit mixer." shows on the day
// fruit milk is first ordered and the mixer comes to the shop, and not on
// day 6, whose order has none and whose shop does not sell the mixer yet
// (a player read it there and went shopping for it, twice: the rule tries
// again after its delay). A new player put on the day, left to run for
// the rule's delay a few times over; other hints come and go meanwhile.
class OrderHintTest : public Fixtures::CampaignPlayer
{
protected:
    // Whether the fruit mixer's hint showed.
    bool fruitMixerHintShows(int day)
    {
        playAsNewPlayer(day);
        if (HasFatalFailure())
            return false;
        const float start = goal().timeLeft;
        for (int second = 0; second < 120 && playing(); ++second) {
            idle(1.0f);
            if (step() == STEP_C_NEED_FRUIT_MIXER)
                return true;
            // Another hint holds the day until it is answered: the player
            // reads it and puts it away.
            for (cGMTutorialHint* hint : cGMTutorialHint::getLive())
                if (!hint->isLeaving() && hint->isReady() && hint->getCloseButton()->isVisible()) {
                    click(hint->getCloseButton());
                    break;
                }
        }
        EXPECT_LT(goal().timeLeft, start - 75.0f) << "the day's clock stood: " << describe();
        return false;
    }
};

TEST_F(OrderHintTest, TheFruitMixerHintShowsWhereTheOrderFirstNeedsFruitMilk)
{
    EXPECT_TRUE(fruitMixerHintShows(17));
}

TEST_F(OrderHintTest, TheFruitMixerHintStaysAwayFromADayWithoutFruitMilk)
{
    EXPECT_FALSE(fruitMixerHintShows(6));
}
} // namespace

// A day opened from its played start (day 6, whose farm opens with a
// thirsty plant): while the player reads the start panel, no hint stands
// behind it, and one the day remembers as seen does not come after it.
TEST_F(OrderHintTest, NoHintStandsBehindTheStartPanelOfADayOpenedFromItsStart)
{
    startWithPlayer(false);
    Fixtures::PlayedStarts::sStart start;
    std::string error;
    ASSERT_TRUE(Fixtures::PlayedStarts::load(6, start, error)) << error;
    takeStartChunks(start);
    enterLevel(6, 0, 3);
    cGMStartPanel* panel = nullptr;
    ASSERT_TRUE(frameUntil(3000, [&] {
        panel = game() != nullptr ? game()->getStartPanel() : nullptr;
        return panel != nullptr && game()->getState() == cGMGameLoop::STATE_START_PANEL && panel->isVisible() &&
               panel->isReady();
    }));
    // Half a minute of reading.
    for (int i = 0; i < 30 * 62; ++i) {
        frame();
        for (cGMTutorialHint* hint : cGMTutorialHint::getLive())
            ASSERT_FALSE(hint->isVisible()) << "a hint stands behind the start panel, step " << step() << " frame " << i;
    }
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));
    // The farm opens with a thirsty plant, whose hint the player has seen
    // on a day before: held back while the day opened, it is judged by
    // the hints the day remembers, and stays away.
    ASSERT_TRUE(lesson()->wasShown(EVENT_C_PLANT_WATER)) << "the start no longer remembers the thirsty plant's hint";
    for (int i = 0; i < 10 * 62; ++i) {
        frame();
        ASSERT_NE(step(), STEP_C_PLANT_WATER) << "a hint seen before came again as the day opened";
    }
}
