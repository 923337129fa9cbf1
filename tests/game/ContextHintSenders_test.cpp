// Context hints and what sends them, on the shipped data through the real
// level: a new player's farm that lacks what the day's goal needs, a seed
// bag used up, an animal hungry with no grass. Each hint shows when its
// moment comes, points at what it names (the hungry animal; the shop's tab
// through its Buy button) and holds the day while it shows. A hint waits
// for the player's answer (Got it, or To the shop where it has one) or for
// an order on the field, wherever the cursor is. A click begun on a hint
// never lands on the field.

#include "game/CampaignPlayer.h"
#include "shell/ScreenBox.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class ContextHintSendersTest : public Fixtures::CampaignPlayer
{
protected:
    void SetUp() override
    {
        CampaignPlayer::SetUp();
        // A new player, who does not skip the lessons.
        startWithPlayer(false);
    }
    // A new player on the day, from a stored start with the money of the
    // days before; the player does nothing while the day runs.
    void startDay(int level)
    {
        if (game() != nullptr && game()->getState() != cGMGameLoop::STATE_LEAVING) {
            game()->confirmMenu();
            answer(true);
            ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
        }
        enterLevel(level, 0, 3, true);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    }
    // The live hint that is not going away, or null.
    cGMTutorialHint* shownHint() const
    {
        for (cGMTutorialHint* hint : cGMTutorialHint::getLive())
            if (!hint->isDismissed())
                return hint;
        return nullptr;
    }
    // The middle of the first rectangle the hint covers on the screen.
    static Vector2 middleOf(cGMTutorialHint* hint)
    {
        std::vector<cScreenCover::Box> boxes;
        hint->addCoveredBoxes(boxes);
        if (boxes.empty())
            return Vector2(-1.0f, -1.0f);
        return Vector2((boxes[0][0] + boxes[0][2]) * 0.5f, (boxes[0][1] + boxes[0][3]) * 0.5f);
    }
    // Frames of the test's clock that make up the seconds.
    static int framesFor(float seconds) { return int(seconds * 1000.0f / 16.0f) + 1; }
    // Runs the frames whatever happens in them.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
    // A point of the field well off the hints, the bars and the boards: low
    // in the middle of the view.
    Vector2 offTheHint() const
    {
        const Rect& view = game()->getTerrain()->getViewportRect();
        return Vector2((view.leftTop.x + view.rightBottom.x) * 0.5f, view.rightBottom.y - 120.0f);
    }
    static void moveCursor(const Vector2& to) { mouse(SDL_MOUSEMOTION, int(to.x), int(to.y)); }
    // The day's first need hint, come in and ready for clicks; null when it
    // does not come within the frames.
    cGMTutorialHint* needHint(int frames)
    {
        cGMTutorialHint* hint = nullptr;
        if (!untilStep(STEP_C_NEED_MORE_COWS, frames))
            return nullptr;
        frameUntil(60, [&] { return (hint = shownHint()) != nullptr && hint->isReady(); });
        return hint;
    }
    // An order on the free ground beside the farmer, as a player who goes on
    // with the day gives one, having read the hint a moment first.
    void orderOnTheField()
    {
        idle(cGMTutorialHint::GONE_GUARD + 0.1f);
        clickGround(farmer()->getPosition() + Vector2(120.0f, 60.0f));
    }
    // Runs until the step shows, within the frames. A hint of another step
    // is passed over by an order on the field, as a player who goes on with
    // the day does.
    bool untilStep(int32_t wanted, int within)
    {
        for (int waited = 0; waited < within; waited += 60) {
            if (step() != wanted && cGMTutorialHint::isAwaitingAnswer())
                orderOnTheField();
            if (frameUntil(60, [&] { return step() == wanted; }))
                return true;
        }
        return false;
    }
    // The hint shows within the frames, holding the day; then it ends and
    // lets the day go on only once the player goes on with the day, however
    // long it stood.
    void expectShownAndEnded(int32_t hint, int within)
    {
        ASSERT_TRUE(frameUntil(within, [&] { return step() == hint; })) << "the hint never showed\n" << describe();
        ASSERT_TRUE(frameUntil(60, [&] { return shownHint() != nullptr && shownHint()->isVisible(); }));
        // From the frame after the one it came in.
        frame();
        EXPECT_TRUE(timerPaused()) << "the hint does not hold the day";
        ASSERT_TRUE(cGMTutorialHint::isAwaitingAnswer());
        frames(framesFor(2.0f * std::max(lesson()->getStepTime(hint), 7.0f)));
        ASSERT_EQ(step(), hint) << "the hint went before its answer";
        orderOnTheField();
        ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() != hint; })) << "the hint never went away";
        EXPECT_TRUE(frameUntil(60, [&] { return !timerPaused(); })) << "the day stands after the hint";
    }
};

// The first days that ask for feathers, coffee and fruit ice cream bring
// what makes them to the shop: a farm without it is told what to buy, and
// the hint's Buy button opens the shop's tab that sells it.
TEST_F(ContextHintSendersTest, ADayWhoseGoalNeedsWhatTheFarmLacksSaysWhatToBuy)
{
    const struct
    {
        int level;
        int32_t hint;
        eItemType good;
        const char16_t* tab;
    } cases[] = {
        {19, STEP_C_NEED_PEACOCK, ITEM_FEATHERS, u"TAB_ANIMALS"},
        {21, STEP_C_NEED_COFFEE_SEEDS, ITEM_COFFEE, u"TAB_SEEDS"},
        {23, STEP_C_NEED_ICE_MAKER_AND_ICECREAM_FRUIT_STATION, ITEM_FRUIT_ICECREAM, u"TAB_FACTORIES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        startDay(c.level);
        ASSERT_GT(needed(c.good), 0) << "the day asks for no such goods";
        ASSERT_TRUE(untilStep(c.hint, 60 * 60)) << describe();
        cGMTutorialHint* hint = nullptr;
        ASSERT_TRUE(frameUntil(60, [&] { return (hint = shownHint()) != nullptr && hint->isReady(); }));
        ASSERT_TRUE(hint->getBuyButton()->isVisible());
        press(hint->getBuyButton());
        EXPECT_TRUE(frameUntil(120, [&] { return shopOpen(); })) << "Buy opened no shop";
        EXPECT_EQ(shop()->getCurrentTab(), WString(c.tab));
        EXPECT_TRUE(frameUntil(60, [&] { return step() != c.hint; })) << "the hint stayed";
        closeShop();
    }
}

// With the ice maker bought, the fruit ice cream day's hint names only the
// stand that is still missing: bought at once, or after the hint for both
// machines has come (and come again) on a farm that had neither.
TEST_F(ContextHintSendersTest, TheIceCreamDayWithAnIceMakerAsksOnlyForTheStand)
{
    for (const int bothHints : {0, 2}) {
        SCOPED_TRACE("hints for both machines first: " + std::to_string(bothHints));
        startDay(23);
        for (int n = 0; n < bothHints; ++n) {
            expectShownAndEnded(STEP_C_NEED_ICE_MAKER_AND_ICECREAM_FRUIT_STATION, 60 * 60);
            ASSERT_FALSE(lesson()->wasShown(EVENT_C_NEED_ICE_MAKER_AND_ICECREAM_FRUIT_STATION));
        }
        ASSERT_TRUE(buyAndPlace(u"FACTORY_ICE")) << describe();
        expectShownAndEnded(STEP_C_NEED_ICECREAM_FRUIT_STATION, 60 * 60);
        EXPECT_FALSE(lesson()->wasShown(EVENT_C_NEED_ICECREAM_FRUIT_STATION)) << "a need hint comes again while the need lasts";
        EXPECT_TRUE(lesson()->wasShown(EVENT_C_NEED_ICE_MAKER_AND_ICECREAM_FRUIT_STATION)) << "the hint for both machines would come again";
    }
}

// A bag used up leaves the field, and the player hears that the shop sells
// a new one: a seed bag, and a soil bag as well, which vanished unsaid.
TEST_F(ContextHintSendersTest, ABagUsedUpSendsItsPlayerToTheShop)
{
    for (const int32_t type : {OBJECT_TYPE_BAG_TANGERINE, OBJECT_TYPE_BAG_SOIL}) {
        SCOPED_TRACE(type);
        startDay(5);
        if (type == OBJECT_TYPE_BAG_SOIL) {
            ASSERT_TRUE(buyAndPlace(u"BAG_SOIL")) << describe();
        }
        auto* bag = dynamic_cast<iGMItemSource*>(objectOfType(type));
        ASSERT_NE(bag, nullptr);
        while (bag->hasItem())
            bag->takeItem();
        expectShownAndEnded(STEP_C_BAG_DIE, 30);
        EXPECT_EQ(objectOfType(type), nullptr);
        EXPECT_TRUE(lesson()->wasShown(EVENT_C_BAG_DIE)) << "it would show again";
    }
}

// The bag is used up while another hint holds the screen: its own hint
// comes once that one has gone, unless seeds of the kind stand on the field
// by then; then it waits for the next bag used up.
TEST_F(ContextHintSendersTest, ASeedBagUsedUpUnderAnotherHintIsToldWhenTheScreenIsFree)
{
    for (const bool bought : {false, true}) {
        SCOPED_TRACE(bought ? "seeds put out meanwhile" : "no seeds since");
        startDay(5);
        // The day's need hint: the farm has one goat. Its hungry goat may
        // ask first, and is passed over.
        ASSERT_TRUE(untilStep(STEP_C_NEED_MORE_COWS, 60 * 60)) << describe();
        auto* bag = dynamic_cast<iGMItemSource*>(objectOfType(OBJECT_TYPE_BAG_TANGERINE));
        ASSERT_NE(bag, nullptr);
        while (bag->hasItem())
            bag->takeItem();
        ASSERT_TRUE(frameUntil(30, [&] { return objectOfType(OBJECT_TYPE_BAG_TANGERINE) == nullptr; }));
        EXPECT_EQ(step(), STEP_C_NEED_MORE_COWS) << "the bag's hint pushed the other away";
        if (bought) {
            // Put out at once: the shop's frames would outlast the hint.
            ASSERT_NE(iGMFieldHost::current().placeAtStartPlace(OBJECT_TYPE_BAG_TANGERINE), nullptr);
            cGMTutorialHint* asked = nullptr;
            ASSERT_TRUE(frameUntil(60, [&] { return (asked = shownHint()) != nullptr && asked->isReady(); }));
            press(asked->getCloseButton());
            ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() != STEP_C_NEED_MORE_COWS; }));
            EXPECT_FALSE(frameUntil(60 * 5, [&] { return step() == STEP_C_BAG_DIE; })) << "the seeds stand there";
            EXPECT_FALSE(lesson()->wasShown(EVENT_C_BAG_DIE)) << "the next bag used up would say nothing";
        } else {
            orderOnTheField();
            ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() != STEP_C_NEED_MORE_COWS; }));
            expectShownAndEnded(STEP_C_BAG_DIE, 2);
            EXPECT_TRUE(lesson()->wasShown(EVENT_C_BAG_DIE));
        }
    }
}

// A goat whose meadow is gone gets hungry: the hint points at it, once.
TEST_F(ContextHintSendersTest, AHungryAnimalWithNoGrassIsPointedAt)
{
    startDay(5);
    for (iGMTerrainObject* plant : std::vector<iGMTerrainObject*>(game()->getObjectManager()->getGrassPlants()))
        dynamic_cast<cGMPlant*>(plant)->setState(cGMPlant::DEAD);
    iGMTerrainObject* goat = objectOfType(OBJECT_TYPE_ANIMAL_GOAT);
    ASSERT_NE(goat, nullptr);
    ASSERT_TRUE(frameUntil(60 * 600, [&] { return step() == STEP_C_NO_ANIMALS_FOOD; })) << describe();
    EXPECT_EQ(target(TARGET_EVENT), goat);
    EXPECT_TRUE(frameUntil(60, [&] { return arrowOn(goat); })) << "no arrow on the hungry goat";
    expectShownAndEnded(STEP_C_NO_ANIMALS_FOOD, 1);
    EXPECT_TRUE(lesson()->wasShown(EVENT_C_NO_ANIMALS_FOOD)) << "it would show again";
}
// Hens that drank their bowl dry: the hint's arrow points at the bowl by
// their house, which a click fills, not at the house's roof.
TEST_F(ContextHintSendersTest, HensWithoutWaterArePointedAtTheirBowl)
{
    // Day 5 as a player who won the days before begins it: his hens in
    // their house.
    enterPlayedStart(5);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    auto* house = dynamic_cast<cGMHenHouse*>(objectOfType(OBJECT_TYPE_HEN_HOUSE));
    ASSERT_NE(house, nullptr);
    auto* bowl = dynamic_cast<cGMDrinkingBowl*>(house->getDrinkingBowl());
    ASSERT_NE(bowl, nullptr);
    // A last sip left: the hens drink it.
    bowl->setWater(1);
    ASSERT_TRUE(untilStep(STEP_C_NO_CHICKEN_WATER, 60 * 600)) << describe();
    cGMTutorialArrow* arrow = nullptr;
    ASSERT_TRUE(frameUntil(120, [&] {
        for (cGMTutorialArrow* a : cGMTutorialArrow::getLive())
            if (!a->isDismissed() && a->isVisible() && a->isReady())
                arrow = a;
        return arrow != nullptr;
    }));
    // The bowl as drawn, and the point below the arrow's tip where its
    // line first meets the house's drawings.
    const std::array<float, 4> drawn = Shell::screenBox(dynamic_cast<UI::cPicture*>(bowl->getMainPicture()));
    const std::array<float, 4> box = arrow->getScreenBox();
    ASSERT_EQ(arrow->getPlace(), cGMTutorialArrow::PLACE_ABOVE);
    const float tipX = (box[0] + box[2]) * 0.5f;
    EXPECT_GT(tipX, drawn[0] + 8.0f) << "the arrow points beside the bowl";
    EXPECT_LT(tipX, drawn[2] - 8.0f) << "the arrow points beside the bowl";
    EXPECT_LT(box[3], drawn[1] + 8.0f) << "the arrow stands on the bowl";
    EXPECT_GT(box[3], drawn[1] - 40.0f) << "the arrow stands high above the bowl, on the house";
}

// A new player reads slowly. A hint that asks to choose stays while the
// cursor rests over it and after it has left, however long, and its buttons
// still work after the wait.
TEST_F(ContextHintSendersTest, AHintUnderTheCursorWaitsForThePlayerReadingIt)
{
    startDay(5);
    const float time = lesson()->getStepTime(STEP_C_NEED_MORE_COWS);
    ASSERT_GT(time, 0.0f);
    moveCursor(offTheHint());
    cGMTutorialHint* hint = needHint(60 * 60);
    ASSERT_NE(hint, nullptr) << describe();
    ASSERT_TRUE(hint->getBuyButton()->isVisible());
    const Vector2 buy = hint->getBuyButton()->getAbsolutePosition();

    // Over To the shop, as the player reaches for it, for twice its time.
    moveCursor(buy);
    frames(framesFor(2.0f * time));
    ASSERT_EQ(step(), STEP_C_NEED_MORE_COWS) << "the hint went from under the cursor";
    EXPECT_TRUE(hint->isVisible() && !hint->isLeaving());
    EXPECT_TRUE(timerPaused()) << "the hint no longer holds the day";
    // The cursor leaves to look at the farm: the question still stands.
    moveCursor(offTheHint());
    frames(framesFor(2.0f * time));
    ASSERT_EQ(step(), STEP_C_NEED_MORE_COWS) << "the hint went before its answer";
    // Back on To the shop: it opens the shop at the animals.
    moveCursor(buy + Vector2(2.0f, 0.0f));
    frame();
    press(hint->getBuyButton());
    EXPECT_TRUE(frameUntil(120, [&] { return shopOpen(); })) << "To the shop opened no shop";
    EXPECT_EQ(shop()->getCurrentTab(), WString(u"TAB_ANIMALS"));
    EXPECT_TRUE(frameUntil(60, [&] { return step() != STEP_C_NEED_MORE_COWS; }));
    closeShop();
}

// A hint with only Got it stays past its time while the cursor rests over
// it and after the cursor has left it: a hand on its way back to Got it
// must find it. Got it ends it.
TEST_F(ContextHintSendersTest, AHintWithOnlyGotItWaitsForItsAnswerWhereverTheCursorIs)
{
    startDay(5);
    moveCursor(offTheHint());
    cGMTutorialHint* hint = nullptr;
    // A goat whose meadow is gone: its hint only tells.
    for (iGMTerrainObject* plant : std::vector<iGMTerrainObject*>(game()->getObjectManager()->getGrassPlants()))
        dynamic_cast<cGMPlant*>(plant)->setState(cGMPlant::DEAD);
    ASSERT_TRUE(untilStep(STEP_C_NO_ANIMALS_FOOD, 60 * 600)) << describe();
    ASSERT_TRUE(frameUntil(60, [&] { return (hint = shownHint()) != nullptr && hint->isReady(); }));
    ASSERT_FALSE(hint->getBuyButton()->isVisible());
    ASSERT_TRUE(cGMTutorialHint::isAwaitingAnswer());
    const float told = lesson()->getStepTime(STEP_C_NO_ANIMALS_FOOD);
    ASSERT_GT(told, 0.0f);
    moveCursor(middleOf(hint));
    frames(framesFor(2.0f * told));
    ASSERT_EQ(step(), STEP_C_NO_ANIMALS_FOOD) << "the hint went from under the cursor";
    moveCursor(offTheHint());
    frames(framesFor(2.0f * told));
    ASSERT_EQ(step(), STEP_C_NO_ANIMALS_FOOD) << "the hint went once the cursor left it";
    press(hint->getCloseButton());
    EXPECT_TRUE(frameUntil(60, [&] { return step() != STEP_C_NO_ANIMALS_FOOD; })) << "Got it did not end it";
}

// A reminder of something the farm lacks comes back while it stays missing,
// until the player says Got it: then it stays away from then on.
// A click the hand had already begun when a hint came up was aimed before
// it: the order goes to the field, and the hint stays for its answer. An
// order given once the hint has stood a moment passes it.
TEST_F(ContextHintSendersTest, AnOrderGivenAsAHintComesUpLeavesItStanding)
{
    startDay(5);
    moveCursor(offTheHint());
    ASSERT_TRUE(untilStep(STEP_C_NEED_MORE_COWS, 60 * 60)) << describe();
    ASSERT_NE(needHint(60), nullptr) << describe();
    clickGround(farmer()->getPosition() + Vector2(120.0f, 60.0f));
    frameUntil(30, [] { return false; });
    EXPECT_EQ(step(), STEP_C_NEED_MORE_COWS) << "the hint went under a click aimed before it";
    EXPECT_TRUE(cGMTutorialHint::isAwaitingAnswer());
    orderOnTheField();
    EXPECT_TRUE(frameUntil(60 * 12, [&] { return step() != STEP_C_NEED_MORE_COWS; })) << "a later order did not pass it";
}

TEST_F(ContextHintSendersTest, GotItKeepsANeedHintFromComingBack)
{
    startDay(5);
    moveCursor(offTheHint());
    const float again = lesson()->getAppearDelay(STEP_C_NEED_MORE_COWS) + lesson()->getStepTime(STEP_C_NEED_MORE_COWS);
    ASSERT_GT(again, 0.0f);
    // Passed over by an order on the field, it comes again.
    ASSERT_NE(needHint(60 * 60), nullptr) << describe();
    orderOnTheField();
    ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() != STEP_C_NEED_MORE_COWS; }));
    // Other reminders of the day that ask to choose are passed over alike.
    ASSERT_TRUE(untilStep(STEP_C_NEED_MORE_COWS, framesFor(2.0f * again))) << "the reminder did not come again\n" << describe();
    cGMTutorialHint* hint = needHint(60);
    ASSERT_NE(hint, nullptr) << "the reminder did not come again\n" << describe();

    press(hint->getCloseButton());
    ASSERT_TRUE(frameUntil(60, [&] { return step() != STEP_C_NEED_MORE_COWS; }));
    EXPECT_FALSE(frameUntil(framesFor(3.0f * again), [&] { return step() == STEP_C_NEED_MORE_COWS; }))
        << "the reminder came back after Got it";
    EXPECT_LT(game()->getObjectManager()->countObjects(OBJECT_TYPE_ANIMAL_GOAT), 2) << "the farm lacks it still";
}

// The hint ends (what it asked for was done meanwhile) as the player
// clicks on it: pressed while the hint goes away, the click belongs to the
// hint whenever the button is let go, and the farmer is sent nowhere.
TEST_F(ContextHintSendersTest, AClickBegunOnAHintGoingAwayNeverLandsOnTheField)
{
    for (const bool releasedAfterItWent : {true, false}) {
        SCOPED_TRACE(releasedAfterItWent ? "let go once it has gone" : "let go while it goes");
        startDay(5);
        // A goat whose meadow is gone: its hint.
        for (iGMTerrainObject* plant : std::vector<iGMTerrainObject*>(game()->getObjectManager()->getGrassPlants()))
            dynamic_cast<cGMPlant*>(plant)->setState(cGMPlant::DEAD);
        moveCursor(offTheHint());
        ASSERT_TRUE(untilStep(STEP_C_NO_ANIMALS_FOOD, 60 * 600)) << describe();
        cGMTutorialHint* hint = nullptr;
        ASSERT_TRUE(frameUntil(60, [&] { return (hint = shownHint()) != nullptr && hint->isReady(); }));
        const Vector2 on = middleOf(hint);
        lesson()->completeStep(STEP_C_NO_ANIMALS_FOOD);
        ASSERT_TRUE(frameUntil(2, [&] { return step() != STEP_C_NO_ANIMALS_FOOD; }));
        ASSERT_TRUE(hint->isVisible() && hint->isLeaving()) << "the hint went without its transition";
        const uint32_t orders = game()->getWaypointManager()->countWaypoints(farmer());

        moveCursor(on);
        mouse(SDL_MOUSEBUTTONDOWN, int(on.x), int(on.y));
        frame();
        if (releasedAfterItWent) {
            ASSERT_TRUE(frameUntil(60, [&] { return cGMTutorialHint::getLive().empty(); }));
        }
        mouse(SDL_MOUSEBUTTONUP, int(on.x), int(on.y));
        frames(2);
        EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer()), orders)
            << "the click on the hint sent the farmer off";
        EXPECT_TRUE(farmer()->isIdle());
    }
}
} // namespace
