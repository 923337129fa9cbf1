// Day and night: the overlay's clock runs its phase's curves to their end
// and turns to the other phase; thieves come only early in the night; a
// level without nights stands still; lights follow the overlay's clock.

#include "core/Exception.h"
#include "support/RaisedMessage.h"
#include "support/ShellStage.h"
#include "support/StrictLessonHost.h"
#include "support/StrictProgressHost.h"
#include "world/TutorialEvent.h"
#include "world/Flashlight.h"
#include "world/Overlay.h"
#include "ui/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
class OverlayTest : public Fixtures::ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        // A day of 10 s that darkens, a night of 4 s; the light is off by day
        // and warm at night.
        addCurves(u"Config/Curves/sky.crv", {{"day.r", {{0, 0}, {10, 100}}},
                                              {"day.g", {{0, 50}, {10, 50}}},
                                              {"day.b", {{0, 0}, {6, 60}}},
                                              {"day.a", {{0, 255}, {10, 155}}},
                                              {"night.r", {{0, 100}, {4, 0}}},
                                              {"night.g", {{0, 20}, {4, 20}}},
                                              {"night.b", {{0, 90}, {4, 90}}},
                                              {"night.a", {{0, 155}, {4, 255}}},
                                              {"lamp_day.r", {{0, 0}, {1, 0}}},
                                              {"lamp_day.g", {{0, 0}, {1, 0}}},
                                              {"lamp_day.b", {{0, 0}, {1, 0}}},
                                              {"lamp_day.a", {{0, 255}, {1, 255}}},
                                              {"lamp_night.r", {{0, 200}, {1, 200}}},
                                              {"lamp_night.g", {{0, 180}, {1, 180}}},
                                              {"lamp_night.b", {{0, 120}, {1, 120}}},
                                              {"lamp_night.a", {{0, 255}, {1, 255}}}});
        addIni(u"Config/Game/Terrain/flashlight.ini",
               u"[COMMON]\r\ncurve = Config/Curves/sky.crv\r\n[STATE_1]\r\nfolder = lamp_day\r\n"
               u"[STATE_2]\r\nfolder = lamp_night\r\n");
        time.tickGame = 1.0f;
        trophies.on.onNightStarted = [this] { nights.push_back(true); };
        trophies.on.onNightEnded = [this] { nights.push_back(false); };
        lesson.on.onEvent = [this](int32_t event, iGMTerrainObject*) {
            lessonEvents.push_back(event);
            return false;
        };
        iGMProgressTrophies::install(&trophies);
        iGMLessonHost::install(&lesson);
    }
    void TearDown() override
    {
        light.reset();
        overlay.reset();
        iGMLessonHost::install(nullptr);
        iGMProgressTrophies::install(nullptr);
        ShellStage::TearDown();
    }

    cGMOverlay& make(const std::u16string& common, const std::u16string& nightFolder = u"night")
    {
        overlay.reset();
        resources->release(u"Config/Game/Terrain/overlay.ini");
        files.remove(u"Config/Game/Terrain/overlay.ini");
        addIni(u"Config/Game/Terrain/overlay.ini",
               u"[COMMON]\r\n" + common + u"[DAY]\r\ncurve = Config/Curves/sky.crv\r\nfolder = day\r\n"
                                            u"[NIGHT]\r\ncurve = Config/Curves/sky.crv\r\nfolder = " +
                   nightFolder + u"\r\n");
        overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
        return *overlay;
    }

    static int byte(float channel) { return int(channel * 255.0f + 0.5f); }

    size_t warnings(const std::string& part) const
    {
        size_t n = 0;
        for (const auto& [level, text] : logs.log.lines)
            n += level == LOG_WARNING && text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<cGMOverlay> overlay;
    std::unique_ptr<cGMFlashlight> light;
    StrictProgressTrophies trophies;
    StrictLessonHost lesson;
    std::vector<bool> nights;
    std::vector<int32_t> lessonEvents;
};
} // namespace

TEST_F(OverlayTest, ThePhasesTakeTurnsWhenAllTheirCurvesHaveRunOut)
{
    cGMOverlay& o = make(u"");
    o.setNightLevel(true);
    EXPECT_EQ(o.getPhase(), cGMOverlay::PHASE_DAY);
    EXPECT_FLOAT_EQ(o.getPhaseLength(), 10.0f);
    for (int second = 1; second <= 10; ++second) {
        o.process();
        EXPECT_FLOAT_EQ(o.getTime(), float(second));
    }
    // A time exactly at the end still evaluates the curves and the day goes
    // on; the next frame ends it.
    EXPECT_EQ(o.getPhase(), cGMOverlay::PHASE_DAY);
    EXPECT_EQ(byte(o.getColor().r), 100);
    EXPECT_EQ(byte(o.getColor().a), 155);
    o.process();
    EXPECT_EQ(o.getPhase(), cGMOverlay::PHASE_NIGHT);
    EXPECT_FLOAT_EQ(o.getTime(), 0.0f);
    EXPECT_FLOAT_EQ(o.getPhaseLength(), 4.0f);
    EXPECT_TRUE(o.areCurvesLoaded());
    // The blue curve of the day ended early and held its end value while
    // the others ran on.
    o.process();
    EXPECT_EQ(byte(o.getColor().r), 75);
    EXPECT_EQ(byte(o.getColor().b), 90);
    for (int i = 0; i < 4; ++i)
        o.process();
    EXPECT_EQ(o.getPhase(), cGMOverlay::PHASE_DAY);

    // The trophies heard the night fall and end, the tutorial its fall.
    EXPECT_EQ(nights, (std::vector<bool>{true, false}));
    EXPECT_EQ(lessonEvents, std::vector<int32_t>{EVENT_C_NIGHT});

    // The debug key's switch works at any time.
    o.toggleNight();
    EXPECT_TRUE(o.isNight());
    EXPECT_EQ(nights.back(), true);
    EXPECT_FLOAT_EQ(o.getTime(), 0.0f);
    EXPECT_EQ(Fixtures::raisedMessage([] { cGMOverlay second(nullptr, cGMOverlay::CONFIG_FILE); }),
              "Object already exists.");
}

TEST_F(OverlayTest, ADayOnlyLevelStandsStillWhereItStarts)
{
    cGMOverlay& o = make(u"start_coeff = 0.5\r\n");
    EXPECT_FLOAT_EQ(o.getTime(), 5.0f);
    for (int i = 0; i < 50; ++i)
        o.process();
    EXPECT_EQ(o.getPhase(), cGMOverlay::PHASE_DAY);
    EXPECT_FLOAT_EQ(o.getTime(), 5.0f);
    EXPECT_EQ(byte(o.getColor().r), 50);
    EXPECT_EQ(byte(o.getColor().b), 50);
    EXPECT_FALSE(o.isThiefTime());
}

// A curve that stands still keeps one colour on every frame: its value is a
// whole step, not a hair below it on some frames (each change of the tint
// redraws the whole field).
TEST_F(OverlayTest, ACurveThatStandsStillGivesOneColourOnEveryFrame)
{
    addCurves(u"Config/Curves/still.crv", {{"day.r", {{0, 0}, {200, 0}, {240, 60}}},
                                           {"day.g", {{0, 0}, {200, 0}, {240, 45}}},
                                           {"day.b", {{0, 0}, {200, 0}, {240, 70}}},
                                           {"day.a", {{0, 255}, {200, 255}, {240, 110}}}});
    addIni(u"Config/Game/Terrain/overlay.ini",
           u"[COMMON]\r\n[DAY]\r\ncurve = Config/Curves/still.crv\r\nfolder = day\r\n"
           u"[NIGHT]\r\ncurve = Config/Curves/still.crv\r\nfolder = day\r\n");
    overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
    overlay->setNightLevel(true);
    time.tickGame = 1.0f / 60.0f;
    std::set<uint32_t> colours;
    while (overlay->getTime() < 199.0f) {
        overlay->process();
        colours.insert(overlay->getColor().getDXColor());
    }
    EXPECT_EQ(colours, std::set<uint32_t>{0xFF000000u});
}

// A start stored while the day before was in its night, on a level without
// nights: the day begins, and stands still there.
TEST_F(OverlayTest, ADayOnlyLevelRestoredAtNightBeginsInTheDay)
{
    cGMOverlay& o = make(u"");
    o.restore(cGMOverlay::PHASE_NIGHT, 2.5f);
    o.setNightLevel(false);
    EXPECT_FALSE(o.isNight());
    EXPECT_FLOAT_EQ(o.getTime(), 0.0f);
    for (int i = 0; i < 20; ++i)
        o.process();
    EXPECT_FALSE(o.isNight());
    // A level with nights keeps the night it was stored in.
    o.restore(cGMOverlay::PHASE_NIGHT, 2.5f);
    o.setNightLevel(true);
    EXPECT_TRUE(o.isNight());
    EXPECT_FLOAT_EQ(o.getTime(), 2.5f);
}

TEST_F(OverlayTest, ThievesComeOnlyInTheirShareOfTheNight)
{
    const struct
    {
        const char16_t* common;
        float time;
        bool thieves;
    } cases[] = {
        {u"", 0.0f, true}, {u"", 4.0f, true},
        {u"thief_coeff = 0.25\r\n", 0.5f, true}, {u"thief_coeff = 0.25\r\n", 1.0f, true},
        {u"thief_coeff = 0.25\r\n", 1.5f, false}, {u"thief_coeff = 0\r\n", 0.0f, true},
        {u"thief_coeff = 0\r\n", 0.1f, false},
    };
    for (const auto& c : cases) {
        cGMOverlay& o = make(c.common);
        EXPECT_FALSE(o.isThiefTime());
        o.toggleNight();
        o.setTime(c.time);
        EXPECT_EQ(o.isThiefTime(), c.thieves) << toUTF8(c.common) << " at " << c.time;
    }
}

TEST_F(OverlayTest, AMissingCurveIsAConstantReportedOnce)
{
    cGMOverlay& o = make(u"", u"nowhere");
    o.setNightLevel(true);
    o.setTime(10.5f);
    o.process();
    ASSERT_TRUE(o.isNight());
    EXPECT_FLOAT_EQ(o.getPhaseLength(), 0.0f);
    // A night without curves leaves the picture as it is under the
    // brightening blend, and never ends by itself.
    for (int i = 0; i < 20; ++i)
        o.process();
    EXPECT_TRUE(o.isNight());
    EXPECT_EQ(o.getColor(), Color(0, 0, 0, 1));
    EXPECT_TRUE(o.isThiefTime());
    o.toggleNight();
    o.toggleNight();
    EXPECT_EQ(warnings("no curve \"nowhere.a\""), 1u);
    EXPECT_EQ(warnings("cGMOverlay"), 4u);
}

TEST_F(OverlayTest, TheLightChangesColourInTheFrameTheNightBegins)
{
    cGMOverlay& o = make(u"");
    o.setNightLevel(true);
    light = std::make_unique<cGMFlashlight>(nullptr, cGMFlashlight::CURSOR_FILE);
    EXPECT_TRUE(light->getRenderFlag(iGraphics::RF_OVERLAY));
    o.setTime(10.5f);
    light->process();
    EXPECT_EQ(light->getColor(), Color(0, 0, 0, 1));
    // The light runs before the overlay in this frame; by the time it is
    // drawn it shows the night.
    o.process();
    ASSERT_TRUE(o.isNight());
    light->updateParams();
    EXPECT_EQ(byte(light->getColor().r), 200);
    EXPECT_EQ(byte(light->getColor().b), 120);
    // Past its curves' end the light keeps their end.
    o.setTime(3.0f);
    light->process();
    EXPECT_EQ(byte(light->getColor().g), 180);
}

// A worker (or a stall, a star) carries its light pinned; lifted to be
// placed it turns translucent, and its light must not: under the brightening
// blend a light at half alpha darkens the farm round it.
TEST_F(OverlayTest, ALightKeepsItsColourWhenWhatCarriesItFades)
{
    make(u"");
    UI::cPanel carrier(nullptr);
    light = std::make_unique<cGMFlashlight>(nullptr, cGMFlashlight::CURSOR_FILE);
    carrier.pinChild(light.get(), false);
    light->process();
    const Color own = light->getColor();
    for (float alpha : {0.5f, 0.0f}) {
        carrier.setAlpha(alpha);
        EXPECT_EQ(light->getCombinedColor(), own) << alpha;
    }
    carrier.setColor(Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(light->getCombinedColor(), own);
    carrier.unpinChild(light.get(), true);
    light.reset();
}

TEST_F(OverlayTest, ASavedClockComesBack)
{
    cGMOverlay& o = make(u"start_coeff = 0.5\r\n");
    o.setNightLevel(true);
    o.restore(cGMOverlay::PHASE_NIGHT, 2.5f);
    EXPECT_TRUE(o.isNight());
    EXPECT_FLOAT_EQ(o.getTime(), 2.5f);
    EXPECT_FLOAT_EQ(o.getPhaseLength(), 4.0f);
    // The colour is that of the night's start until the next frame.
    EXPECT_EQ(byte(o.getColor().r), 75);
    o.restore(7, 1.0f);
    EXPECT_FALSE(o.isNight());
}
