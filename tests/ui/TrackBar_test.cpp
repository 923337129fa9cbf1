// Track bars: the value from the slider's place along the track, pressing,
// dragging and releasing with the mouse through the input service, and the
// interface sounds of pressing and releasing.

#include "support/SliderStage.h"
#include "ui/Picture.h"
#include "ui/TrackBar.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

using UI::cTrackBar;

namespace
{
// Value changes ("value 5") and sounds ("sound click") in the order they came.
std::vector<std::string> g_trackEvents;

void recordTrackChange(cComponent* bar)
{
    g_trackEvents.push_back("value " + std::to_string(static_cast<cTrackBar*>(bar)->getValue()));
}

void recordTrackSound(const WString& name)
{
    g_trackEvents.push_back("sound " + toUTF8(name));
}

using Events = std::vector<std::string>;

// Horizontal: the track x -100..100 around the bar at (400, 300), range
// 0..100. Vertical: the track y -100..100, range 0..10, the minimum at the
// bottom.
const char16_t* const TRACK_BARS =
    u"[horizontal]\r\nposition=\"400,300\"\r\nmin=\"0\"\r\nmax=\"100\"\r\n"
    u"sound_pressed=\"click\"\r\nsound_unpressed=\"clack\"\r\n"
    u"name_pic_slider_horz=\"tex/slider.png\"\r\nname_pic_track_bar_horz=\"tex/track.png\"\r\n"
    u"min_slider_pos_h=\"-90,0\"\r\nmax_slider_pos_h=\"90,0\"\r\nslider_size_h=\"20,20\"\r\n"
    u"[vertical]\r\nposition=\"400,300\"\r\nvertical=\"1\"\r\nmin=\"0\"\r\nmax=\"10\"\r\n"
    u"sound_pressed=\"click\"\r\nsound_unpressed=\"clack\"\r\n"
    u"name_pic_slider_vert=\"tex/vslider.png\"\r\nname_pic_track_bar_vert=\"tex/vtrack.png\"\r\n"
    u"min_slider_pos_v=\"0,-90\"\r\nmax_slider_pos_v=\"0,90\"\r\nslider_size_v=\"20,20\"\r\n"
    u"[flat]\r\nposition=\"400,300\"\r\nmin=\"0\"\r\nmax=\"10\"\r\nsound_pressed=\"click\"\r\n";

class TrackBarTest : public Fixtures::SliderStage
{
protected:
    void SetUp() override
    {
        SliderStage::SetUp();
        g_trackEvents.clear();
        ini = addIni(u"ui/bars.ini", TRACK_BARS);
        UI::cUIManager::setPlayUISoundFunc(&recordTrackSound);
    }
    void TearDown() override
    {
        UI::cUIManager::setPlayUISoundFunc(nullptr);
        SliderStage::TearDown();
    }

    // A bar ready for the mouse, holding value; nothing recorded yet.
    std::unique_ptr<cTrackBar> bar(const char16_t* section, int value = 0)
    {
        auto b = liveBar<cTrackBar>(section, value, &recordTrackChange);
        g_trackEvents.clear();
        return b;
    }
};
} // namespace

TEST_F(TrackBarTest, PressingTheTrackJumpsAndDraggingFollowsWithSounds)
{
    auto b = bar(u"horizontal");
    EXPECT_EQ(b->getTrackArea(), Rect(-100, -10, 100, 10));

    // Beside the slider: the value under the cursor at once, the press sound,
    // and no release sound since nothing was dragged.
    mouse->pressFrame(400, 300);
    mouse->releaseFrame(400, 300);
    EXPECT_EQ(g_trackEvents, (Events{"value 50", "sound click"}));
    EXPECT_EQ(b->getSlider()->getPosition(), Vector2(0, 0));
    g_trackEvents.clear();
    mouse->pressFrame(300, 300);
    mouse->releaseFrame(300, 300);
    EXPECT_EQ(g_trackEvents, (Events{"value 0", "sound click"}));

    // On the slider (now at the left end): a drag, clamped beyond the end.
    g_trackEvents.clear();
    mouse->pressFrame(305, 305);
    mouse->moveFrame(450, 290);
    EXPECT_EQ(b->getValue(), 75);
    mouse->moveFrame(700, 290);
    mouse->releaseFrame(700, 290);
    EXPECT_EQ(b->getValue(), 100);
    EXPECT_EQ(g_trackEvents, (Events{"sound click", "value 75", "value 100", "value 100", "sound clack"}));
    EXPECT_EQ(b->getSlider()->getPosition(), Vector2(100, 0));
}

TEST_F(TrackBarTest, PressesOutsideAndReleasesWithoutADragDoNothing)
{
    auto b = bar(u"horizontal", 30);
    mouse->releaseFrame(400, 300);  // no drag under way
    mouse->pressFrame(400, 340);    // below the track
    mouse->releaseFrame(400, 340);
    EXPECT_TRUE(g_trackEvents.empty());
    EXPECT_EQ(b->getValue(), 30);

    // An inactive bar ignores presses; a disabled one hears nothing at all.
    b->deactivate();
    mouse->pressFrame(400, 300);
    b->activate();
    b->disable();
    mouse->pressFrame(400, 300);
    EXPECT_TRUE(g_trackEvents.empty());
}

TEST_F(TrackBarTest, VerticalBarHasItsMinimumAtTheBottom)
{
    auto b = bar(u"vertical");
    EXPECT_EQ(b->getTrackArea(), Rect(-10, -100, 10, 100));
    EXPECT_EQ(b->getSlider()->getPosition(), Vector2(0, 100));
    EXPECT_EQ(b->getSlider()->getTextureName(0), u"tex/vslider.png");
    EXPECT_EQ(b->getTrack()->getTextureName(0), u"tex/vtrack.png");
    b->setValue(10);
    EXPECT_EQ(b->getSlider()->getPosition(), Vector2(0, -100));
    mouse->pressFrame(400, 300 - 50);
    EXPECT_EQ(b->getValue(), 8);  // 10 / 200 * 150 = 7.5, rounded up
    mouse->pressFrame(400, 300 + 100);
    EXPECT_EQ(b->getValue(), 0);
}

TEST_F(TrackBarTest, ValueAndRangeRules)
{
    auto b = bar(u"horizontal", 40);
    b->setValue(40);
    b->setMax(20);  // lowers the value, silently
    EXPECT_EQ(b->getValue(), 20);
    EXPECT_TRUE(g_trackEvents.empty());
    b->setValue(25);  // clamped to 20, yet it asked for a change
    EXPECT_EQ(b->getValue(), 20);
    b->setValue(-5);
    EXPECT_EQ(b->getValue(), 0);
    EXPECT_EQ(g_trackEvents, (Events{"value 20", "value 0"}));
    EXPECT_TRUE(b->isClassID(CLASS_TRACK_BAR));
    EXPECT_TRUE(b->isClassID(CLASS_PANEL));
    EXPECT_FALSE(b->isClassID(CLASS_SCROLL_BAR));
}

TEST_F(TrackBarTest, LoadedSliderWaitsForShowToBePlaced)
{
    cTrackBar b(nullptr);
    b.loadUIni(ini, u"horizontal");
    // "current" equals the initial value: nothing placed the slider beyond
    // the style, which puts it at the bar's position plus the minimum end.
    EXPECT_EQ(b.getSlider()->getPosition(), Vector2(400 - 90, 300));
    b.setOnChange(&recordTrackChange);
    b.show();
    EXPECT_EQ(b.getSlider()->getPosition(), Vector2(-100, 0));
    EXPECT_EQ(g_trackEvents, (Events{"value 0"}));

    // The style dresses the pictures but keeps the stored orientation.
    b.setTrackBarStyle(true);
    EXPECT_FALSE(b.getTrackBarStyle());
    EXPECT_EQ(b.getTrackArea(), Rect(-100, -10, 100, 10));
}

TEST_F(TrackBarTest, EmptyRangeAndFlatTrackStayFinite)
{
    // One value only: showing calls nothing and the slider sits at the start.
    auto b = std::make_unique<cTrackBar>(nullptr);
    b->loadUIni(ini, u"horizontal");
    b->setMax(0);
    b->setOnChange(&recordTrackChange);
    b->show();
    b->enable();
    b->activate();
    EXPECT_TRUE(g_trackEvents.empty());
    EXPECT_EQ(b->getSlider()->getPosition(), Vector2(-100, 0));
    mouse->pressFrame(450, 300);
    EXPECT_EQ(b->getValue(), 0);

    // No track extent: every press maps to the minimum.
    auto flat = bar(u"flat", 7);
    EXPECT_TRUE(std::isfinite(flat->getSlider()->getPosition().x));
    mouse->pressFrame(400, 300);
    mouse->releaseFrame(400, 300);
    EXPECT_EQ(flat->getValue(), 0);
    EXPECT_TRUE(std::isfinite(flat->getSlider()->getPosition().x));
}

TEST_F(TrackBarTest, ADeletedBarNoLongerHearsTheMouse)
{
    // A bar destroyed while enabled, then a new one in the very same place
    // that is never enabled: a binding left behind by the first would now
    // reach the second.
    alignas(cTrackBar) unsigned char storage[sizeof(cTrackBar)];
    auto* first = new (storage) cTrackBar(nullptr);
    first->loadUIni(ini, u"horizontal");
    first->show();
    first->enable();
    first->activate();
    first->~cTrackBar();

    auto* second = new (storage) cTrackBar(nullptr);
    second->loadUIni(ini, u"horizontal");
    second->show();
    second->activate();
    g_trackEvents.clear();
    mouse->pressFrame(400, 300);
    mouse->releaseFrame(400, 300);
    EXPECT_TRUE(g_trackEvents.empty());
    EXPECT_EQ(second->getValue(), 0);
    second->~cTrackBar();
}
