// The ring a click leaves round an object marks an order that waits; it must
// go with the order, however the order ends. And the speed skill's
// countdown under the boot tells the time the skill still runs, standing
// while the clock stands, and goes with the skill. Played by clicks on the
// shipped data.

#include "game/CampaignPlayer.h"
#include "hud/RatingProgress.h"
#include "hud/TimeFormat.h"
#include "hud/TrophyPanel.h"
#include "hud/WinPanel.h"
#include "progression/SkillManager.h"
#include "ui/Text.h"
#include "shell/ScreenBox.h"
#include "support/DrawnOver.h"
#include "world/ObjectPic.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace
{
class OrderRingsTest : public Fixtures::CampaignPlayer
{
protected:
    static constexpr int ANIMALS_DAY = 7;
    // A day whose start holds empty beds with seed bags behind them.
    static constexpr int PIN_DAY = 42;

    void enterDay(int day)
    {
        startWithPlayer();
        enterLevel(day, 0, 3, true);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    }
    // The click's ring (asked for or showing) lies round the object.
    static bool ringed(iGMTerrainObject* object)
    {
        const cObjectPic* pic = object->getInteractivePicture();
        auto clicked = [](int32_t s) { return s == cObjectPic::STATE_CLICK || s == cObjectPic::STATE_IDLE_CLICK; };
        return clicked(pic->getState()) || clicked(pic->getPendingState());
    }
    uint32_t ordersOn(const iGMTerrainObject* object) const
    {
        return game()->getWaypointManager()->countWaypointsTo(object);
    }
    iGMTerrainObject* henHouse()
    {
        if (objectOfType(OBJECT_TYPE_HEN_HOUSE) == nullptr) {
            EXPECT_TRUE(buyAndPlace(u"HEN_HOUSE")) << describe();
        }
        return objectOfType(OBJECT_TYPE_HEN_HOUSE);
    }
    // The animals' day with money to spend and a hen house on the farm, the
    // shop closed when asked, and the farmer idle.
    void readyAtTheHenHouse(iGMTerrainObject*& house, bool closeTheShop)
    {
        ASSERT_NO_FATAL_FAILURE(enterDay(ANIMALS_DAY));
        progress()->restoreBalance(5000);
        house = henHouse();
        ASSERT_NE(house, nullptr);
        if (closeTheShop)
            closeShop();
        ASSERT_TRUE(farmerDone()) << describe();
    }
};

// The pin of an order on a bed stands on the bed by the click, all of it
// drawn over the bed and in sight: on an empty bed clicked at its back,
// where something else stands behind it (a seed bag), it neither stands
// behind the bed over that object nor hides where that object is clicked;
// on a bed under a tree, clicked on the crown, it stands in front of the
// trunk instead of under it.
TEST_F(OrderRingsTest, APinOnABedStandsOnTheBedByTheClickInSight)
{
    startWithPlayer();
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(PIN_DAY));
    ASSERT_TRUE(farmerDone()) << describe();
    cGMTerrain* terrain = game()->getTerrain();
    auto objectAt = [&](const Vector2& point) {
        const Vector2 at = terrain->terrainToScreen(point);
        mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
        frame();
        return game()->getObjectManager()->getHovered();
    };
    // An empty bed whose back is clicked on the bed while something else is
    // clicked just behind it, and a bed under a tree.
    const Vector2 backOfBed(0.0f, -22.0f);
    const Vector2 behindBed(0.0f, -40.0f);
    cGMSoil* empty = nullptr;
    cGMSoil* treed = nullptr;
    for (cGMSoil* bed : beds()) {
        bringIntoView(bed->getTerrainOrigin());
        if (bed->getPlant() != nullptr) {
            if (treed == nullptr && objectAt(bed->getTerrainOrigin() + Vector2(0.0f, -70.0f)) == bed->getPlant())
                treed = bed;
            continue;
        }
        const iGMTerrainObject* behind = objectAt(bed->getTerrainOrigin() + behindBed);
        if (empty == nullptr && behind != nullptr && behind != bed && objectAt(bed->getTerrainOrigin() + backOfBed) == bed)
            empty = bed;
    }
    ASSERT_NE(empty, nullptr) << "no empty bed of the day has something standing behind it";
    ASSERT_NE(treed, nullptr) << "no bed of the day carries a tree";

    struct Case
    {
        const char* what;
        cGMSoil* bed;
        Vector2 spot;
    };
    for (const Case& c : {Case{"empty bed", empty, backOfBed}, Case{"bed under a tree", treed, Vector2(0.0f, -70.0f)}}) {
        SCOPED_TRACE(c.what);
        bringIntoView(c.bed->getTerrainOrigin());
        const Vector2 clicked = terrain->terrainToScreen(c.bed->getTerrainOrigin() + c.spot);
        leftClickAt(int(clicked.x), int(clicked.y));
        const cGMWaypoint* order = nullptr;
        for (const auto& [worker, queue] : game()->getWaypointManager()->getQueues())
            for (const cGMWaypoint* waypoint : queue)
                if (waypoint->getTarget() == c.bed)
                    order = waypoint;
        ASSERT_NE(order, nullptr) << "the click on the bed gave no order";
        // The hand moves off, so as not to stand over the pin itself.
        mouse(SDL_MOUSEMOTION, int(clicked.x) - 90, int(clicked.y) + 40);
        frame();
        // The pin's tip (44 of the frame's 48 rows down) and the middle of
        // its round head (16 rows down).
        const std::array<float, 4> pin = Shell::screenBox(order->getMarker());
        const float middle = (pin[0] + pin[2]) / 2.0f;
        const Vector2 tip(middle, pin[1] + (pin[3] - pin[1]) * 44.0f / 48.0f);
        const Vector2 head(middle, pin[1] + (pin[3] - pin[1]) * 16.0f / 48.0f);
        EXPECT_TRUE(c.bed->containsPoint(terrain->screenToTerrain(tip))) << "the pin's tip is not on the bed";
        EXPECT_TRUE(c.bed->containsPoint(terrain->screenToTerrain(head))) << "the pin's head is not over the bed";
        for (const Vector2& point : {tip, head}) {
            const UI::cPicture* over = Fixtures::drawnOver(order->getMarker(), order, point);
            EXPECT_EQ(over, nullptr) << "something is drawn over the pin at " << point.x << "," << point.y << ": "
                                     << (over != nullptr ? toUTF8(over->getTextureName(0)).c_str() : "");
        }
        if (c.bed == empty) {
            const Vector2 scale = c.bed->getAbsoluteScale();
            EXPECT_LT(std::hypot(tip.x - clicked.x, tip.y - clicked.y), 40.0f * scale.y)
                << "the pin stands away from where the bed was clicked";
            const iGMTerrainObject* under = objectAt(terrain->screenToTerrain(head));
            EXPECT_EQ(under, c.bed) << "the pin's head hides where another object is clicked";
        }
        rightClickAt(int(clicked.x), int(clicked.y));
        frame();
    }
}

// Hens bought and put down by a click on their house: the click buys, it
// gives the farmer no order and leaves no ring.
TEST_F(OrderRingsTest, PuttingAHenDownOnItsHouseOrdersNothing)
{
    iGMTerrainObject* house = nullptr;
    ASSERT_NO_FATAL_FAILURE(readyAtTheHenHouse(house, false));
    int x = 0, y = 0;
    ASSERT_TRUE(pointAt(house, x, y));

    for (int hen = 0; hen < 3 && game()->getObjectManager()->findHenHouseWithPlace() != nullptr; ++hen) {
        SCOPED_TRACE(hen);
        const int money = int(progress()->getBalance());
        ASSERT_TRUE(buy(u"ANIMAL_CHICKEN")) << describe();
        ASSERT_NE(game()->getObjectManager()->getCarried(), nullptr);
        mouse(SDL_MOUSEMOTION, x, y);
        frame();
        frame();
        leftClickAt(x, y);
        ASSERT_EQ(game()->getObjectManager()->getCarried(), nullptr) << "the hen was not put down";
        EXPECT_LT(int(progress()->getBalance()), money);
        frameUntil(60, [] { return false; });
        EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer()), 0u);
        EXPECT_FALSE(ringed(house));
    }
    closeShop();
}

// The ring goes when its order ends: the farmer's work at the hen house is
// done at its bowl, and a cancelled order is dropped.
TEST_F(OrderRingsTest, TheRingGoesWithTheLastOrderOnTheObject)
{
    iGMTerrainObject* house = nullptr;
    ASSERT_NO_FATAL_FAILURE(readyAtTheHenHouse(house, true));

    // Worked: the order on the house sends the farmer to its bowl.
    ASSERT_TRUE(click(house)) << describe();
    frame();
    EXPECT_TRUE(ringed(house));
    ASSERT_TRUE(farmerDone()) << describe();
    frameUntil(30, [] { return false; });
    EXPECT_EQ(ordersOn(house), 0u);
    EXPECT_FALSE(ringed(house)) << "the ring outlived the order's job";

    // Cancelled: a walk first, then the house; the right button takes the
    // house's order back.
    const Vector2 away = farmer()->getPosition() + Vector2(-300.0f, 200.0f);
    clickGround(away);
    ASSERT_TRUE(click(house)) << describe();
    frame();
    ASSERT_EQ(ordersOn(house), 1u);
    EXPECT_TRUE(ringed(house));
    rightClickAt(512, 400);
    frameUntil(10, [] { return false; });
    EXPECT_EQ(ordersOn(house), 0u);
    EXPECT_FALSE(ringed(house)) << "a cancelled order left its ring";
    farmerDone();
}

// The day won while orders wait: the next day, played on in the same loop,
// starts without them, and without their rings.
TEST_F(OrderRingsTest, ANewDayStartsWithoutTheOrdersOfTheDayBefore)
{
    iGMTerrainObject* house = nullptr;
    ASSERT_NO_FATAL_FAILURE(readyAtTheHenHouse(house, true));
    clickGround(farmer()->getPosition() + Vector2(-300.0f, 200.0f));
    ASSERT_TRUE(click(house)) << describe();
    frame();
    ASSERT_EQ(ordersOn(house), 1u);

    // The goal met as the orders wait; the panels of the day's end passed.
    goal().neededItems.clear();
    ASSERT_TRUE(frameUntil(600, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; }));
    ASSERT_TRUE(frameUntil(3000, [&] {
        if (game()->getState() == cGMGameLoop::STATE_START_PANEL)
            return true;
        pressIfShown(game()->getTrophyPanel(), game()->getTrophyPanel()->getButton());
        pressIfShown(game()->getWinPanel(), game()->getWinPanel()->getButton());
        return false;
    })) << describe();
    EXPECT_EQ(goal().level, ANIMALS_DAY + 1);
    EXPECT_EQ(house, objectOfType(OBJECT_TYPE_HEN_HOUSE)) << "the day did not go on in the same loop";
    EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer()), 0u);
    EXPECT_EQ(ordersOn(house), 0u);
    frame();
    EXPECT_FALSE(ringed(house));
}

// The day won while the farmer and the helper each walk to an order: the
// orders go with the day, and so do the walks and each worker's hold on the
// order he worked. The new day finds the farmer standing where the old one
// left him, idle, and the helper gone back to his rest: a walk that went
// on would carry a worker off to an order nobody gives any more, and one
// still answering for it would, at its end, take whatever order then had
// its address out of whichever queue holds it: one of the farmer's, with
// neither its job nor a sign. The next day's orders are carried out, each
// gone from his queue with its job done.
TEST_F(OrderRingsTest, NoOrderOfTheDayBeforeTakesAnOrderOfTheNewDay)
{
    iGMTerrainObject* house = nullptr;
    ASSERT_NO_FATAL_FAILURE(readyAtTheHenHouse(house, false));
    ASSERT_TRUE(buyAndPlace(u"HELPER")) << describe();
    auto* helper = dynamic_cast<iGMWorker*>(game()->getObjectManager()->getHelper());
    ASSERT_NE(helper, nullptr);
    // Woken by the gardener's skill and sent on a walk as its work on the
    // farm sends it; the farmer on his.
    cSkillManager* skills = cSkillManager::getInstance();
    skills->addPoints(unsigned(std::ceil(skills->need[HELPER_GARDENER])));
    UI::iButton* gardener = game()->getStatusPanel()->getRating()->getButton(HELPER_GARDENER);
    ASSERT_TRUE(frameUntil(30, [&] { return gardener->isEnabled(); }));
    click(gardener);
    ASSERT_TRUE(helper->isAIEnabled());
    game()->getWaypointManager()->addWaypoint(helper, helper->getPosition() + Vector2(300.0f, 200.0f));
    clickGround(farmer()->getPosition() + Vector2(-300.0f, 200.0f));
    frame();
    frame();
    ASSERT_NE(helper->getCurrentWaypoint(), nullptr) << "the helper works no order";
    ASSERT_NE(farmer()->getCurrentWaypoint(), nullptr) << "the farmer works no order";

    goal().neededItems.clear();
    ASSERT_TRUE(frameUntil(600, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; }));
    ASSERT_TRUE(inState(cGMGameLoop::STATE_START_PANEL, 3000)) << describe();
    const Vector2 farmerAt = farmer()->getPosition();
    for (iGMWorker* worker : {static_cast<iGMWorker*>(farmer()), helper}) {
        SCOPED_TRACE(worker == helper ? "the helper" : "the farmer");
        ASSERT_EQ(game()->getWaypointManager()->countWaypoints(worker), 0u);
        EXPECT_EQ(worker->getCurrentWaypoint(), nullptr) << "an order of the day before is still worked";
    }
    iGMTask* task = farmer()->getTask();
    EXPECT_TRUE(task == nullptr || task->getType() == TASK_TYPE_WAIT)
        << "the farmer is still on the day before's task of type " << task->getType();

    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    frameUntil(30, [] { return false; });
    EXPECT_EQ(farmer()->getPosition(), farmerAt) << "the farmer walks on to an order of the day before";
    watchFrames = [this] { watchOrders(); };
    const uint32_t refusals = farmer()->countRefusals();
    const uint32_t done = farmer()->countOrdersDone();
    const Vector2 at = farmer()->getPosition();
    const Vector2 legs[] = {at + Vector2(150.0f, 100.0f), at + Vector2(-150.0f, 100.0f), at};
    for (const Vector2& leg : legs)
        ASSERT_TRUE(clickBareGround(leg)) << describe();
    EXPECT_TRUE(frameUntil(4000, [&] { return farmerIdle(); })) << describe();
    watchFrames = nullptr;
    EXPECT_EQ(farmer()->countRefusals(), refusals) << "an order of the new day was refused";
    EXPECT_EQ(farmer()->countOrdersDone(), done + 3u) << "an order of the new day went undone";
}

// The automatic player's watch over the farmer's orders: orders carried
// out (a walk) or refused with a sign (the storehouse with empty hands)
// pass it; orders that leave his queue with neither (cleared here from the
// waypoint manager behind the player's back) fail the road.
TEST_F(OrderRingsTest, TheOrderBookFailsARoadOnAnOrderThatVanished)
{
    ASSERT_NO_FATAL_FAILURE(enterDay(ANIMALS_DAY));
    ASSERT_TRUE(farmerDone()) << describe();
    iGMTerrainObject* storehouse = objectOfKind(OBJECT_KIND_STOREHOUSE);
    ASSERT_NE(storehouse, nullptr);
    const Vector2 away = farmer()->getPosition() + Vector2(-300.0f, 200.0f);
    watchFrames = [this] { watchOrders(); };
    ::testing::TestPartResultArray failures;
    size_t answered = 0;
    bool given = false, done = false;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        const uint32_t refusals = farmer()->countRefusals();
        given = clickBareGround(away) && click(storehouse) && ordersOn(storehouse) == 1;
        done = frameUntil(4000, [&] { return farmerIdle(); }) && farmer()->countRefusals() == refusals + 1;
        answered = size_t(failures.size());

        given = given && clickBareGround(away) && click(storehouse) && ordersOn(storehouse) == 1;
        game()->getWaypointManager()->clearWaypoints(farmer());
        frameUntil(60, [] { return false; });
    }
    watchFrames = nullptr;
    ASSERT_TRUE(given && done) << describe();
    EXPECT_EQ(answered, 0u) << "an order carried out or refused failed the book";
    ASSERT_EQ(failures.size(), 1) << "a vanished order passed the book";
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("2 of the farmer's orders went"),
              std::string::npos)
        << failures.GetTestPartResult(0).message();
}

// The boot's countdown: whole seconds left while the skill runs, the same
// while the shop stops the clock, nothing once the skill has ended, also
// when it ends with the shop open before it.
TEST_F(OrderRingsTest, TheSpeedCountdownShowsTheTimeLeftAndGoesWithTheSkill)
{
    enterDay(5);
    cSkillManager* skills = cSkillManager::getInstance();
    ASSERT_NE(skills, nullptr);
    cGMRatingProgress* bar = game()->getStatusPanel()->getRating();
    UI::cText* countdown = bar->getText(0);
    // What the countdown shows against the skill's own clock, every frame.
    int mismatches = 0;
    watchFrames = [&] {
        const float left = skills->skillTime[0];
        const bool shown = countdown->isVisible();
        const bool right = left > 0.0f ? shown && countdown->getText() == Utils::formatTime(int(left), true) : !shown;
        if (!right && ++mismatches == 1)
            ADD_FAILURE() << "left " << left << " s, shown " << shown << " \""
                          << toUTF8(countdown->getText()) << "\"";
    };
    skills->addPoints(1000);
    ASSERT_TRUE(frameUntil(120, [&] { return bar->getButton(0)->isEnabled(); }));
    click(bar->getButton(0));
    ASSERT_TRUE(frameUntil(10, [&] { return skills->skillTime[0] > 0.0f; }));
    EXPECT_TRUE(countdown->isVisible());
    frameUntil(600, [&] { return step() == STEP_NONE && !iTime::getInstance()->getTimer(u"game_timer")->isPaused(); });

    // Running: it counts down.
    const WString before = countdown->getText();
    frameUntil(int(62.5f * 3), [] { return false; });
    EXPECT_NE(countdown->getText(), before);

    // The shop open: the clock stands, and so does the countdown.
    ASSERT_TRUE(openShop());
    const float standing = skills->skillTime[0];
    const WString shownStanding = countdown->getText();
    frameUntil(int(62.5f * 3), [] { return false; });
    EXPECT_EQ(skills->skillTime[0], standing);
    EXPECT_EQ(countdown->getText(), shownStanding);
    closeShop();

    // Ended: nothing under the boot, with the shop open or not.
    ASSERT_TRUE(frameUntil(int(62.5f * 30), [&] { return skills->skillTime[0] == 0.0f; }));
    frame();
    EXPECT_FALSE(countdown->isVisible());
    ASSERT_TRUE(openShop());
    frameUntil(30, [] { return false; });
    EXPECT_FALSE(countdown->isVisible());
    closeShop();
    watchFrames = nullptr;
}
} // namespace
