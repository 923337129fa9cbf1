/*
 * Checks how panels align to the screen edges and how a game panel appears and disappears. Aligned
 * panels are loaded from ini text, and their absolute position is compared with one worked out
 * from the screen size, also after a change of resolution. Game panels start hidden and are then
 * stepped through their curves, with visibility, enabled state, transition flags and recorded
 * sounds checked along the way. An appear or disappear with a curve takes effect over time, while
 * one without a curve is complete at once.
 */
#include "shell/GamePanel.h"

#include "core/Convert.h"
#include "core/Point2.h"
#include "ui/Scavenger.h"
#include "support/ShellStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class PanelTest : public Fixtures::ShellStage
{
protected:
    void TearDown() override
    {
        // Flushed while the stage still stands, since the base teardown comes next.
        cScavenger::flush();
        ShellStage::TearDown();
    }
};

// The screen is 800 x 600; the design size stays 1024 x 768.
TEST_F(PanelTest, AlignmentTableWithAxisSpecificWords)
{
    // On the 800 x 600 screen RIGHT gives 800 - 100 = 700 and CENTER gives 400 + 5 = 405.
    // NORMALIZED centres the design size: (800 - 1024) / 2 = -112 and (600 - 768) / 2 = -84. An
    // unaligned axis adds the parent's position: 50 + 30 = 80.
    const struct
    {
        const char16_t* hor;
        const char16_t* ver;
        Vector2 position;
        // Words are matched with their case, so "right" and "Center" give NONE. The axes are
        // resolved apart from each other: in the last row x is aligned while y stays relative to
        // the parent.
        cAlignedPanel::eAlign alignHor, alignVer;
        Vector2 absolute;
    } cases[] = {
        {u"RIGHT", u"BOTTOM", {-100, -20}, cAlignedPanel::RIGHT, cAlignedPanel::BOTTOM, {700, 580}},
        {u"CENTER", u"CENTER", {5, -5}, cAlignedPanel::CENTER, cAlignedPanel::CENTER, {405, 295}},
        {u"LEFT", u"TOP", {10, 20}, cAlignedPanel::LEFT, cAlignedPanel::TOP, {10, 20}},
        {u"NORMALIZED", u"NORMALIZED", {0, 0}, cAlignedPanel::NORMALIZED, cAlignedPanel::NORMALIZED, {-112, -84}},
        // Vertical words on the horizontal axis and the other way round align nothing.
        {u"TOP", u"LEFT", {30, 40}, cAlignedPanel::NONE, cAlignedPanel::NONE, {80, 100}},
        {u"BOTTOM", u"RIGHT", {30, 40}, cAlignedPanel::NONE, cAlignedPanel::NONE, {80, 100}},
        {u"right", u"Center", {30, 40}, cAlignedPanel::NONE, cAlignedPanel::NONE, {80, 100}},
        {u"RIGHT", u"nonsense", {-100, 40}, cAlignedPanel::RIGHT, cAlignedPanel::NONE, {700, 100}},
    };
    // A parent away from the origin: aligned axes ignore it, unaligned ones
    // are relative to it.
    UI::cPanel parent(nullptr);
    parent.setPosition(Vector2(50, 60));
    for (const auto& c : cases) {
        const WString text = WString(u"[p]\r\nalign_hor = ") + c.hor + u"\r\nalign_ver = " + c.ver +
                             u"\r\nposition = " + Utils::toWString(c.position) + u"\r\n";
        iUIni* ini = addIni(u"p.ini", text);
        // The cases share one file name, so the resource is reloaded to make the new text count.
        resources->reload(u"p.ini");
        cAlignedPanel panel(&parent);
        parent.pinChild(&panel, false);
        panel.loadUIni(ini, u"p");
        const std::string what = toUTF8(WString(c.hor) + u"/" + c.ver);
        EXPECT_EQ(panel.getAlignHor(), c.alignHor) << what;
        EXPECT_EQ(panel.getAlignVer(), c.alignVer) << what;
        const Vector2 absolute = panel.getAbsolutePosition();
        EXPECT_FLOAT_EQ(absolute.x, c.absolute.x) << what;
        EXPECT_FLOAT_EQ(absolute.y, c.absolute.y) << what;
        // The panel lives on the stack for one pass. It is taken off the parent before it is
        // destroyed, so the parent keeps no pointer to it.
        parent.unpinChild(&panel, true);
    }
}

TEST_F(PanelTest, RealignsWhenTheScreenChanges)
{
    iUIni* ini = addIni(u"p.ini", u"[p]\r\nalign_hor = RIGHT\r\nalign_ver = TOP\r\nposition = -100, 20\r\n");
    cAlignedPanel panel(nullptr);
    panel.loadUIni(ini, u"p");
    EXPECT_FLOAT_EQ(panel.getAbsolutePosition().x, 700.0f);
    settings.set(u"Graphics", u"width", u"1024");
    settings.set(u"Graphics", u"height", u"768");
    // The new size is picked up by the reset during the next frame. The panel is not loaded again,
    // yet its right-aligned x moves to 1024 - 100 = 924.
    graphics->setResetPending(true);
    graphics->beginFrame();
    graphics->endFrame();
    ASSERT_EQ(graphics->getResolution().x, 1024);
    EXPECT_FLOAT_EQ(panel.getAbsolutePosition().x, 924.0f);
    EXPECT_FLOAT_EQ(panel.getAbsolutePosition().y, 20.0f);
}

class GamePanelTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // Appearing slides y from -100 to 0 in one second; disappearing takes the alpha down by
        // 255 in half a second.
        addCurves(u"w.crv", {{"in.pos_y", {{0, -100}, {1, 0}}}, {"out.alpha", {{0, 0}, {0.5f, -255}}}});
    }
    // Builds a hidden panel at (10, 20). The extra keys land in the same section, and tests use
    // them to name the appear and disappear folders or leave them out.
    std::unique_ptr<cGamePanel> make(const std::u16string& extra)
    {
        iUIni* ini = addIni(u"g.ini", u"[g]\r\nposition = 10, 20\r\ncurve = w.crv\r\nappear_sound = OPEN\r\n"
                                      u"disappear_sound = CLOSE\r\nbounds = -50,-20; 50,-20; 50,20; -50,20\r\n" +
                                          extra);
        resources->reload(u"g.ini");
        auto panel = std::make_unique<cGamePanel>(nullptr);
        panel->loadUIni(ini, u"g");
        panel->hide();
        return panel;
    }
};

TEST_F(GamePanelTest, AppearsDisabledUntilItsCurveEndsThenDisappearsAndFinishes)
{
    auto panel = make(u"appear_folder = in\r\ndisappear_folder = out\r\n");
    EXPECT_FALSE(panel->isFinished());
    panel->appear(true);
    EXPECT_EQ(events, (std::vector<std::string>{"sound OPEN"}));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isActive());
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FALSE(panel->isReady());
    // The curve's first value is applied at once: 20 - 100 = -80.
    EXPECT_FLOAT_EQ(panel->getPosition().y, -80.0f);
    // Asked again while it runs: nothing happens.
    panel->appear(true);
    panel->disappear(true);
    // A repeated call would have added a second sound.
    EXPECT_EQ(events.size(), 1u);
    step(0.5f);
    EXPECT_FALSE(panel->isEnabled());
    // 1.1 s in all, past the curve's one second, which is what enables the panel.
    step(0.6f);
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(panel->isReady());
    EXPECT_FLOAT_EQ(panel->getPosition().y, 20.0f);

    // The panel is disabled immediately but stays visible and active until the curve has ended.
    panel->disappear(false);
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_TRUE(panel->isVisible());
    step(0.25f);
    // Half of the half second has passed: 255 - 127.5 = 127.5, and the tolerance allows rounding
    // either way.
    EXPECT_NEAR(panel->getAlphaByte(), 127, 1);
    step(0.3f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isActive());
    EXPECT_TRUE(panel->isFinished());
    EXPECT_TRUE(panel->isReady());
    EXPECT_EQ(events.size(), 1u); // without sound
}

TEST_F(GamePanelTest, FinishTransitionEndsTheAppearAtOnce)
{
    auto panel = make(u"appear_folder = in\r\n");
    panel->appear(false);
    ASSERT_NE(panel->getTransition(), nullptr);
    panel->finishTransition();
    // Ending the transition early leaves the panel as a curve run to its end would: enabled, idle
    // and with no transition object.
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(panel->isIdle());
    EXPECT_EQ(panel->getTransition(), nullptr);
    // Without a disappear folder it hides at once, and appears again with its curve.
    panel->disappear(false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isFinished());
    panel->appear(false);
    EXPECT_FALSE(panel->isIdle());
    // Appearing again clears the finished mark left by the disappear.
    EXPECT_FALSE(panel->isFinished());
}

TEST_F(GamePanelTest, PointInsideOnlyWhileVisible)
{
    auto panel = make(u"");
    // The bounds reach 50 to the sides and 20 up and down around the panel's position. The first
    // point is 40 and 10 away from it, the second 60 to the side.
    const Vector2 inside(10 + 40, 20 + 10), outside(10 + 60, 20);
    // The point lies within the bounds, so it is the hidden panel alone that makes this false.
    EXPECT_FALSE(panel->isPointInside(inside));
    panel->appear(false);
    EXPECT_TRUE(panel->isEnabled()); // no curve: at once
    EXPECT_TRUE(panel->isPointInside(inside));
    EXPECT_FALSE(panel->isPointInside(outside));
}
} // namespace
