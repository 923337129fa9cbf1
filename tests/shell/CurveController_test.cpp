/*
 * Plays curves from .crv resources on a panel and checks the position, scale and alpha they give
 * it. A controller is bound to the panel when created, receives its channels by folder name
 * through loadCurves or start, which apply the first value at once, and moves on with each step of
 * menu time. The timed kind adds to the panel's values and reports its end through a callback,
 * while the simple kind offers speed, direction and absolute values. A panel accepts one running
 * controller at a time, so the tests end one before starting the next.
 */
#include "shell/CurveController.h"

#include "core/Exception.h"
#include "ui/Scavenger.h"
#include "support/ShellStage.h"
#include "ui/Panel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class CurveControllerTest : public Fixtures::ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        panel = std::make_unique<UI::cPanel>(nullptr);
        panel->show();
        panel->enable();
        panel->activate();
        // The records are static and outlive each fixture object, so every test has to start them
        // afresh.
        finishedCalls = 0;
        positionAtFinish = Vector2(0, 0);
    }
    void TearDown() override
    {
        // Controllers that delete themselves wait in this queue and still belong to the panel, so
        // they must go while it exists.
        cScavenger::flush();
        panel.reset();
        ShellStage::TearDown();
    }

    // A static function, since the controller takes a plain function pointer. It notes the
    // position at the moment of the call, which shows whether the end value was applied first.
    static void onFinished(UI::cControl* control, cCurveController*)
    {
        ++finishedCalls;
        positionAtFinish = control->getPosition();
    }

    std::unique_ptr<UI::cPanel> panel;
    static int finishedCalls;
    static Vector2 positionAtFinish;
};
int CurveControllerTest::finishedCalls = 0;
Vector2 CurveControllerTest::positionAtFinish;
} // namespace

TEST_F(CurveControllerTest, FinishesInTheFrameThatReachesTheEndAfterApplyingTheEnd)
{
    // The curve adds to the starting x of 10: after 1.5 of 2 seconds it gives 75, so x is 85, and
    // the end gives 110. No curve drives y, which stays 5.
    addCurves(u"c.crv", {{"move.pos_x", {{0, 0}, {2, 100}}}});
    panel->setPosition(Vector2(10, 5));
    // The last argument, false, leaves the controller to the test, which can question it after its
    // end and deletes it below.
    auto* c = new cCurveController(panel.get(), &onFinished, false, true, u"m", false);
    c->loadCurves(u"c.crv", u"move");
    EXPECT_FLOAT_EQ(c->getEndTime(), 2.0f);
    for (int i = 0; i < 3; ++i)
        step(0.5f);
    EXPECT_EQ(finishedCalls, 0);
    EXPECT_NEAR(panel->getPosition().x, 85.0f, 0.01f);
    step(0.5f); // menu time reaches 2.0
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_FLOAT_EQ(positionAtFinish.x, 110.0f);
    EXPECT_FLOAT_EQ(positionAtFinish.y, 5.0f);
    EXPECT_TRUE(c->isFinished());
    step(0.5f);
    EXPECT_EQ(finishedCalls, 1);
    delete c;
}

TEST_F(CurveControllerTest, ScaleIsAddedToTheBaseOrSetAbsolutelyAndHidesTheAxisCurves)
{
    // Scale curves are in percent. The value 50 gives 1 + 0.5 = 1.5 when added and 0.5 when
    // absolute, and the 300 for the x axis must not show in either.
    addCurves(u"s.crv", {{"scale", {{0, 50}, {1, 50}}}, {"scale_x", {{0, 300}, {1, 300}}}});
    {
        cCurveController c(panel.get(), nullptr, false, true, u"", false);
        c.loadCurves(u"s.crv", u"");
        EXPECT_FLOAT_EQ(panel->getScale().x, 1.5f);
        EXPECT_FLOAT_EQ(panel->getScale().y, 1.5f);
    }
    // The inner scopes end one controller before the next binds to the panel. The scale it left
    // behind is put back to 1.
    panel->setScale(1.0f);
    {
        cCurveControllerSimple c(panel.get(), false, u"", false);
        c.loadCurves(u"s.crv", u"");
        EXPECT_FLOAT_EQ(panel->getScale().x, 0.5f);
        EXPECT_FLOAT_EQ(panel->getScale().y, 0.5f);
    }
}

TEST_F(CurveControllerTest, AlphaIsClampedAndTruncated)
{
    const struct
    {
        float value;
        int expected;
    } cases[] = {{300.0f, 255}, {-7.0f, 0}, {12.9f, 12}, {0.0f, 0}};
    for (const auto& c : cases) {
        addCurves(u"a.crv", {{"alpha", {{0, c.value}, {1, c.value}}}});
        // The name was already loaded in an earlier round, so the resource has to be read again to
        // get the new curve.
        resources->reload(u"a.crv");
        cCurveControllerSimple simple(panel.get(), false, u"", false);
        simple.loadCurves(u"a.crv", u"");
        EXPECT_EQ(panel->getAlphaByte(), c.expected) << c.value;
    }
    // The timed kind adds to the base alpha (the last curve is 0).
    panel->setAlphaByte(100);
    cCurveController timed(panel.get(), nullptr, false, true, u"", false);
    timed.loadCurves(u"a.crv", u"");
    EXPECT_EQ(panel->getAlphaByte(), 100);
}

TEST_F(CurveControllerTest, WithoutChannelsItEndsAtItsFirstUpdate)
{
    addCurves(u"e.crv", {{"other", {{0, 0}, {1, 1}}}});
    auto* c = new cCurveController(panel.get(), &onFinished, false, true, u"", true);
    c->loadCurves(u"e.crv", u"nothing");
    // With no channel to raise it, the end time stays hugely negative, so even time 0 lies past
    // the end and a step of zero length finishes the controller.
    EXPECT_LT(c->getEndTime(), -1e20f);
    step(0.0f);
    EXPECT_EQ(finishedCalls, 1);
    // Created with true as its last argument, so it queues itself for deletion. The flush in
    // TearDown frees it and the test must not.
    EXPECT_TRUE(cScavenger::isQueued(c));
}

TEST_F(CurveControllerTest, SimpleSpeedFollowsDurationAndTimeFactor)
{
    addCurves(u"p.crv", {{"walk.pos_x", {{0, 0}, {2, 20}}}});
    auto c = std::make_unique<cCurveControllerSimple>(panel.get(), false, u"", false);
    // A curve of 2 seconds stretched to 4 runs at speed 0.5, so after one second the curve time is
    // 0.5 and x is 5.
    c->start(u"p.crv", u"walk", 4.0f);
    EXPECT_FLOAT_EQ(c->getSpeed(), 0.5f);
    step(1.0f);
    EXPECT_NEAR(panel->getPosition().x, 5.0f, 0.01f);
    c->setTimeFactor(2.0f);
    step(1.0f); // time 0.5 + 1.0
    EXPECT_NEAR(panel->getPosition().x, 15.0f, 0.01f);
    // The curve time would be 2.5 but is held at the end, 2, which gives x = 20.
    step(1.0f);
    EXPECT_TRUE(c->hasFinished());
    EXPECT_FLOAT_EQ(panel->getPosition().x, 20.0f);
}

TEST_F(CurveControllerTest, ZeroOrNegativeDurationJumpsToTheEnd)
{
    addCurves(u"p.crv", {{"walk.pos_x", {{0, 0}, {2, 20}}}});
    for (float duration : {0.0f, -3.0f}) {
        // The previous round left the panel at 20. Without this reset the second duration would
        // pass even if nothing moved.
        panel->setPosition(Vector2(0, 0));
        cCurveControllerSimple c(panel.get(), false, u"", false);
        c.start(u"p.crv", u"walk", duration);
        EXPECT_TRUE(c.hasFinished()) << duration;
        EXPECT_FLOAT_EQ(panel->getPosition().x, 20.0f) << duration;
        // Dividing the curve's length by a zero duration would give an infinite speed.
        EXPECT_TRUE(std::isfinite(c.getSpeed())) << duration;
    }
}

TEST_F(CurveControllerTest, BackwardsPlaysFromTheEndToZero)
{
    addCurves(u"p.crv", {{"walk.pos_x", {{0, 0}, {1, 10}}}});
    panel->setPosition(Vector2(100, 0));
    cCurveControllerSimple c(panel.get(), true, u"", false);
    // Must come before loadCurves, which already applies the first value. Played backwards that is
    // the curve's end, 100 + 10.
    c.setBackwards(true);
    c.loadCurves(u"p.crv", u"walk");
    EXPECT_FLOAT_EQ(panel->getPosition().x, 110.0f);
    step(0.25f);
    EXPECT_NEAR(panel->getPosition().x, 107.5f, 0.01f);
    EXPECT_FALSE(c.hasFinished());
    step(1.0f);
    EXPECT_TRUE(c.hasFinished());
    EXPECT_TRUE(c.isFinished());
    EXPECT_FLOAT_EQ(panel->getPosition().x, 100.0f);
}

TEST_F(CurveControllerTest, ASecondControllerFinishesASnappingOneAndRefusesARunningOne)
{
    addCurves(u"p.crv", {{"walk.pos_x", {{0, 0}, {1, 10}}}});
    // The third argument makes this controller give way: when another is created on the same
    // panel, it jumps to its end value, 10, and calls back.
    auto* snapping = new cCurveController(panel.get(), &onFinished, true, true, u"", true);
    snapping->loadCurves(u"p.crv", u"walk");
    cCurveController follower(panel.get(), nullptr, false, true, u"", false);
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_FLOAT_EQ(positionAtFinish.x, 10.0f);
    // Having loaded its curves the follower counts as running, and as it does not snap, the next
    // constructor throws.
    follower.loadCurves(u"p.crv", u"walk");
    EXPECT_THROW(cCurveController(panel.get(), nullptr, false, true, u"", false), Debug::Exception);
    // Once finished by hand, it no longer counts as running.
    follower.finish();
    // The temporary is gone at the end of the statement, so it does not block the simple
    // controllers below.
    EXPECT_NO_THROW(cCurveController(panel.get(), nullptr, false, true, u"", false));
    EXPECT_THROW(
        {
            cCurveControllerSimple a(panel.get(), false, u"", false);
            a.loadCurves(u"p.crv", u"walk");
            cCurveControllerSimple b(panel.get(), false, u"", false);
        },
        Debug::Exception);
}
