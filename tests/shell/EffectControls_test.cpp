/*
 * Runs panel, picture and text controls described by ini sections through menu time and compares
 * their look at chosen moments. The fixture supplies one curve file and one sheet of frames; each
 * test writes its own ini text, loads sections with loadUIni and moves the clock with runTo. The
 * local variable now starts at 0 right after loading, so it matches the time of the control. The
 * clock only goes forward, so the rows of a table must be in rising order of time. TextFXTest adds
 * a font, an icon and a style file to the same stage.
 */
#include "shell/PanelFX.h"
#include "shell/PictureFX.h"
#include "shell/TextFX.h"

#include "support/ShellStage.h"
#include "ui/Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class EffectControlsTest : public Fixtures::ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        // Scale is in percent and alpha runs from 0 to 255. Alpha ends after one second and the
        // other intro channels after two, so a finished channel has to hold its last value.
        addCurves(u"Config/Curves/fx.crv", {{"intro.pos_x", {{0.0f, 100.0f}, {2.0f, 300.0f}}},
                                             {"intro.scale", {{0.0f, 50.0f}, {2.0f, 150.0f}}},
                                             {"intro.alpha", {{0.0f, 0.0f}, {1.0f, 255.0f}}},
                                             {"fly.pos_x", {{0.0f, 0.0f}, {1.0f, 100.0f}}},
                                             {"frames", {{0.0f, 0.0f}, {4.0f, 1.0f}}}});
        // A sheet of four 16 x 16 frames, a quarter second each.
        addTexture(u"Game/sheet.png", 64, 16);
    }
    // Steps of dt until t seconds of menu time have passed since the last call.
    void runTo(float& now, float t, float dt = 0.25f)
    {
        // Stops within half a step of the target, so rounding in the sum can neither add nor drop
        // a step. With steps of 0.25 the targets should be multiples of 0.25.
        while (now + dt / 2 < t) {
            step(dt);
            now += dt;
        }
    }
};

TEST_F(EffectControlsTest, APanelFollowsItsCurvesPlusItsOffsetAndShowsOnlyBetweenItsTimes)
{
    // A panel names its curves with curve_file, while the pictures further down use curve. The
    // loaded x of 10 is replaced by the pos_x curve.
    iUIni* ini = addIni(u"Config/fx.ini", u"[COMMON]\r\ncurve_file = Config/Curves/fx.crv\r\n"
                                          u"[PANEL]\r\ncurve_folder = intro\r\nposition = 10, 20\r\n"
                                          u"time_in = 1\r\ntime_out = 3\r\n");
    cPanelFX panel(nullptr);
    panel.loadUIni(ini, u"PANEL");
    // The offset comes on top of the loaded position and takes effect at once, before any step.
    panel.setOffset(Vector2(5.0f, 5.0f));
    EXPECT_EQ(panel.getPosition(), Vector2(15.0f, 25.0f));
    // Starts hidden, so its later visibility proves that the panel shows itself at time_in.
    panel.hide();
    struct sRow
    {
        float t, x, scale, alpha;
        bool visible;
    };
    // At 0.5 s the x curve is at 150, plus the offset 5 gives 155; scale is 75 percent and alpha
    // 127.5 of 255. Both times count from their own frame on: visible at exactly 1 s, hidden at
    // exactly 3 s.
    const sRow rows[] = {
        {0.5f, 155.0f, 0.75f, 0.5f, false}, {1.0f, 205.0f, 1.0f, 1.0f, true}, {2.0f, 305.0f, 1.5f, 1.0f, true},
        {2.75f, 305.0f, 1.5f, 1.0f, true},  {3.0f, 305.0f, 1.5f, 1.0f, false}, {5.0f, 305.0f, 1.5f, 1.0f, false},
    };
    float now = 0.0f;
    for (const sRow& row : rows) {
        runTo(now, row.t);
        SCOPED_TRACE(testing::Message() << "at " << row.t << " s");
        EXPECT_NEAR(panel.getPosition().x, row.x, 1e-3f);
        EXPECT_NEAR(panel.getPosition().y, 25.0f, 1e-3f) << "no pos_y curve: the loaded y and the offset";
        EXPECT_NEAR(panel.getScale().x, row.scale, 1e-3f);
        EXPECT_NEAR(panel.getAlpha(), row.alpha, 1e-3f);
        EXPECT_EQ(panel.isVisible(), row.visible);
    }
}

TEST_F(EffectControlsTest, APanelWithoutCurvesKeepsItsLoadedLookAndOnlyShowsAndHides)
{
    // A curve folder is named but no curve file, so there is nothing to follow and the loaded
    // values must stay.
    iUIni* ini = addIni(u"Config/fx.ini", u"[PANEL]\r\ncurve_folder = intro\r\nposition = 10, 20\r\n"
                                          u"scale = 2, 2\r\nalpha = 128\r\ntime_out = 1\r\n");
    cPanelFX panel(nullptr);
    panel.loadUIni(ini, u"PANEL");
    // Taken after loading and not written as numbers, so the test asks only that nothing changes
    // later.
    const Vector2 position = panel.getPosition();
    const Vector2 scale = panel.getScale();
    const float alpha = panel.getAlpha();
    float now = 0.0f;
    runTo(now, 0.75f);
    EXPECT_TRUE(panel.isVisible());
    runTo(now, 1.0f);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.getPosition(), position);
    EXPECT_EQ(panel.getScale(), scale);
    EXPECT_EQ(panel.getAlpha(), alpha);
}

// Four frames of 0.25 s make a cycle of one second. The text has no section header, so it must be
// inserted right after one.
const std::u16string SHEET = u"texture = Game/sheet.png\r\nanim_frame_size = 16, 16\r\nanim_frame_count = 4\r\n"
                             u"anim_frame_delay = 0.25\r\n";

TEST_F(EffectControlsTest, ADelayedPicturePlaysItsSheetOnceAfterTheDelayAndStaysOnTheLastFrame)
{
    iUIni* ini = addIni(u"Config/fx.ini", u"[ARROW]\r\n" + SHEET + u"anim_delay = 2\r\nanim_loops = 0\r\n");
    cPictureFX fx(nullptr);
    fx.loadUIni(ini, u"ARROW");
    // The delay alone selects this mode, and the picture is already visible while it waits.
    EXPECT_EQ(fx.getMode(), cPictureFX::MODE_DELAYED);
    EXPECT_TRUE(fx.isVisible());
    UI::cPicture* picture = fx.getPicture();
    struct sRow
    {
        float t;
        float position;
    };
    // Still for 2 s, then one cycle of 1 s; the next roll would pass the
    // end, so the picture stays on the last frame it reached.
    const sRow rows[] = {{1.75f, 0.0f}, {2.0f, 0.25f}, {2.5f, 0.75f}, {3.0f, 1.0f}, {5.5f, 1.0f}, {8.0f, 1.0f}};
    float now = 0.0f;
    for (const sRow& row : rows) {
        runTo(now, row.t);
        // The step that reaches 2 s already rolls a quarter, hence 0.25 at that moment. The cycle
        // is full at 2.75 s, so the row at 3 s already checks that it holds.
        EXPECT_NEAR(picture->getAnimPosition(0), row.position, 1e-4f) << "at " << row.t << " s";
    }
    // Position 1.0 on a four-frame sheet is reported as 4 and does not wrap to 0.
    EXPECT_EQ(picture->getAnimFrame(0), 4u);
    EXPECT_FALSE(fx.isRolling());
}

TEST_F(EffectControlsTest, APictureCurveWinsOverTheDelayAndIsReadFromMinusOneSecondWithoutIt)
{
    // All three sections use the same sheet and differ only in delay and curve name, so the modes
    // below follow from those two keys alone.
    iUIni* ini = addIni(u"Config/fx.ini", u"[COMMON]\r\ncurve = Config/Curves/fx.crv\r\n"
                                          u"[DELAYED]\r\n" + SHEET + u"anim_delay = 2\r\nanim_curve = frames\r\n"
                                          u"[PLAIN]\r\n" + SHEET + u"anim_curve = frames\r\n"
                                          u"[MISSING]\r\n" + SHEET + u"anim_curve = nothing\r\n");
    cPictureFX delayed(nullptr), plain(nullptr), missing(nullptr);
    delayed.loadUIni(ini, u"DELAYED");
    plain.loadUIni(ini, u"PLAIN");
    missing.loadUIni(ini, u"MISSING");
    // Both a delay and a curve are given here, and the curve decides the mode.
    EXPECT_EQ(delayed.getMode(), cPictureFX::MODE_CURVE);
    EXPECT_EQ(plain.getMode(), cPictureFX::MODE_CURVE);
    // No curve to follow: the sheet keeps rolling.
    EXPECT_EQ(missing.getMode(), cPictureFX::MODE_CONTINUOUS);
    float now = 0.0f;
    runTo(now, 2.0f);
    // The curve rises by 0.25 per second, left of 0 it stays at 0.
    EXPECT_NEAR(delayed.getPicture()->getAnimPosition(0), 0.5f, 1e-4f);
    // Without a delay the curve time starts at -1, so after 2 s it is 1 and the position 0.25. The
    // delayed picture is read at 2 and gives 0.5.
    EXPECT_NEAR(plain.getPicture()->getAnimPosition(0), 0.25f, 1e-4f);
    // Two seconds at one cycle per second. The position counts whole cycles and is not cut back to
    // the range 0 to 1.
    EXPECT_NEAR(missing.getPicture()->getAnimPosition(0), 2.0f, 1e-4f);
}

TEST_F(EffectControlsTest, ALoopedFlightStartsAgainAndAnUnloopedOneStaysAtItsEnd)
{
    // The flight adds 0 to 100 to the loaded x of 10 within one second, so its path runs from 10
    // to 110.
    iUIni* ini = addIni(u"Config/fx.ini", u"[COMMON]\r\ncurve = Config/Curves/fx.crv\r\n"
                                          u"[LOOPED]\r\nposition = 10, 0\r\ncurve_folder = fly\r\nlooped = 1\r\n"
                                          u"[ONCE]\r\nposition = 10, 0\r\ncurve_folder = fly\r\n");
    cPictureFX looped(nullptr), once(nullptr);
    looped.loadUIni(ini, u"LOOPED");
    once.loadUIni(ini, u"ONCE");
    // There is no sheet in these sections, so nothing animates frames although the control itself
    // flies.
    EXPECT_EQ(looped.getMode(), cPictureFX::MODE_NONE);
    float now = 0.0f;
    runTo(now, 0.5f);
    EXPECT_NEAR(looped.getPosition().x, 60.0f, 1e-3f);
    EXPECT_NEAR(once.getPosition().x, 60.0f, 1e-3f);
    // Three more seconds: the looped flight starts over at least twice and
    // stays on its path; the other one stops at its end.
    int restarts = 0;
    float previous = looped.getPosition().x;
    while (now < 3.5f) {
        // The target is passed by value and computed before the call, so it stays put while now
        // grows.
        runTo(now, now + 0.25f);
        const float x = looped.getPosition().x;
        // The curve only rises, so x can drop only when the flight begins again. The comparison
        // adds 1 in that case.
        restarts += x < previous;
        EXPECT_GE(x, 10.0f);
        EXPECT_LE(x, 110.0f);
        previous = x;
    }
    // A lower bound, which leaves open in which frame a restart falls.
    EXPECT_GE(restarts, 2);
    EXPECT_NEAR(once.getPosition().x, 110.0f, 1e-3f);
}

// Inherits the curves, the sheet and runTo, and adds what a text needs before it can load.
class TextFXTest : public EffectControlsTest
{
protected:
    void SetUp() override
    {
        EffectControlsTest::SetUp();
        addTestFont();
        addTexture(u"Cutscenes/icon.png", 8, 8);
        // cTextFX finds this file by its own constant, so the test sections need not name a font.
        addIni(cTextFX::STYLE_FILE, u"[TEXT]\r\nfont_regular = fonts/test.tkf\r\ntexture_regular = fonts/test.png\r\n");
    }
};

TEST_F(TextFXTest, ATextFadesInToItsStartTimeStaysAndFadesOutAfterItsEndTime)
{
    iUIni* ini = addIni(u"Cutscenes/stage.ini", u"[TEXT_1]\r\nicon = Cutscenes/icon.png\r\n"
                                                u"showing_time = 1\r\nhiding_time = 0.5\r\n"
                                                u"start_time = 3\r\nend_time = 6\r\n");
    cTextFX text(nullptr);
    EXPECT_FALSE(text.isVisible());
    text.loadUIni(ini, u"TEXT_1");
    // In the ini, start_time is when the text is fully shown. The getter returns the start of the
    // fade, 3 - 1 = 2.
    EXPECT_FLOAT_EQ(text.getStartTime(), 2.0f);
    struct sRow
    {
        float t;
        float alpha;
        int state;
        bool visible;
    };
    // A state begins in the frame that reaches its time. While waiting, the text counts as visible
    // with alpha 0, and only the finished state hides it. The fade-out starts at 6 s and lasts 0.5
    // s, so it is half done at 6.25 s.
    const sRow rows[] = {
        {1.75f, 0.0f, cTextFX::WAITING, true}, {2.0f, 0.0f, cTextFX::FADING_IN, true},
        {2.5f, 0.5f, cTextFX::FADING_IN, true}, {3.0f, 1.0f, cTextFX::SHOWN, true},
        {5.75f, 1.0f, cTextFX::SHOWN, true},    {6.0f, 1.0f, cTextFX::FADING_OUT, true},
        {6.25f, 0.5f, cTextFX::FADING_OUT, true}, {6.5f, 0.0f, cTextFX::FINISHED, false},
        {8.0f, 0.0f, cTextFX::FINISHED, false},
    };
    float now = 0.0f;
    for (const sRow& row : rows) {
        runTo(now, row.t);
        SCOPED_TRACE(testing::Message() << "at " << row.t << " s");
        EXPECT_NEAR(text.getAlpha(), row.alpha, 1e-4f);
        EXPECT_EQ(text.getState(), row.state);
        EXPECT_EQ(text.isVisible(), row.visible);
        // The icon fades with the text.
        EXPECT_NEAR(text.getIcon()->getParentColor().a, row.alpha, 1e-4f);
    }
}

TEST_F(TextFXTest, WithoutAFadeInTheTextIsWholeFromTheFirstFrameAtItsStart)
{
    // A fade of zero length must not be divided by. The text goes from 0 straight to 1, skipping
    // the fading state.
    iUIni* ini = addIni(u"Cutscenes/stage.ini", u"[TEXT_1]\r\nshowing_time = 0\r\n"
                                                u"hiding_time = 1\r\nstart_time = 1\r\nend_time = 2\r\n");
    cTextFX text(nullptr);
    text.loadUIni(ini, u"TEXT_1");
    float now = 0.0f;
    runTo(now, 0.75f);
    EXPECT_EQ(text.getAlpha(), 0.0f);
    runTo(now, 1.0f);
    EXPECT_EQ(text.getAlpha(), 1.0f);
    EXPECT_EQ(text.getState(), cTextFX::SHOWN);
    // The fade-out still applies: it begins at 2 s and takes one second, so half is left at 2.5 s.
    runTo(now, 2.5f);
    EXPECT_NEAR(text.getAlpha(), 0.5f, 1e-4f);
}
} // namespace
