// A context hint that names an object of the field brings it into view
// when the player does not see it, and leaves the view alone when he does:
// the field must not slide from under the cursor of a player about to
// click. Nor does it move under a hand at work on the field or on the
// hint (reading it, answering it): the scroll waits until the hand rests
// on the interface elsewhere, and goes with the hint answered. On the
// shipped data through the real level; the view is moved with the arrow
// keys, as a player moves it.

#include "game/CampaignPlayer.h"
#include "shell/ScreenBox.h"
#include "shell/ScreenCover.h"
#include "zora/DrinkingBowl.h"
#include "zora/HenHouse.h"

#include <gtest/gtest.h>

namespace
{
class HintViewTest : public Fixtures::CampaignPlayer
{
protected:
    void SetUp() override
    {
        CampaignPlayer::SetUp();
        // A new player, who has not seen the hints yet.
        ASSERT_NO_FATAL_FAILURE(playAsNewPlayer(5));
    }
    cGMTerrain* terrain() const { return game()->getTerrain(); }
    Vector2 onScreen(iGMTerrainObject* object) const { return terrain()->terrainToScreen(object->getTerrainOrigin()); }
    // The arrow keys held until the object's foot stands within a key
    // step of the screen point; false when the view will not take it there.
    bool moveViewSoThat(iGMTerrainObject* object, const Vector2& wanted)
    {
        const float near = 16.0f;
        SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
        bool there = false;
        for (int i = 0; i < 600 && !there; ++i) {
            const Vector2 at = onScreen(object);
            SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
            if (at.x < wanted.x - near)
                key = SDL_SCANCODE_LEFT;
            else if (at.x > wanted.x + near)
                key = SDL_SCANCODE_RIGHT;
            else if (at.y < wanted.y - near)
                key = SDL_SCANCODE_UP;
            else if (at.y > wanted.y + near)
                key = SDL_SCANCODE_DOWN;
            if (key != held) {
                if (held != SDL_SCANCODE_UNKNOWN)
                    this->key(held, false);
                if (key != SDL_SCANCODE_UNKNOWN)
                    this->key(key, true);
                held = key;
            }
            there = key == SDL_SCANCODE_UNKNOWN;
            frame();
        }
        if (held != SDL_SCANCODE_UNKNOWN)
            key(held, false);
        frame();
        return there;
    }
    // A bed with a plant (the goat's meadow on this farm) far enough from
    // the farm's top and left edges for the view to put it beyond them.
    cGMSoil* innerBed() const
    {
        for (cGMSoil* bed : beds()) {
            const Vector2 at = bed->getTerrainOrigin();
            if (alive(plantOf(bed)) && at.x > 400.0f && at.y > 500.0f)
                return bed;
        }
        return nullptr;
    }
    // Reading a hint: longer than the guards of a hand at work.
    static constexpr float READING = cGMTerrain::HAND_AT_WORK + 2.0f;
    // The hint that stands (not going away), or null.
    static cGMTutorialHint* standingHint()
    {
        for (cGMTutorialHint* live : cGMTutorialHint::getLive())
            if (!live->isLeaving())
                return live;
        return nullptr;
    }
    // The hand's way across the screen, a step each frame for a third of a
    // second; false when the view moved under it.
    bool moveHand(int fromX, int fromY, int toX, int toY)
    {
        const Vector2 before = terrain()->getViewOffset();
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            mouse(SDL_MOUSEMOTION, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
            frame();
            if (!(terrain()->getViewOffset() == before))
                return false;
        }
        return true;
    }
    // Frames for the seconds; false when the view moved meanwhile.
    bool viewStillFor(float seconds)
    {
        const Vector2 before = terrain()->getViewOffset();
        for (int i = 0; i < int(seconds * 62.5f); ++i) {
            frame();
            if (!(terrain()->getViewOffset() == before))
                return false;
        }
        return true;
    }
    // The hand rests on an object of the field in plain view, in the middle
    // of the screen (not the bed), without moving the view: the object, and
    // the screen point it rests on; none when nothing stands there.
    iGMTerrainObject* aimInMidField(const iGMTerrainObject* bed, int& x, int& y)
    {
        const auto [width, height] = Shell::screenSize();
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects()) {
            if (object == bed || !object->isVisible() || !seen(onScreen(object)))
                continue;
            const Vector2 at = onScreen(object);
            if (at.x < width * 0.15f || at.x > width * 0.85f || at.y < height * 0.2f || at.y > height * 0.8f)
                continue;
            const Vector2 before = terrain()->getViewOffset();
            if (pointAt(object, x, y) && terrain()->getViewOffset() == before)
                return object;
        }
        return nullptr;
    }
    // The bed beyond the screen's left edge, the hand resting on an object
    // in plain view in the middle of the field; then the bed's plant asks
    // for water and its hint comes.
    void aimWhileABedOutOfSightAsksForWater(cGMSoil*& bed, iGMTerrainObject*& aimed, int& x, int& y)
    {
        bed = innerBed();
        ASSERT_NE(bed, nullptr) << describe();
        const float height = Shell::screenSize()[1];
        ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() == STEP_NONE; })) << "another hint holds the screen";
        ASSERT_TRUE(moveViewSoThat(bed, Vector2(-150.0f, height * 0.5f)));
        aimed = aimInMidField(bed, x, y);
        ASSERT_NE(aimed, nullptr) << "nothing to aim at in the middle of the screen";
        plantOf(bed)->setState(cGMPlant::NEED_WATER);
        ASSERT_EQ(step(), STEP_C_PLANT_WATER) << describe();
    }
    // The screen point is on the screen and under no piece of the
    // interface.
    static bool seen(const Vector2& point)
    {
        const auto [width, height] = Shell::screenSize();
        if (point.x < 0.0f || point.y < 0.0f || point.x > width || point.y > height)
            return false;
        const cScreenCover::Box dot{point.x - 1.0f, point.y - 1.0f, point.x + 1.0f, point.y + 1.0f};
        for (const cScreenCover::Box& cover : cScreenCover::coveredBoxes())
            if (Shell::overlaps(dot, cover))
                return false;
        return true;
    }
};

// A bed whose plant asks for water, shown to a player who sees it where it
// stands (the middle of the field) and to one who does not (beyond the
// screen's left edge, under the top bar).
TEST_F(HintViewTest, AHintScrollsOnlyToAnObjectThePlayerDoesNotSee)
{
    cGMSoil* bed = innerBed();
    ASSERT_NE(bed, nullptr) << describe();
    const auto [width, height] = Shell::screenSize();
    const struct
    {
        const char* where;
        Vector2 screen;
        bool scrolls;
    } cases[] = {
        {"in the middle of the field, off its centre", Vector2(width * 0.4f, height * 0.6f), false},
        {"beyond the left edge", Vector2(-150.0f, height * 0.5f), true},
        {"under the top bar", Vector2(width * 0.5f, 50.0f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() == STEP_NONE; })) << "another hint holds the screen";
        ASSERT_TRUE(moveViewSoThat(bed, c.screen)) << "the view does not go there";
        ASSERT_EQ(seen(onScreen(bed)), !c.scrolls) << "the case does not show what it names";
        const Vector2 before = terrain()->getViewOffset();
        plantOf(bed)->setState(cGMPlant::NEED_WATER);
        ASSERT_EQ(step(), STEP_C_PLANT_WATER) << describe();
        ASSERT_EQ(target(TARGET_EVENT), bed);
        EXPECT_TRUE(frameUntil(60, [&] { return arrowOn(bed); })) << "no arrow on the bed";
        // The player reads the hint, his hand resting on it: the view holds
        // still under it.
        cGMTutorialHint* hint = standingHint();
        ASSERT_NE(hint, nullptr);
        const auto box = hint->getScreenBounds();
        mouse(SDL_MOUSEMOTION, int((box[0] + box[2]) * 0.5f), int((box[1] + box[3]) * 0.5f));
        EXPECT_TRUE(viewStillFor(READING)) << "the view moved under the hand on the hint";
        // Then it rests on the interface elsewhere (the status panel), long
        // enough for any scroll across the farm to arrive.
        const auto panel = game()->getStatusPanel()->getScreenBounds();
        mouse(SDL_MOUSEMOTION, int((panel[0] + panel[2]) * 0.5f), int((panel[1] + panel[3]) * 0.5f));
        for (int i = 0; i < 60 * 5; ++i)
            frame();
        const Vector2 after = terrain()->getViewOffset();
        if (c.scrolls) {
            EXPECT_NE(after, before) << "the view stayed away from the bed";
            EXPECT_TRUE(seen(onScreen(bed))) << "the view did not bring the bed out";
        } else {
            EXPECT_TRUE(after == before) << "the view moved to a bed the player sees: from " << before.x << ","
                                         << before.y << " to " << after.x << "," << after.y;
        }
        // The hint put away with Got it, and the next case may show it again.
        ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() != STEP_C_PLANT_WATER || (pressGotIt(), false); }));
        lesson()->shownHints.erase(EVENT_C_PLANT_WATER);
    }
}

// A player aims at an object on the field and reads a while before he
// clicks; a hint comes meanwhile for a bed he does not see. The view
// holds still under his resting hand and under his click, so the click
// lands on what he aimed at; the click answers the hint, and the view
// stays where he works.
TEST_F(HintViewTest, AHintsScrollWaitsForTheHandToLeaveTheField)
{
    cGMSoil* bed = nullptr;
    iGMTerrainObject* aimed = nullptr;
    int x = 0, y = 0;
    ASSERT_NO_FATAL_FAILURE(aimWhileABedOutOfSightAsksForWater(bed, aimed, x, y));
    const Vector2 before = terrain()->getViewOffset();
    EXPECT_TRUE(frameUntil(60, [&] { return arrowOn(bed); })) << "no arrow on the bed";
    // Five seconds of reading with the hand at rest on the object.
    for (int i = 0; i < 5 * 62; ++i) {
        frame();
        ASSERT_TRUE(terrain()->getViewOffset() == before) << "the view moved under the resting hand";
    }
    ASSERT_EQ(game()->getObjectManager()->getHovered(), aimed) << "the cursor no longer stands on what it aimed at";
    leftClickAt(x, y);
    EXPECT_TRUE(terrain()->getViewOffset() == before) << "the view moved under the click";
    // The click is an order on the field past the hint: the player goes on,
    // and the hint goes with the scroll it held back.
    EXPECT_TRUE(frameUntil(60, [&] { return step() != STEP_C_PLANT_WATER; })) << "the order did not answer the hint";
    for (int i = 0; i < 3 * 62; ++i) {
        frame();
        ASSERT_TRUE(terrain()->getViewOffset() == before) << "the view moved after the hint had gone";
    }
}

// A player aims at an object on the field; a hint comes for a bed he does
// not see. He moves up to the hint, puts it away with Got it at once and
// goes back to what he aimed at: the view has not moved on his way, so his
// next click lands where he aimed.
TEST_F(HintViewTest, AHandThatPutsAHintAwayFindsTheFieldWhereItLeftIt)
{
    cGMSoil* bed = nullptr;
    iGMTerrainObject* aimed = nullptr;
    int x = 0, y = 0;
    ASSERT_NO_FATAL_FAILURE(aimWhileABedOutOfSightAsksForWater(bed, aimed, x, y));
    const Vector2 before = terrain()->getViewOffset();
    cGMTutorialHint* hint = nullptr;
    for (cGMTutorialHint* live : cGMTutorialHint::getLive())
        if (!live->isLeaving())
            hint = live;
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(frameUntil(60 * 2, [&] { return hint->isReady(); }));
    ASSERT_TRUE(hint->getCloseButton()->isVisible()) << "the hint has no Got it";
    // He reads it a while, his hand resting where it aimed.
    for (int i = 0; i < 4 * 62; ++i)
        frame();
    ASSERT_TRUE(terrain()->getViewOffset() == before) << "the view moved under the resting hand";
    const Vector2 gotIt = hint->getCloseButton()->getAbsolutePosition();
    const int bx = int(gotIt.x), by = int(gotIt.y);
    ASSERT_TRUE(moveHand(x, y, bx, by)) << "the view moved under the moving hand";
    leftClickAt(bx, by);
    ASSERT_TRUE(terrain()->getViewOffset() == before) << "the view moved under the click on Got it";
    ASSERT_TRUE(moveHand(bx, by, x, y)) << "the view moved under the moving hand";
    EXPECT_EQ(game()->getObjectManager()->getHovered(), aimed) << "the hand came back to another object";
}

// The hand rests on the status panel, and the hint's scroll begins to
// glide across the farm; the player answers the hint meanwhile: the view
// stops where he sees it as he clicks, and does not slide on under the
// hand going back to the field.
TEST_F(HintViewTest, AHintAnsweredWhileItsScrollGlidesStopsTheView)
{
    cGMSoil* bed = innerBed();
    ASSERT_NE(bed, nullptr) << describe();
    const float height = Shell::screenSize()[1];
    ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() == STEP_NONE; })) << "another hint holds the screen";
    ASSERT_TRUE(moveViewSoThat(bed, Vector2(-150.0f, height * 0.5f)));
    const auto panel = game()->getStatusPanel()->getScreenBounds();
    mouse(SDL_MOUSEMOTION, int((panel[0] + panel[2]) * 0.5f), int((panel[1] + panel[3]) * 0.5f));
    plantOf(bed)->setState(cGMPlant::NEED_WATER);
    ASSERT_EQ(step(), STEP_C_PLANT_WATER) << describe();
    ASSERT_TRUE(frameUntil(60 * 6, [&] { return terrain()->isAutoScrolling(); })) << "the hint's scroll never began";
    ASSERT_TRUE(frameUntil(60 * 2, [&] {
        for (cGMTutorialHint* hint : cGMTutorialHint::getLive())
            if (!hint->isLeaving() && hint->isReady())
                return true;
        return false;
    })) << "the hint never stood ready for its answer";
    ASSERT_TRUE(terrain()->isAutoScrolling()) << "the glide ended before the answer: the case shows nothing";
    ASSERT_TRUE(pressGotIt()) << "no Got it to press";
    frame();
    EXPECT_NE(step(), STEP_C_PLANT_WATER) << "Got it did not answer the hint";
    EXPECT_TRUE(viewStillFor(READING)) << "the view slid on after the hint was answered";
}

// A player who drags the view, or who holds a bought object to put down,
// steers the view himself: a hint that comes meanwhile points at its bed
// beyond the screen's edge but leaves the view where he holds it.
TEST_F(HintViewTest, AHintLeavesTheViewToAPlayerWhoHoldsIt)
{
    cGMSoil* bed = innerBed();
    ASSERT_NE(bed, nullptr) << describe();
    const auto [width, height] = Shell::screenSize();
    const int x = int(width * 0.5f), y = int(height * 0.55f);
    for (const bool dragging : {true, false}) {
        SCOPED_TRACE(dragging ? "dragging the view" : "holding a seed bag");
        ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() == STEP_NONE; })) << "another hint holds the screen";
        ASSERT_TRUE(moveViewSoThat(bed, Vector2(-150.0f, height * 0.5f)));
        if (dragging) {
            mouse(SDL_MOUSEMOTION, x, y);
            mouse(SDL_MOUSEBUTTONDOWN, x, y);
            frame();
            mouse(SDL_MOUSEMOTION, x + 40, y);
            frame();
            ASSERT_EQ(terrain()->getDragState(), cGMTerrain::DRAG_DRAGGING);
        } else {
            ASSERT_TRUE(buy(u"BAG_TANGERINE")) << describe();
            mouse(SDL_MOUSEMOTION, x, y);
            ASSERT_TRUE(frameUntil(60, [&] { return !shopOpen(); }));
            ASSERT_NE(game()->getObjectManager()->getCarried(), nullptr);
        }
        const Vector2 before = terrain()->getViewOffset();
        plantOf(bed)->setState(cGMPlant::NEED_WATER);
        ASSERT_EQ(step(), STEP_C_PLANT_WATER) << describe();
        EXPECT_TRUE(frameUntil(60, [&] { return arrowOn(bed); })) << "no arrow on the bed";
        for (int i = 0; i < 120; ++i)
            frame();
        const Vector2 after = terrain()->getViewOffset();
        EXPECT_TRUE(after == before) << "the view moved from under the player: from " << before.x << "," << before.y
                                     << " to " << after.x << "," << after.y;
        if (dragging) {
            mouse(SDL_MOUSEBUTTONUP, x + 40, y);
        } else {
            rightClickAt(x, y);
            EXPECT_EQ(game()->getObjectManager()->getCarried(), nullptr) << "the bag stayed in hand";
        }
        frame();
        ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() != STEP_C_PLANT_WATER || (pressGotIt(), false); }));
        lesson()->shownHints.erase(EVENT_C_PLANT_WATER);
    }
}

// Day 5 as a player who won the days before begins it. His hens drink
// their bowl dry while their house stands at the screen's right edge, its
// arrow in sight but the house not in clear view; his hand aims in the
// middle of the field.
class HenHintViewTest : public HintViewTest
{
protected:
    void SetUp() override
    {
        CampaignPlayer::SetUp();
        // A new player, who has not seen the hints yet.
        startWithPlayer(false);
        enterPlayedStart(5);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    }
};

// He moves up to the hint's Got it, reads there, clicks, and goes back to
// what he aimed at: the view holds still all the way, and the scroll the
// hint held back goes with the hint, so his next click lands where he
// aimed.
TEST_F(HenHintViewTest, AHandReadingAndAnsweringAHintFindsTheFieldWhereItLeftIt)
{
    auto* house = dynamic_cast<cGMHenHouse*>(objectOfType(OBJECT_TYPE_HEN_HOUSE));
    ASSERT_NE(house, nullptr);
    auto* bowl = dynamic_cast<cGMDrinkingBowl*>(house->getDrinkingBowl());
    ASSERT_NE(bowl, nullptr);
    const auto [width, height] = Shell::screenSize();
    ASSERT_TRUE(clearHints(60 * 12)) << "another hint holds the screen";
    int x = 0, y = 0;
    iGMTerrainObject* aimed = nullptr;
    // A last sip left: the hens drink it. Hints that come first are put
    // away with Got it, and the hand goes back to the field.
    bowl->setWater(1);
    for (int i = 0; i < 120 && step() != STEP_C_NO_CHICKEN_WATER; ++i) {
        if (step() != STEP_NONE && answerHint())
            aimed = nullptr;
        if (aimed == nullptr) {
            ASSERT_TRUE(moveViewSoThat(house, Vector2(width - 24.0f, height * 0.5f)));
            aimed = aimInMidField(house, x, y);
            ASSERT_NE(aimed, nullptr) << "nothing to aim at in the middle of the screen";
        }
        frameUntil(60, [&] { return step() != STEP_NONE; });
    }
    ASSERT_EQ(step(), STEP_C_NO_CHICKEN_WATER) << describe();
    const Vector2 before = terrain()->getViewOffset();
    ASSERT_TRUE(terrain()->hasPendingScroll()) << "the house stands in clear view: no scroll to hold back";
    cGMTutorialHint* hint = standingHint();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(frameUntil(60 * 2, [&] { return hint->isReady(); }));
    ASSERT_TRUE(hint->getCloseButton()->isVisible()) << "the hint has no Got it";
    const Vector2 gotIt = hint->getCloseButton()->getAbsolutePosition();
    const int bx = int(gotIt.x), by = int(gotIt.y);
    ASSERT_TRUE(moveHand(x, y, bx, by)) << "the view moved under the hand on its way to Got it";
    EXPECT_TRUE(viewStillFor(READING)) << "the view moved under the hand resting on Got it";
    leftClickAt(bx, by);
    EXPECT_NE(step(), STEP_C_NO_CHICKEN_WATER) << "Got it did not answer the hint";
    EXPECT_FALSE(terrain()->hasPendingScroll()) << "the answered hint left its scroll behind";
    EXPECT_TRUE(moveHand(bx, by, x, y)) << "the view moved under the hand on its way back";
    EXPECT_TRUE(terrain()->getViewOffset() == before) << "the view moved from where the hand left it";
    EXPECT_EQ(game()->getObjectManager()->getHovered(), aimed) << "the hand came back to another object";
    EXPECT_TRUE(viewStillFor(READING)) << "the view moved after the hint was answered";
}
} // namespace
