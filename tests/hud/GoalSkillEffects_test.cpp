// The smaller effects on the shipped files: goal parts take their own
// middle points, skill pictures chain and fly at a capped speed along their
// two segments to the worker, the fly score shows the price, and the big
// message lasts as long as its curves.

#include "hud/FlyScore.h"
#include "hud/FxSkill.h"
#include "hud/FxTaskPart.h"
#include "hud/FxTray.h"
#include "hud/DialogStage.h"
#include "hud/Message.h"
#include "core/UIni.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class GoalSkillEffectsTest : public Hud::DialogStage
{
protected:
    // The level's status panel, whose goal bar and rating bar the effects
    // fly to (at their shipped places, away from the screen's corner).
    void SetUp() override
    {
        DialogStage::SetUp();
        status = makeStatus();
        ASSERT_NE(status->getGoalBarPoint(false), Vector2());
        ASSERT_NE(status->getRatingFillPoint(), Vector2());
    }
    iUIni* ini(const char16_t* path) { return resources->getUIni(path); }

    cGMStatusPanel* status = nullptr;
};
} // namespace

TEST_F(GoalSkillEffectsTest, GoalPartsAliveTogetherTakeTheirOwnMiddlePointsCountingRound)
{
    // The shipped middle points: "0, 120; -70, 150; 70, 150; -140, 120; 140, 120".
    ini(cFxTaskPart::CONFIG)->set(u"PRODUCT", u"middle_pos", u"0, 120; -70, 150; 70, 150");
    auto* first = new cFxTaskPart(Vector2(600, 30), ITEM_TANGERINE);
    auto* second = new cFxTaskPart(Vector2(640, 30), ITEM_TANGERINE);
    auto* third = new cFxTaskPart(Vector2(680, 30), ITEM_TANGERINE);
    EXPECT_EQ(first->getMiddleOffset(), Vector2(0, 120));
    EXPECT_EQ(second->getMiddleOffset(), Vector2(-70, 150));
    EXPECT_EQ(third->getMiddleOffset(), Vector2(70, 150));
    // A fourth while three are alive counts round the list.
    auto* fourth = new cFxTaskPart(Vector2(700, 30), ITEM_TANGERINE);
    EXPECT_EQ(fourth->getMiddleOffset(), Vector2(0, 120));

    // Each ends on the goal bar's start plus end_pos and hands over to its
    // points, which run to the bar's fill.
    EXPECT_EQ(first->getEnd(), status->getGoalBarPoint(false));
    ASSERT_TRUE(playUntil(0.05f, 200, [] { return cFxTaskPart::isNoneLive(); }));
    EXPECT_EQ(cFxTaskPartAdd::countLive(), 4u);
    ASSERT_TRUE(playUntil(0.05f, 200, [] { return cFxTaskPartAdd::isNoneLive(); }));
    auto* next = new cFxTaskPart(Vector2(600, 30), ITEM_TANGERINE);
    EXPECT_EQ(next->getMiddleOffset(), Vector2(0, 120)) << "once they are gone the first entry is free again";
}

TEST_F(GoalSkillEffectsTest, AGoalPartGoesThroughItsMiddlePointToTheBar)
{
    auto* part = new cFxTaskPart(Vector2(600, 30), ITEM_TANGERINE);
    const Vector2 middle = status->getPosition() + part->getMiddleOffset();
    bool metMiddle = false;
    while (!cFxTaskPart::isNoneLive()) {
        if (part->getPhase() == 0) {
            EXPECT_EQ(cFxTaskPartAdd::countLive(), 0u);
        }
        play(0.02f, 0.0f);
        if (cFxTaskPart::isNoneLive())
            break;
        metMiddle = metMiddle || part->getPosition() == middle;
        if (metMiddle) {
            EXPECT_EQ(part->getPhase(), 1);
        }
    }
    EXPECT_TRUE(metMiddle);
}

TEST_F(GoalSkillEffectsTest, AGoalPartWithoutItsXCurveStaysAtXZeroOnTheWayToTheMiddle)
{
    addCurves(u"Config/Curves/test_part.crv", {{"go.pos_y_start", {{0, 0}, {1, 100}}}});
    ini(cFxTaskPart::CONFIG)->set(u"PRODUCT", u"curve", u"Config/Curves/test_part.crv");
    ini(cFxTaskPart::CONFIG)->set(u"PRODUCT", u"folder", u"go");
    auto* part = new cFxTaskPart(Vector2(600, 30), ITEM_TANGERINE);
    for (int i = 0; i < 5; ++i) {
        play(0.1f, 0.0f);
        EXPECT_FLOAT_EQ(part->getPosition().x, 0.0f);
        EXPECT_GT(part->getPosition().y, 30.0f);
    }
}

TEST_F(GoalSkillEffectsTest, ASkillStartSendsItsChainOnePictureADelayApart)
{
    struct Case
    {
        int count;
        size_t pictures;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 3}}) {
        new cFxSkill(false, c.count);
        std::set<cFxSkill*> seen;
        for (int frame = 0; frame < 400 && !cFxSkill::isNoneLive(); ++frame) {
            for (cFxSkill* skill : cFxSkill::getLive())
                seen.insert(skill);
            play(0.02f, 0.0f);
        }
        EXPECT_TRUE(cFxSkill::isNoneLive()) << "every picture reaches the farmer";
        EXPECT_EQ(seen.size(), c.pictures);
    }
}

TEST_F(GoalSkillEffectsTest, ASkillPictureJumpsThenFliesAtACappedSpeedToTheWorker)
{
    auto* skill = new cFxSkill(false, 0);
    EXPECT_EQ(skill->getPosition(), status->getRatingFillPoint());
    ASSERT_TRUE(playUntil(0.02f, 200, [&] { return skill->getState() != 0; }));
    EXPECT_EQ(skill->getState(), 1);
    // One long frame: the speed is capped, and the time left at the end of
    // the first segment carries on into the second.
    iUIni* config = ini(cFxSkill::CONFIG);
    float speedMax = 0.0f;
    Utils::fromWString(speedMax, config->get(u"COMMON", u"speed_max"));
    const float before = skill->getProgress();
    play(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(skill->getSpeed(), speedMax);
    EXPECT_GT(skill->getProgress(), before);
    const int state = skill->getState();
    EXPECT_EQ(state, 2) << "a second at full speed ends the first segment";
    ASSERT_TRUE(playUntil(0.02f, 400, [] { return cFxSkill::isNoneLive(); }));
}

TEST_F(GoalSkillEffectsTest, ASkillForAHelperNotOnTheFieldGoes)
{
    host.hasHelper = false;
    new cFxSkill(true, 0);
    EXPECT_TRUE(playUntil(0.02f, 200, [] { return cFxSkill::isNoneLive(); }));
}

TEST_F(GoalSkillEffectsTest, TheFlyScoreOfASaleShowsThePriceInYellowAndRisesAway)
{
    auto* score = new cGMFlyScore(u"120$", Vector2(300, 300), Color(1, 1, 0, 1));
    EXPECT_EQ(score->getText()->getText(), WString(u"120$"));
    const Color shown = score->getText()->getCombinedColor();
    EXPECT_FLOAT_EQ(shown.r, 1.0f);
    EXPECT_FLOAT_EQ(shown.g, 1.0f);
    EXPECT_FLOAT_EQ(shown.b, 0.0f);
    const float startY = score->getText()->getAbsolutePosition().y;
    play(0.5f, 0.0f);
    EXPECT_LT(score->getText()->getAbsolutePosition().y, startY);
    EXPECT_TRUE(playUntil(0.1f, 40, [] { return cGMFlyScore::isNoneLive(); }));
}

TEST_F(GoalSkillEffectsTest, TheLevelEndMessagesLastAsLongAsTheirCurves)
{
    for (const char16_t* file : {cGMMessage::COMPLETE, cGMMessage::FAIL}) {
        auto* message = new cGMMessage(root.get(), file);
        const float end = message->getController()->getEndTime();
        ASSERT_GT(end, 1.0f);
        int frames = 0;
        while (!cGMMessage::isNoneLive() && frames < 1000) {
            play(0.1f, 0.0f);
            ++frames;
        }
        EXPECT_NEAR(frames * 0.1f, end, 0.25f) << toUTF8(file);
    }
}

TEST_F(GoalSkillEffectsTest, ATrayNumberRisesOverItsTrayAndGoesWithoutTheTrayGoing)
{
    auto* tray = new UI::cPanel(root.get());
    tray->show();
    tray->enable();
    tray->activate();
    auto* number = new cFxTray(tray, Color(1, 1, 1, 1), 4);
    EXPECT_EQ(number->getText()->getText(), WString(u"4"));
    EXPECT_EQ(tray->getPinnedChildren().count(number), 1u);
    EXPECT_TRUE(playUntil(0.1f, 40, [&] { return tray->getPinnedChildren().empty(); }));
    // A tray that goes with a number still on it takes it along.
    new cFxTray(tray, Color(1, 1, 1, 1), 2);
    delete tray;
}
