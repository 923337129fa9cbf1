// The product arrow on the shipped data in a running level: a ready goat
// off the screen's right edge, where the goal strip hangs, is pointed at
// from beside the strip, never from on top of its board (which holds its
// counters and their group names); off the edge below the strip the arrow
// sits on the edge as usual. A click on the arrow brings the goat into
// view.

#include "hud/StretchPlate.h"
#include "hud/TaskRequestPanel.h"
#include "level/LevelStage.h"
#include "shell/ScreenBox.h"
#include "workers/Character.h"
#include "workers/WaypointManager.h"
#include "shell/ObjectTypes.h"
#include "zora/ProductArrow.h"
#include "world/LessonHost.h"
#include "world/Terrain.h"
#include "ui/Picture.h"
#include "zora/GrazingAnimal.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ProductArrowRoadTest : public Fixtures::LevelStage
{
protected:
    // The first day played without its lessons, until its goat is ready.
    void readyGoatOfTheFirstDay(iGMGrazingAnimal*& goat, cProductArrow*& arrow)
    {
        startWithPlayer();
        enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
        goat = dynamic_cast<iGMGrazingAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_GOAT));
        ASSERT_NE(goat, nullptr);
        ASSERT_TRUE(frameUntil(6000, [&] { return goat->isReady(); }));
        arrow = goat->getProductArrow();
        ASSERT_NE(arrow, nullptr);
    }
};

// Half the size of the arrow's plate (52 x 52) and its pointer (28 across).
constexpr float PLATE = 26.0f;
constexpr float POINTER = 14.0f;

bool overlaps(const Vector2& centre, float half, float left, float top, float right, float bottom)
{
    return centre.x + half > left && centre.x - half < right && centre.y + half > top && centre.y - half < bottom;
}

TEST_F(ProductArrowRoadTest, TheArrowToAGoatBehindTheGoalStripStaysClearOfIt)
{
    iGMGrazingAnimal* goat = nullptr;
    cProductArrow* arrow = nullptr;
    ASSERT_NO_FATAL_FAILURE(readyGoatOfTheFirstDay(goat, arrow));
    cGMTerrain* terrain = game()->getTerrain();

    // The strip: its board, which holds its counters and group names.
    cGMTaskRequestPanel* panel = game()->getTaskRequestPanel();
    const Vector2 strip = panel->getAbsolutePosition();
    ASSERT_TRUE(panel->getPlate()->isVisible()) << "the strip shows the day's goods";
    const Rect board = Rect(panel->getPlate()->getRect()).move(strip);
    const float left = board.leftTop.x, right = board.rightBottom.x, top = board.leftTop.y,
                bottom = board.rightBottom.y;
    ASSERT_GT(bottom, top + 60.0f) << "the strip shows the day's goods";

    struct sCase
    {
        float y;
        bool besideStrip;
    };
    for (const sCase& c : {sCase{top + 20.0f, true}, sCase{(top + bottom) / 2.0f, true}, sCase{bottom - 10.0f, true},
                           sCase{bottom + 150.0f, false}, sCase{-200.0f, true}}) {
        SCOPED_TRACE("goat at y " + std::to_string(c.y));
        for (int i = 0; i < 3; ++i) {
            goat->setPosition(Vector2(1400.0f, c.y) - terrain->getAbsolutePosition());
            frame();
        }
        ASSERT_TRUE(arrow->isVisible());
        const Vector2 plate = arrow->getAbsolutePosition();
        const Vector2 pointer = arrow->getArrow()->getAbsolutePosition();
        EXPECT_FALSE(overlaps(plate, PLATE, left, top, right, bottom)) << plate.x << "," << plate.y;
        EXPECT_FALSE(overlaps(pointer, POINTER, left, top, right, bottom)) << pointer.x << "," << pointer.y;
        if (!c.besideStrip) {
            // Below the strip: on the right edge, pointing right.
            EXPECT_GT(plate.x, strip.x);
            EXPECT_FLOAT_EQ(arrow->getArrow()->getAngle(), 0.0f);
        }
    }
}

// The arrow stands for a goat the player cannot see, and only for one: a
// ready goat at the foot of the screen, whole in view (nothing of the
// interface stands there), has none. Where the goat is out of sight the
// arrow, pointer and all, keeps clear of the band at the screen's edges
// where the cursor scrolls the view: a hand reaching for it would scroll
// the view from under it.
TEST_F(ProductArrowRoadTest, TheArrowShowsOnlyForAGoatOutOfSightAndClearOfTheScrollBand)
{
    iGMGrazingAnimal* goat = nullptr;
    cProductArrow* arrow = nullptr;
    ASSERT_NO_FATAL_FAILURE(readyGoatOfTheFirstDay(goat, arrow));
    cGMTerrain* terrain = game()->getTerrain();
    const Rect view = terrain->getViewportRect();
    const Rect scroll = terrain->getScrollRect();
    ASSERT_GT(scroll.leftTop.x, view.leftTop.x) << "the screen's edges scroll the view";
    const float w = view.rightBottom.x, h = view.rightBottom.y;

    struct sCase
    {
        const char* where;
        Vector2 foot;
        bool arrow;
    };
    for (const sCase& c : {sCase{"at the foot of the screen", Vector2(w / 2.0f, h - 20.0f), false},
                           sCase{"in the middle", Vector2(w / 2.0f, h / 2.0f), false},
                           sCase{"below", Vector2(w / 2.0f, h + 200.0f), true},
                           sCase{"left", Vector2(-200.0f, h / 2.0f), true},
                           sCase{"right, below the goal strip", Vector2(w + 200.0f, h - 100.0f), true},
                           sCase{"below on the left", Vector2(-200.0f, h + 200.0f), true}}) {
        SCOPED_TRACE(c.where);
        for (int i = 0; i < 3; ++i) {
            goat->setPosition(c.foot - terrain->getAbsolutePosition());
            frame();
        }
        ASSERT_EQ(arrow->isVisible(), c.arrow);
        if (!c.arrow) {
            const std::array<float, 4> body = Shell::screenBox(dynamic_cast<UI::cPicture*>(goat->getMainPicture()));
            EXPECT_TRUE(body[1] >= 0.0f && body[3] <= h) << "the goat stands whole in view";
            continue;
        }
        for (UI::cPicture* part : {arrow->getPicture(), arrow->getArrow()}) {
            const std::array<float, 4> box = Shell::screenBox(part);
            EXPECT_GT(box[2], box[0]) << "its picture loaded";
            EXPECT_TRUE(box[0] >= scroll.leftTop.x && box[1] >= scroll.leftTop.y && box[2] <= scroll.rightBottom.x &&
                        box[3] <= scroll.rightBottom.y)
                << "in the scroll band: " << box[0] << "," << box[1] << " - " << box[2] << "," << box[3];
        }
    }
}

// A ready goat the view has left behind (day 5, where the view is the
// player's): its arrow stands at the screen's edge. One click on the arrow
// brings the goat into view; it gives no order on the field behind the
// arrow, so the farmer stays where he is.
TEST_F(ProductArrowRoadTest, AClickOnTheArrowBringsItsGoatIntoView)
{
    startWithPlayer();
    enterLevel(5);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    auto* goat = dynamic_cast<iGMGrazingAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_GOAT));
    ASSERT_NE(goat, nullptr);
    ASSERT_TRUE(frameUntil(12000, [&] { return goat->isReady(); }));
    cGMTerrain* terrain = game()->getTerrain();
    const Rect view = terrain->getViewportRect();
    auto onScreen = [&] {
        const Vector2 at = terrain->terrainToScreen(goat->getTerrainOrigin());
        return at.x >= view.leftTop.x && at.x <= view.rightBottom.x && at.y >= view.leftTop.y &&
               at.y <= view.rightBottom.y;
    };
    // The view goes away from the goat with the arrow keys, as a player's.
    const Vector2 goatOnScreen = terrain->terrainToScreen(goat->getTerrainOrigin());
    const SDL_Scancode away = goatOnScreen.x > (view.leftTop.x + view.rightBottom.x) / 2.0f ? SDL_SCANCODE_LEFT
                                                                                          : SDL_SCANCODE_RIGHT;
    key(away, true);
    frameUntil(600, [&] { return !onScreen() && goat->getProductArrow()->isVisible(); });
    key(away, false);
    frame();
    cProductArrow* arrow = goat->getProductArrow();
    ASSERT_FALSE(onScreen()) << "the view does not leave the goat";
    ASSERT_TRUE(arrow->isVisible()) << "no arrow for the ready goat";
    const Vector2 before = terrain->getViewOffset();
    auto* farmer = dynamic_cast<iGMActor*>(game()->getObjectManager()->getCharacter());
    ASSERT_NE(farmer, nullptr);
    const size_t orders = game()->getWaypointManager()->countWaypoints(farmer);

    const std::array<float, 4> plate = Shell::screenBox(arrow->getPicture());
    ASSERT_GT(plate[2] - plate[0], 8.0f) << "its picture loaded";
    leftClickAt(int((plate[0] + plate[2]) / 2.0f), int((plate[1] + plate[3]) / 2.0f));
    EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer), orders) << "the click gave an order";
    EXPECT_TRUE(frameUntil(600, [&] { return onScreen() && !terrain->isAutoScrolling(); }))
        << "the view stayed away from the goat";
    EXPECT_FALSE(terrain->getViewOffset() == before);
    EXPECT_FALSE(arrow->isVisible()) << "the arrow stays for a goat in view";
}

// On the first lesson day the lesson holds the view: a scroll would leave
// it away from the lesson for the rest of the day. A click on the arrow of
// a ready goat off the screen is a click on the goat there: an order on it,
// or the farmer's sign of why not; the view stays.
TEST_F(ProductArrowRoadTest, WhereALessonHoldsTheViewAClickOnTheArrowIsAClickOnTheGoat)
{
    startWithPlayer(false);
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    ASSERT_TRUE(iGMLessonHost::current().isViewLocked());
    auto* goat = dynamic_cast<iGMGrazingAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_GOAT));
    ASSERT_NE(goat, nullptr);
    ASSERT_TRUE(frameUntil(6000, [&] { return goat->isReady(); }));
    cGMTerrain* terrain = game()->getTerrain();
    for (int i = 0; i < 3; ++i) {
        goat->setPosition(Vector2(-200.0f, 400.0f) - terrain->getAbsolutePosition());
        frame();
    }
    cProductArrow* arrow = goat->getProductArrow();
    ASSERT_TRUE(arrow->isVisible());
    auto* farmer = dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter());
    ASSERT_NE(farmer, nullptr);
    const Vector2 before = terrain->getViewOffset();
    const uint32_t refusals = farmer->countRefusals();
    const std::array<float, 4> plate = Shell::screenBox(arrow->getPicture());
    leftClickAt(int((plate[0] + plate[2]) / 2.0f), int((plate[1] + plate[3]) / 2.0f));
    EXPECT_TRUE(game()->getWaypointManager()->countWaypointsTo(goat) == 1 || farmer->countRefusals() > refusals)
        << "the click on the arrow did nothing with the goat";
    EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer), game()->getWaypointManager()->countWaypointsTo(goat))
        << "an order on the field behind the arrow";
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_TRUE(terrain->getViewOffset() == before) << "the view left the lesson";
}
} // namespace
