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
#include "world/ObjectPic.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
class OrderRingsTest : public Fixtures::CampaignPlayer
{
protected:
    static constexpr int ANIMALS_DAY = 7;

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
// orders go with the day, and so does each worker's hold on the one he
// worked. A worker still answering for it would, at his task's end next
// morning, take whatever order then had its address out of whichever queue
// holds it: one of the farmer's, with neither its job nor a sign. The next
// day's orders are carried out, each gone from his queue with its job done.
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
    for (iGMWorker* worker : {static_cast<iGMWorker*>(farmer()), helper}) {
        SCOPED_TRACE(worker == helper ? "the helper" : "the farmer");
        ASSERT_EQ(game()->getWaypointManager()->countWaypoints(worker), 0u);
        ASSERT_NE(worker->getTask(), nullptr) << "the day's change ended the walk: nothing to hold on to";
        EXPECT_EQ(worker->getCurrentWaypoint(), nullptr) << "an order of the day before is still worked";
    }

    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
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
