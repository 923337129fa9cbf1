// Scroll bars: the value and its range, the slider that shows it, arrow
// steps and track jumps with their repeats, dragging, and the mouse reaching
// the bar through the input service.

#include "support/SliderStage.h"
#include "ui/Picture.h"
#include "ui/ScrollBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <vector>

using UI::cScrollBar;

namespace
{
std::vector<int> g_changes;

void recordChange(cComponent* bar)
{
    g_changes.push_back(static_cast<cScrollBar*>(bar)->getValue());
}

// Horizontal: arrows 20 x 20 at x = -110 and 110, slider 20 x 20 travelling
// over the track x -100..100. Vertical: the same turned, the track y -90..90
// (the inner edges of the slider's end positions), the minimum at the top.
const char16_t* const BARS =
    u"[horizontal]\r\nposition=\"400,300\"\r\nmin=\"0\"\r\nmax=\"10\"\r\nstep=\"1\"\r\njump=\"2.5\"\r\n"
    u"scroll_time=\"0.25\"\r\njump_time=\"0.25\"\r\n"
    u"name_pic_button_scroll_left=\"tex/left.png\"\r\nname_pic_button_scroll_right=\"tex/right.png\"\r\n"
    u"name_pic_slider_horz=\"tex/slider.png\"\r\nname_pic_scroll_bar_horz=\"tex/track.png\"\r\n"
    u"scroll_left_pos=\"-110,0\"\r\nscroll_left_size=\"20,20\"\r\nscroll_right_pos=\"110,0\"\r\n"
    u"scroll_right_size=\"20,20\"\r\nmin_slider_pos_h=\"-90,0\"\r\nmax_slider_pos_h=\"90,0\"\r\n"
    u"slider_size_h=\"20,20\"\r\n"
    u"[vertical]\r\nposition=\"400,300\"\r\nvertical=\"1\"\r\nmin=\"0\"\r\nmax=\"20\"\r\nstep=\"1\"\r\njump=\"2\"\r\n"
    u"scroll_time=\"0.25\"\r\njump_time=\"0.25\"\r\n"
    u"name_pic_button_scroll_up=\"tex/up.png\"\r\nname_pic_button_scroll_down=\"tex/down.png\"\r\n"
    u"name_pic_slider_vert=\"tex/slider.png\"\r\nname_pic_scroll_bar_vert=\"tex/track.png\"\r\n"
    u"scroll_up_pos=\"0,-110\"\r\nscroll_up_size=\"20,20\"\r\nscroll_down_pos=\"0,110\"\r\n"
    u"scroll_down_size=\"20,20\"\r\nmin_slider_pos_v=\"0,100\"\r\nmax_slider_pos_v=\"0,-100\"\r\n"
    u"slider_size_v=\"20,20\"\r\n"
    // A slider with no room to travel.
    u"[flat]\r\nposition=\"400,300\"\r\nmin=\"0\"\r\nmax=\"10\"\r\n";

class ScrollBarTest : public Fixtures::SliderStage
{
protected:
    void SetUp() override
    {
        SliderStage::SetUp();
        g_changes.clear();
        for (const char16_t* name : {u"tex/left.png", u"tex/right.png", u"tex/up.png", u"tex/down.png",
                                     u"tex/slider.png", u"tex/track.png"})
            addTexture(name, 20, 20);
        ini = addIni(u"ui/bars.ini", BARS);
    }

    // A bar ready for the mouse, holding value with no change recorded yet.
    std::unique_ptr<cScrollBar> bar(const char16_t* section, int value = 0)
    {
        auto b = liveBar<cScrollBar>(section, value, &recordChange);
        g_changes.clear();
        return b;
    }
    // Runs the bar's frame work after `seconds` of menu time.
    void tick(cScrollBar& b, float seconds)
    {
        clock.tickMenu = seconds;
        b.process();
    }

    Fixtures::ManualTime clock;
};
} // namespace

TEST_F(ScrollBarTest, ValueIsClampedIntoItsRangeAndEveryDifferentRequestCallsBack)
{
    auto b = bar(u"horizontal", 4);
    struct
    {
        int request;
        int stored;
        bool calls;
    } cases[] = {
        {4, 4, false},   // unchanged: nothing at all
        {7, 7, true},
        {15, 10, true},  // clamped to the maximum
        {15, 10, true},  // still differs from the stored 10: calls again
        {10, 10, false},
        {-3, 0, true},
    };
    for (const auto& c : cases) {
        g_changes.clear();
        b->setValue(c.request);
        EXPECT_EQ(b->getValue(), c.stored) << c.request;
        EXPECT_EQ(g_changes.size(), c.calls ? 1u : 0u) << c.request;
    }

    // Range changes pull the value along without a callback.
    g_changes.clear();
    b->setValue(8);
    g_changes.clear();
    b->setMax(3);
    EXPECT_EQ(b->getValue(), 3);
    b->setMin(5);  // above the maximum: the value still rises to it
    EXPECT_EQ(b->getValue(), 5);
    b->setMax(12);
    b->setMin(-2);
    EXPECT_EQ(b->getValue(), 5);
    EXPECT_TRUE(g_changes.empty());
}

TEST_F(ScrollBarTest, SliderShowsTheValueAlongTheTrack)
{
    auto h = bar(u"horizontal");
    EXPECT_EQ(h->getTrackArea(), Rect(-100, -10, 100, 10));
    for (int v : {0, 3, 10}) {
        h->setValue(v);
        EXPECT_NEAR(h->getSlider()->getPosition().x, -100.0f + 20.0f * v, 1e-4f) << v;
        EXPECT_EQ(h->getSlider()->getPosition().y, 0.0f);
    }
    // The horizontal arrows are the left and right pictures at their places.
    EXPECT_EQ(h->getFirstArrow()->getTextureName(0), u"tex/left.png");
    EXPECT_EQ(h->getSecondArrow()->getPosition(), Vector2(110, 0));

    // Vertical: the minimum at the top of the inner track.
    auto v = bar(u"vertical");
    EXPECT_EQ(v->getTrackArea(), Rect(-10, -90, 10, 90));
    EXPECT_EQ(v->getSlider()->getPosition(), Vector2(0, -90));
    v->setValue(20);
    EXPECT_EQ(v->getSlider()->getPosition(), Vector2(0, 90));
    v->setValue(5);
    EXPECT_EQ(v->getSlider()->getPosition(), Vector2(0, -45));
    EXPECT_EQ(v->getFirstArrow()->getTextureName(0), u"tex/up.png");
    EXPECT_EQ(v->getSlider()->getTextureName(0), u"tex/slider.png");
    // The vertical decrease area is the up size around the down arrow.
    EXPECT_EQ(v->getDecreaseArea(), Rect(-10, 100, 10, 120));
    EXPECT_EQ(v->getIncreaseArea(), Rect(-10, -120, 10, -100));
}

TEST_F(ScrollBarTest, EmptyRangeAndFlatTrackStayFinite)
{
    // min == max: the slider sits at the start, and showing changes nothing.
    auto b = std::make_unique<cScrollBar>(nullptr);
    b->loadUIni(ini, u"horizontal");
    b->setMax(0);
    b->setOnChange(&recordChange);
    b->show();
    b->enable();
    b->activate();
    EXPECT_TRUE(g_changes.empty());
    EXPECT_EQ(b->getSlider()->getPosition(), Vector2(-100, 0));
    // Dragging over an empty range stays at the minimum.
    mouse->pressFrame(300, 300);
    mouse->moveFrame(500, 300);
    mouse->releaseFrame(500, 300);
    EXPECT_EQ(b->getValue(), 0);

    // A track of no extent: the whole slider area is one point, every point
    // of it maps to the minimum.
    auto flat = bar(u"flat", 6);
    EXPECT_EQ(flat->getTrackArea(), Rect(0, 0, 0, 0));
    EXPECT_TRUE(std::isfinite(flat->getSlider()->getPosition().x));
    mouse->pressFrame(400, 300);  // on the slider: a drag
    mouse->releaseFrame(400, 300);
    EXPECT_EQ(flat->getValue(), 0);
    EXPECT_TRUE(std::isfinite(flat->getSlider()->getPosition().x));
}

TEST_F(ScrollBarTest, ArrowStepsOnceThenRepeatsWhileHeld)
{
    auto b = bar(u"horizontal", 5);
    mouse->pressFrame(400 + 110, 300);  // the right arrow: up
    EXPECT_EQ(b->getValue(), 6);
    tick(*b, 0.125f);
    EXPECT_EQ(b->getValue(), 6);
    tick(*b, 0.125f);  // the scroll time reached
    EXPECT_EQ(b->getValue(), 7);
    tick(*b, 0.25f);
    EXPECT_EQ(b->getValue(), 8);
    // Released anywhere: the repeat stops.
    mouse->releaseFrame(0, 0);
    tick(*b, 1.0f);
    EXPECT_EQ(b->getValue(), 8);
    EXPECT_EQ(g_changes, (std::vector<int>{6, 7, 8}));

    mouse->pressFrame(400 - 110, 300);  // the left arrow: down
    tick(*b, 0.25f);
    EXPECT_EQ(b->getValue(), 6);
    mouse->releaseFrame(400 - 110, 300);

    // At the maximum the increase arrow does nothing and calls nothing; it
    // keeps repeating nothing until the value falls.
    b->setValue(10);
    g_changes.clear();
    mouse->pressFrame(400 + 110, 300);
    tick(*b, 0.25f);
    EXPECT_EQ(b->getValue(), 10);
    EXPECT_TRUE(g_changes.empty());
    b->setValue(9);
    tick(*b, 0.25f);
    EXPECT_EQ(b->getValue(), 10);
    mouse->releaseFrame(400 + 110, 300);
}

TEST_F(ScrollBarTest, RepeatsNeedTheBarEnabledAndPressesNeedItActive)
{
    auto b = bar(u"horizontal", 5);
    b->deactivate();
    mouse->pressFrame(400 + 110, 300);
    EXPECT_EQ(b->getValue(), 5);
    mouse->releaseFrame(400 + 110, 300);

    b->activate();
    mouse->pressFrame(400 + 110, 300);
    EXPECT_EQ(b->getValue(), 6);
    b->disable();  // no input, no repeats
    tick(*b, 1.0f);
    EXPECT_EQ(b->getValue(), 6);
    mouse->releaseFrame(400 + 110, 300);
}

TEST_F(ScrollBarTest, TrackJumpsByRoundedStepsUntilTheSliderPassesTheCursor)
{
    // Horizontal, step 1 and jump 2.5: jumps of floor(2.5 + 0.5) = 3.
    auto h = bar(u"horizontal", 0);
    mouse->pressFrame(400 + 60, 300);  // the value under the cursor is 8
    EXPECT_EQ(h->getValue(), 3);
    tick(*h, 0.25f);
    EXPECT_EQ(h->getValue(), 6);
    tick(*h, 0.25f);  // 9: the slider (x 80) passed the cursor (60): take 8
    EXPECT_EQ(h->getValue(), 8);
    tick(*h, 0.25f);
    EXPECT_EQ(h->getValue(), 8);
    mouse->releaseFrame(400 + 60, 300);
    EXPECT_EQ(g_changes, (std::vector<int>{3, 6, 9, 8}));

    // Vertical, jumping down towards a cursor above the slider: it goes on
    // jumping while the slider is still below the cursor.
    auto v = bar(u"vertical", 20);
    g_changes.clear();
    mouse->pressFrame(400, 300 - 45);  // the value under the cursor is 5
    EXPECT_EQ(v->getValue(), 18);
    tick(*v, 0.25f);
    EXPECT_EQ(v->getValue(), 16);
    for (int i = 0; i < 10; ++i)
        tick(*v, 0.25f);
    EXPECT_EQ(v->getValue(), 5);
    EXPECT_EQ(g_changes, (std::vector<int>{18, 16, 14, 12, 10, 8, 6, 4, 5}));
    mouse->releaseFrame(400, 300 - 45);
}

TEST_F(ScrollBarTest, DraggingTheSliderFollowsTheCursorAndEndsAtTheReleasePoint)
{
    auto v = bar(u"vertical", 10);  // slider at y 0
    mouse->pressFrame(405, 303);    // on the slider
    EXPECT_EQ(v->getValue(), 10);
    mouse->moveFrame(405, 300 + 45);
    EXPECT_EQ(v->getValue(), 15);
    mouse->moveFrame(405, 300 + 500);  // far beyond the end: clamped
    EXPECT_EQ(v->getValue(), 20);
    // Released exactly on the track's top edge: the minimum.
    mouse->releaseFrame(405, 300 - 90);
    EXPECT_EQ(v->getValue(), 0);
    // Moving without the button does nothing now.
    mouse->moveFrame(405, 300);
    EXPECT_EQ(v->getValue(), 0);

    // From the top to exactly the bottom edge: the maximum.
    mouse->pressFrame(400, 300 - 90);
    mouse->releaseFrame(400, 300 + 90);
    EXPECT_EQ(v->getValue(), 20);
}

TEST_F(ScrollBarTest, ShowingAppliesTheValueAgain)
{
    auto b = std::make_unique<cScrollBar>(nullptr);
    b->loadUIni(ini, u"horizontal");
    b->setValue(4);
    b->setOnChange(&recordChange);
    b->show();
    EXPECT_EQ(g_changes, (std::vector<int>{4}));
    EXPECT_EQ(b->getSlider()->getPosition(), Vector2(-20, 0));
    b->hide();
    b->setValue(0);  // at the minimum: shown via the maximum and back
    g_changes.clear();
    b->show();
    EXPECT_EQ(g_changes, (std::vector<int>{0}));
}

TEST_F(ScrollBarTest, LoaderIncludesAndKeepsNamesForEmptyKeys)
{
    iUIni* screen = addIni(u"ui/screen.ini",
                           u"[bar]\r\nini=\"ui/bars.ini\"\r\ntag=\"horizontal\"\r\nposition=\"100,50\"\r\ndeep=\"0.25\"\r\n"
                           u"current=\"7\"\r\nname_pic_slider_horz=\"\"\r\nvisible=\"0\"\r\n");
    cScrollBar b(nullptr);
    b.loadUIni(screen, u"bar");
    EXPECT_EQ(b.getPosition(), Vector2(100, 50));
    EXPECT_FLOAT_EQ(b.getDeep(), 0.25f);
    EXPECT_EQ(b.getValue(), 7);
    EXPECT_EQ(b.getMax(), 10);
    // An empty name keeps the one of the included section.
    EXPECT_EQ(b.getSlider()->getTextureName(0), u"tex/slider.png");
    EXPECT_EQ(b.getSlider()->getPosition(), Vector2(40, 0));
    // The bar's switches are its owner's business: the loader leaves them.
    EXPECT_FALSE(b.isVisible());
    // The pictures sort with the bar: arrows above the track, slider on top.
    EXPECT_FLOAT_EQ(b.getFirstArrow()->getAbsoluteDeep(), 0.55f);
    EXPECT_FLOAT_EQ(b.getSlider()->getAbsoluteDeep(), 0.75f);
    EXPECT_TRUE(b.isClassID(CLASS_PANEL));
    EXPECT_TRUE(b.isClassID(CLASS_SCROLL_BAR));
    EXPECT_FALSE(b.isClassID(CLASS_PICTURE));
}

TEST_F(ScrollBarTest, ADeletedBarNoLongerHearsTheMouse)
{
    // A bar destroyed while enabled, then a new one in the very same place
    // that is never enabled: a binding left behind by the first would now
    // reach the second.
    alignas(cScrollBar) unsigned char storage[sizeof(cScrollBar)];
    auto* first = new (storage) cScrollBar(nullptr);
    first->loadUIni(ini, u"horizontal");
    first->show();
    first->enable();
    first->activate();
    first->~cScrollBar();

    auto* second = new (storage) cScrollBar(nullptr);
    second->loadUIni(ini, u"horizontal");
    second->show();
    second->activate();
    second->setValue(5);
    mouse->pressFrame(400 - 110, 300);  // the decrease arrow
    mouse->releaseFrame(400 - 110, 300);
    EXPECT_EQ(second->getValue(), 5);
    second->~cScrollBar();
}
