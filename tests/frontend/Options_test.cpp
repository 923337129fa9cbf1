/*
 * Drives the options window with simulated clicks and checks what each control does to the stored
 * settings and volumes, at once and again after OK or Cancel. The fixture writes a small layout,
 * seeds the settings and volumes and then builds the window; a test opens it, presses controls,
 * closes it with a button and reads the stored values back. The controls follow different rules:
 * volumes and mute act at once and Cancel reverts them, full screen is written through OK, and the
 * cursor choice acts at once and stays. One window object serves several rounds of opening and
 * closing in a test, so what one round leaves behind is the start of the next.
 */
#include "frontend/Options.h"

#include "core/Settings.h"
#include "frontend/FrontStage.h"
#include "render/Graphics.h"
#include "ui/Button.h"
#include "ui/CheckButton.h"
#include "ui/Picture.h"
#include "ui/TrackBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class OptionsTest : public Fixtures::FrontStage
{
protected:
    void SetUp() override
    {
        FrontStage::SetUp();
        const std::u16string check = u"size = \"30, 30\"\n";
        // The slider runs from -100 to 100 around the bar's position, so a press at that position
        // lies halfway and gives 50. pressMiddle() depends on this symmetry.
        const std::u16string bar = u"min_slider_pos_h = \"-100, 0\"\nmax_slider_pos_h = \"100, 0\"\n"
                                   u"slider_size_h = \"20, 20\"\n";
        // The checks are 30 high and 40 apart, the sliders 20 high and 50 apart, so a click aimed
        // at one does not land on its neighbour. Keep such gaps when adding controls.
        ini(cOptions::CONFIG, u"[COMMON]\nalign_hor = \"CENTER\"\nalign_ver = \"CENTER\"\n[HEADER]\n[FADE]\n" +
                                  button(u"BUTTON_OK", u"-150, 200") + button(u"BUTTON_CANCEL", u"150, 200") +
                                  button(u"BUTTON_CREDITS", u"0, 200") + u"[CHECKUTTON_FULLSCREEN]\nposition = \"100, 40\"\n" +
                                  check + u"[CHECKUTTON_MUTE]\nposition = \"100, 80\"\n" + check +
                                  u"[CHECKBUTTON_CURSOR]\nposition = \"100, 120\"\n" + check +
                                  u"[TRACKBAR_MUSIC]\nposition = \"0, -150\"\n" + bar +
                                  u"[TRACKBAR_SOUND]\nposition = \"0, -100\"\n" + bar +
                                  u"[TRACKBAR_AMBIENT]\nposition = \"0, -50\"\n" + bar);
        set(u"Graphics", u"fullscreen", u"0");
        set(u"Sound", u"mute", u"0");
        set(u"Input", u"hardware_cursor", u"1");
        // Volumes are fractions of one, while the bars count in hundredths: 0.8 is shown as 80.
        // The three values differ, so a bar tied to the wrong volume fails the first checks.
        prefs->globalRecord.musicVolume = 0.8f;
        prefs->globalRecord.soundVolume = 0.5f;
        prefs->globalRecord.ambientVolume = 0.29f;
        // Built last, so that the layout, settings and volumes are in place whenever the window
        // reads them.
        options = std::make_unique<cOptions>(nullptr);
    }
    void TearDown() override
    {
        // The window goes before the stage it was built on, the reverse of the order in SetUp.
        options.reset();
        FrontStage::TearDown();
    }

    void open()
    {
        options->appear(true);
        step(0.0f);
        // A failed ASSERT returns from open() only; the calling test carries on.
        ASSERT_TRUE(options->isEnabled());
    }
    void closeWith(UI::iButton* button)
    {
        click(button);
        // One frame of no duration is enough for the window to hide after the click.
        step(0.0f);
        EXPECT_FALSE(options->isVisible());
    }
    void set(const char16_t* section, const char16_t* key, const char16_t* value)
    {
        iSettings::getInstance()->set(section, key, value);
    }
    static WString setting(const char16_t* section, const char16_t* key)
    {
        return iSettings::getInstance()->get(section, key);
    }
    // Presses the track bar's groove at its middle: the value jumps to 50.
    void pressMiddle(UI::cTrackBar* bar)
    {
        const Vector2 at = bar->getAbsolutePosition();
        pressFrame(int(at.x), int(at.y));
        releaseFrame(int(at.x), int(at.y));
    }

    std::unique_ptr<cOptions> options;
};

TEST_F(OptionsTest, VolumesChangeAtOnceAndCancelPutsThemBack)
{
    open();
    EXPECT_EQ(options->getMusicBar()->getValue(), 80);
    EXPECT_EQ(options->getSoundBar()->getValue(), 50);
    // 0.29 x 100 is a hair below 29: the bar shows what was set, not 28.
    EXPECT_EQ(options->getAmbientBar()->getValue(), 29);

    pressMiddle(options->getMusicBar());
    EXPECT_EQ(options->getMusicBar()->getValue(), 50);
    EXPECT_FLOAT_EQ(prefs->globalRecord.musicVolume, 0.5f); // heard while the window is open
    closeWith(options->getCancelButton());
    EXPECT_FLOAT_EQ(prefs->globalRecord.musicVolume, 0.8f);

    open();
    // The bar stood at 50 when Cancel was pressed. It has to be back at 80 here, or a plain OK
    // would store the abandoned value.
    EXPECT_EQ(options->getMusicBar()->getValue(), 80);
    pressMiddle(options->getMusicBar());
    pressMiddle(options->getAmbientBar());
    closeWith(options->getOkButton());
    EXPECT_FLOAT_EQ(prefs->globalRecord.musicVolume, 0.5f);
    // The sound bar was not pressed: this is still the 0.5 from SetUp, written back unchanged by
    // OK.
    EXPECT_FLOAT_EQ(prefs->globalRecord.soundVolume, 0.5f);
    EXPECT_FLOAT_EQ(prefs->globalRecord.ambientVolume, 0.5f);

    // OK and reopening, again and again, never wears a volume down.
    prefs->globalRecord.soundVolume = 0.29f;
    // Several rounds, because a rounding loss could add up: 0.29 cut down to 28 would be stored as
    // 0.28 and start the next round from there.
    for (int i = 0; i < 3; ++i) {
        open();
        closeWith(options->getOkButton());
    }
    EXPECT_FLOAT_EQ(prefs->globalRecord.soundVolume, 0.29f);
}

TEST_F(OptionsTest, MuteIsWrittenWhenClickedAndCancelWritesItBack)
{
    open();
    click(options->getMuteCheck());
    EXPECT_TRUE(options->getMuteCheck()->isChecked());
    EXPECT_EQ(setting(u"Sound", u"mute"), WString(u"1"));
    closeWith(options->getCancelButton());
    EXPECT_EQ(setting(u"Sound", u"mute"), WString(u"0"));
    EXPECT_FALSE(options->getMuteCheck()->isChecked());

    open();
    click(options->getMuteCheck());
    closeWith(options->getOkButton());
    EXPECT_EQ(setting(u"Sound", u"mute"), WString(u"1"));
    open();
    EXPECT_TRUE(options->getMuteCheck()->isChecked());
}

TEST_F(OptionsTest, FullScreenChangesOnlyThroughOkAndOnlyWhenItDiffers)
{
    iGraphics* graphics = iGraphics::getInstance();
    // The graphics object is shared, so a reset left pending elsewhere would spoil the checks
    // below.
    graphics->setResetPending(false);
    open();
    if (!graphics->canUseWindowed()) {
        // No window to go back to: the check is not offered.
        EXPECT_FALSE(options->getFullscreenCheck()->isVisible());
        return;
    }
    ASSERT_TRUE(options->getFullscreenCheck()->isVisible());
    closeWith(options->getOkButton());
    EXPECT_FALSE(graphics->isResetPending()); // unchanged: no device reset

    open();
    click(options->getFullscreenCheck());
    // Unlike mute, the click leaves the setting alone until OK.
    EXPECT_EQ(setting(u"Graphics", u"fullscreen"), WString(u"0"));
    closeWith(options->getCancelButton());
    EXPECT_EQ(setting(u"Graphics", u"fullscreen"), WString(u"0"));
    EXPECT_FALSE(graphics->isResetPending());

    open();
    // The cancelled tick must be gone. If it stayed, the next click would clear it and OK would
    // find nothing to change.
    EXPECT_FALSE(options->getFullscreenCheck()->isChecked());
    click(options->getFullscreenCheck());
    closeWith(options->getOkButton());
    EXPECT_EQ(setting(u"Graphics", u"fullscreen"), WString(u"1"));
    EXPECT_TRUE(graphics->isResetPending());

    // Alt+Enter elsewhere: the open window follows the setting.
    open();
    set(u"Graphics", u"fullscreen", u"0");
    options->syncFullscreen();
    EXPECT_FALSE(options->isFullscreenChecked());
}

TEST_F(OptionsTest, TheCursorSwitchesAtOnceAndSurvivesCancel)
{
    open();
    // Checked means the game's own (software) cursor.
    EXPECT_FALSE(options->getCursorCheck()->isChecked());
    // The check is the inverse of the setting: ticking it turns hardware_cursor from 1 to 0.
    click(options->getCursorCheck());
    EXPECT_EQ(setting(u"Input", u"hardware_cursor"), WString(u"0"));
    EXPECT_TRUE(options->isVisible()); // the window stays open
    closeWith(options->getCancelButton());
    EXPECT_EQ(setting(u"Input", u"hardware_cursor"), WString(u"0"));
    open();
    EXPECT_TRUE(options->getCursorCheck()->isChecked());
}
} // namespace
