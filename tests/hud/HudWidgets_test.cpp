// The smaller pieces of the level's interface on the shipped data: the
// time formats, the skill bar, the trophy notices, the sun dial and the
// popup hint.

#include "hud/HudStage.h"
#include "hud/NotifyPanel.h"
#include "hud/PopupHint.h"
#include "hud/RatingProgress.h"
#include "hud/SunPanel.h"
#include "hud/TimeFormat.h"
#include "progression/SkillManager.h"
#include "resources/BezierFunction.h"
#include "shell/ObjectTypes.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/ProgressBar.h"
#include "ui/Text.h"
#include "world/Overlay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Hud::HudStage;

// The short form drops the minutes while there are none, so 45 gives "45" but 75 gives "1:15"; the
// long form keeps them, "0:45". Minutes never roll over into hours (3600 is "60:00"), and a
// negative time counts as zero.
TEST(TimeFormat, MinutesAndTwoDigitSeconds)
{
    const struct
    {
        int seconds;
        bool shortForm;
        const char16_t* text;
    } cases[] = {{45, true, u"45"},    {75, true, u"1:15"},  {0, true, u"00"},       {61, true, u"1:01"},
                 {45, false, u"0:45"}, {185, false, u"3:05"}, {3600, false, u"60:00"}, {-5, true, u"00"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utils::formatTime(c.seconds, c.shortForm), c.text) << c.seconds << (c.shortForm ? " short" : "");
    EXPECT_EQ(Utils::toWStringZeroPadded(7, 3), u"007");
    // The width is a minimum: a longer number keeps all its digits. A minus sign counts towards
    // it, so -7 at width 3 has room for one zero only.
    EXPECT_EQ(Utils::toWStringZeroPadded(1234, 2), u"1234");
    EXPECT_EQ(Utils::toWStringZeroPadded(-7, 3), u"-07");
}

class RatingTest : public HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        progress->setLevel(9); // all four skills offered
        tasks->getCurrentTask();
        // No helper works on the field: the helper skills stay shut.
        host.StrictFieldHost::on.getObject = [](int32_t type, int32_t) -> iGMTerrainObject* {
            EXPECT_EQ(type, OBJECT_TYPE_HELPER);
            return nullptr;
        };
        // The bar is handed only the root, yet its texts and buttons follow this manager's fields,
        // so the manager is made first and outlives the bar.
        skills = std::make_unique<cSkillManager>();
        bar = std::make_unique<cGMRatingProgress>(root.get());
        bar->show();
        bar->enable();
        bar->activate();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the bar goes before the skills it shows, and both before the
        // stage that owns the root.
        bar.reset();
        skills.reset();
        HudStage::TearDown();
    }
    std::unique_ptr<cSkillManager> skills;
    std::unique_ptr<cGMRatingProgress> bar;
};

TEST_F(RatingTest, BarEasesToItsTargetBothWays)
{
    // Speed is fill per second. Half a second at 0.5 gives 0.25; a whole second more would reach
    // 0.75 but stops at 0.5; then 0.4 s downwards takes off 0.2 and leaves 0.3.
    ASSERT_FLOAT_EQ(bar->getSpeed(), 0.5f);
    bar->setTargetFill(0.5f);
    play(0.5f);
    EXPECT_FLOAT_EQ(bar->getShownFill(), 0.25f);
    play(1.0f);
    EXPECT_FLOAT_EQ(bar->getShownFill(), 0.5f); // never past the target
    bar->setTargetFill(0.1f);
    play(0.4f);
    EXPECT_FLOAT_EQ(bar->getShownFill(), 0.3f);
    EXPECT_FLOAT_EQ(bar->getBar()->getProgress(), 0.3f);
}

TEST_F(RatingTest, SkillButtonsAndTimes)
{
    skills->points = 0.0f;
    // Fractions are cut off, not rounded: 0.9 s reads "00" and 61.5 s reads "1:01". The text stays
    // visible as long as time is left, even under a second, and hides at zero, as for skill 2.
    skills->skillTime[1] = 0.9f;
    skills->skillTime[0] = 61.5f;
    bar->updateSkills();
    EXPECT_EQ(bar->getText(1)->getText(), u"00");
    EXPECT_TRUE(bar->getText(1)->isVisible());
    EXPECT_EQ(bar->getText(0)->getText(), u"1:01");
    EXPECT_FALSE(bar->getText(2)->isVisible());
    // A time no int holds shows as the longest time, never wrapped round
    // to a negative one.
    skills->skillTime[2] = 1e30f;
    bar->updateSkills();
    // 2147483520 is 2^31 - 128, the largest float that still fits an int. The int maximum itself
    // would round up to 2^31 as a float and overflow when converted back.
    EXPECT_EQ(bar->getText(2)->getText(), Utils::formatTime(2147483520, true));
    EXPECT_EQ(bar->getText(2)->getText().find(u'-'), WString::npos);
    // No update runs between this and the loop, so the buttons are checked as the last
    // updateSkills left them, with no points to spend.
    skills->skillTime[2] = 0.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(bar->getButton(i)->isEnabled()) << i;

    // Space does nothing while the first skill cannot start.
    skills->skillTime[0] = 0.0f;
    bar->updateSkills();
    bar->onSpaceKey();
    EXPECT_EQ(skills->skillTime[0], 0.0f);

    // With the points it can: Space starts it as its button would, with
    // its effect.
    int effects = 0;
    host.StrictEffects::on.startSkillEffect = [&](bool, unsigned) { ++effects; };
    // Exactly the needed points are enough. The start uses them up, leaving zero, and sets the
    // skill's time to its full delay.
    skills->points = skills->need[0];
    bar->updateSkills();
    ASSERT_TRUE(bar->getButton(0)->isEnabled());
    bar->onSpaceKey();
    EXPECT_FLOAT_EQ(skills->skillTime[0], skills->delay[0]);
    EXPECT_FLOAT_EQ(skills->points, 0.0f);
    EXPECT_EQ(effects, 1);
}

class NoticeTest : public HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        panel = std::make_unique<cGMNotifyPanel>(root.get());
    }
    void TearDown() override
    {
        panel.reset();
        HudStage::TearDown();
    }
    std::unique_ptr<cGMNotifyPanel> panel;
};

// Queueing shows nothing by itself: the first frame played takes the front notice out, leaving two
// waiting. The same trophy queued twice is shown twice, not merged.
TEST_F(NoticeTest, NoticesFollowOneAnother)
{
    panel->queueNotice({TROPHY_HAMSTER, u"Hamster", u"Fed the hamster", true});
    panel->queueNotice({TROPHY_MONEY_SAVER, u"Saver", u"Half way", false});
    panel->queueNotice({TROPHY_HAMSTER, u"Again", u"Third", true});
    EXPECT_FALSE(panel->isVisible());
    play(0.05f);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getNameText()->getText(), u"Hamster");
    EXPECT_EQ(panel->getDescriptionText()->getText(), u"Fed the hamster");
    EXPECT_EQ(panel->getPicture()->getTextureName(0), u"Trophy/trophy_hamster_on.png");
    EXPECT_FLOAT_EQ(panel->getDelay(), 4.0f);
    EXPECT_EQ(panel->getQueue().size(), 2u);

    // Each stays its delay (after its appearing), then the next comes.
    std::vector<WString> names;
    float shownFor = 0.0f;
    // The limit of 600 frames of 0.05 s, 30 s in all, keeps a stuck queue from hanging the test.
    for (int frame = 0; frame < 600 && names.size() < 3; ++frame) {
        if (panel->isVisible() && panel->isReady()) {
            shownFor += 0.05f;
            // A notice is seen on many frames, so its name is recorded only when it differs from
            // the last one. Neighbouring notices therefore need different names here.
            if (names.empty() || names.back() != panel->getNameText()->getText())
                names.push_back(panel->getNameText()->getText());
        }
        play(0.05f);
    }
    EXPECT_EQ(names, (std::vector<WString>{u"Hamster", u"Saver", u"Again"}));
    EXPECT_FLOAT_EQ(panel->getDelay(), 4.0f);
    // Only frames where the panel is ready are counted, up to the third notice's first, so the sum
    // covers the full stay of the first two: over 7 s.
    EXPECT_GT(shownFor, 4.0f + 3.0f);

    panel->queueNotice({TROPHY_HAMSTER, u"Left", u"", true});
    // No frame has played since the notice was queued, so it is still waiting when the queue is
    // cleared.
    panel->clearQueue();
    EXPECT_TRUE(panel->getQueue().empty());
}

class SunTest : public HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        // The tutorial hears the night fall; no lesson runs here.
        host.StrictLessonHost::on.onEvent = Strict::returns(false);
        // No farmer walks behind the dial.
        host.StrictFieldHost::on.getObject = [](int32_t type, int32_t) -> iGMTerrainObject* {
            EXPECT_EQ(type, OBJECT_TYPE_CHARACTER);
            return nullptr;
        };
        overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
    }
    void TearDown() override
    {
        overlay.reset();
        HudStage::TearDown();
    }
    std::unique_ptr<cGMOverlay> overlay;
};

TEST_F(SunTest, DiscTurnsHalfACirclePerPhaseAndRaysFade)
{
    // Being local, the panel is destroyed before TearDown drops the overlay whose time it shows.
    cGMSunPanel sun(root.get());
    ASSERT_GT(overlay->getPhaseLength(), 0.0f);
    const float p = overlay->getTime() / overlay->getPhaseLength();
    sun.updateDial();
    // By day the disc goes from 90 to -90 degrees: a quarter of the way through, it stands at 45.
    EXPECT_NEAR(sun.getDisc()->getAngle(), 90.0f - 180.0f * p, 1e-3f);
    EXPECT_EQ(sun.getActiveRays().size(), 2u);
    for (int index : sun.getActiveRays())
        EXPECT_TRUE(sun.getRays()[size_t(index)]->isVisible());

    const iBezierFunction* night = resources->getCurve(cGMSunPanel::OVERLAY_CURVES, u"night.a");
    ASSERT_NE(night, nullptr);
    overlay->toggleNight();
    ASSERT_TRUE(overlay->isNight());
    const float q = overlay->getTime() / overlay->getPhaseLength();
    sun.updateDial();
    // By night it goes from 270 to 90 degrees. 270 is the same direction as -90, so the disc does
    // not jump at either change of phase.
    EXPECT_NEAR(sun.getDisc()->getAngle(), 90.0f - (180.0f * q - 180.0f), 1e-3f);
    // The phase's fraction is stretched over the curve's own length before it is read. A curve
    // value of 0 means full strength, 75 half and 150 none.
    EXPECT_NEAR(sun.getFade(), (150.0f - night->getValue(night->getEnd() * q)) / 150.0f, 1e-4f);
    EXPECT_FLOAT_EQ(sun.getFlare(0)->getAlpha(), sun.getFade());

    // The flares spin on game time; the rays come and go.
    const float angle = sun.getFlare(0)->getAngleRadians();
    play(1.0f);
    EXPECT_NEAR(sun.getFlare(0)->getAngleRadians(), angle + 0.4f, 1e-4f);
    for (int frame = 0; frame < 100; ++frame)
        play(0.1f);
    EXPECT_EQ(sun.getActiveRays().size(), 2u);
}

TEST_F(SunTest, RaysStandAlongTheirSpokesAndNoneWithoutCount)
{
    files.putUTF16(cGMSunPanel::CONFIG,
                        u"[COMMON]\r\n[TIMER_SUN_MOON]\r\nposition = \"0, 0\"\r\n[SUN_FLARE_1]\r\n[SUN_FLARE_2]\r\n"
                        u"[LIGHT_RAY]\r\nspawn_points = \"0,50; 0,-50; 50,50\"\r\nrays_count = \"0\"\r\n");
    // The reload has to come before the panel is built, so that the panel reads the text put in
    // above.
    resources->reload(cGMSunPanel::CONFIG);
    cGMSunPanel sun(root.get());
    // One ray is built for each spawn point even with a count of zero; the count governs how many
    // are active.
    ASSERT_EQ(sun.getRays().size(), 3u);
    // The angle is the direction from the centre to the spawn point: (0,50) gives pi/2, (0,-50)
    // gives -pi/2 and (50,50) gives pi/4.
    EXPECT_NEAR(sun.getRays()[0]->getAngleRadians(), 1.5707963f, 1e-5f);
    EXPECT_NEAR(sun.getRays()[1]->getAngleRadians(), -1.5707963f, 1e-5f);
    EXPECT_NEAR(sun.getRays()[2]->getAngleRadians(), 0.7853982f, 1e-5f);
    play(0.1f);
    EXPECT_TRUE(sun.getActiveRays().empty());
    for (const UI::cPicture* ray : sun.getRays())
        EXPECT_FALSE(ray->isVisible());
}

TEST_F(HudStage, PopupHintOpensAfterAFullRestOnly)
{
    iUIni* ini = addIni(u"Config/test_hint.ini", u"[HINT]\r\nposition = \"200, 200\"\r\nsize = \"40, 40\"\r\ntext = \"popup_egg\"\r\n"
                                                u"[SILENT]\r\nposition = \"400, 200\"\r\nsize = \"40, 40\"\r\n");
    cPopupHint hint(root.get());
    hint.loadUIni(ini, u"HINT");
    cPopupHint silent(root.get());
    silent.loadUIni(ini, u"SILENT");
    const float delay = hint.getHintDelay();
    ASSERT_GT(delay, 0.2f);

    moveFrame(200, 200);
    play(delay * 0.6f);
    moveFrame(300, 300); // away before the delay: it starts again
    play(0.05f);
    moveFrame(200, 200);
    // The two rests add up to 1.2 delays, so a hint that kept its count while the mouse was away
    // would already be open.
    play(delay * 0.6f);
    EXPECT_FALSE(hint.isCloudShown());
    EXPECT_TRUE(playUntil(0.05f, 40, [&] { return hint.isCloudShown(); }));
    moveFrame(300, 300);
    EXPECT_TRUE(playUntil(0.05f, 40, [&] { return !hint.isCloudShown(); }));

    // A hint without a text never opens.
    moveFrame(400, 200);
    // These 40 frames make 2 s, the same span the hint with a text was given to open in.
    for (int frame = 0; frame < 40; ++frame)
        play(0.05f);
    EXPECT_FALSE(silent.isCloudShown());
}
} // namespace
