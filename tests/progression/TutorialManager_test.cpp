// The tutorial's step machine driven as the game drives it: level events,
// the player's reported actions, the step timers on game and menu time, the
// waits of the harvest and planting lessons, rewinds, the skip, the locks
// of a lesson, the context-hint rules and the shown-hints save block, whole
// and hostile.

#include "progression/TerrainObjectHL.h"
#include "progression/TutorialStage.h"
#include "progression/TutorialSteps.h"
#include "shell/ByteStream.h"
#include "world/Net.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tutorial;

class TutorialManagerTest : public TutorialStage
{
protected:
    // The level-1 field: two empty beds, the fruit bag, crate, bucket,
    // storehouse and a goat.
    void levelOneField()
    {
        bedA = bed();
        bedB = bed();
        fruitBag = place(OBJECT_TYPE_BAG_TANGERINE, OBJECT_KIND_BAG);
        crate = place(OBJECT_TYPE_CRATES, OBJECT_KIND_CRATES);
        bucket = place(OBJECT_TYPE_BUCKETS, OBJECT_KIND_BUCKETS);
        storehouse = place(OBJECT_TYPE_STOREHOUSE, OBJECT_KIND_STOREHOUSE);
        goat = place(OBJECT_TYPE_ANIMAL_GOAT, OBJECT_KIND_ANIMAL);
    }
    // Completes the current step (which must be the given one).
    void done(int32_t step)
    {
        ASSERT_EQ(manager->currentStep, step);
        manager->completeStep(step);
    }

    iGMTerrainObject* bedA = nullptr;
    iGMTerrainObject* bedB = nullptr;
    iGMTerrainObject* fruitBag = nullptr;
    iGMTerrainObject* crate = nullptr;
    iGMTerrainObject* bucket = nullptr;
    iGMTerrainObject* storehouse = nullptr;
    iGMTerrainObject* goat = nullptr;
};

TEST_F(TutorialManagerTest, LevelOneLessonsRunFromWelcomeToTheMilkDelivery)
{
    levelOneField();
    cGMTutorialManager& tutorial = start(1);
    ASSERT_TRUE(tutorial.isActive());
    EXPECT_EQ(tutorial.cowPos, Vector2(300, 400));

    EXPECT_TRUE(tutorial.onEvent(EVENT_LEVEL_1_START, nullptr));
    EXPECT_EQ(tutorial.currentStep, STEP_L1_WELCOME);
    EXPECT_EQ(tutorial.getTarget(TARGET_FRUIT_BAG), fruitBag);
    EXPECT_FALSE(tutorial.isObjectAllowed(fruitBag));
    EXPECT_EQ(field.skipQuestion, nullptr);

    // The welcome runs on game time, and stands while a window is open or
    // the game time stands.
    tutorial.process();
    frame(1.5f);
    windows.showWindow(&window, false);
    frame(5.0f);
    windows.closeAll();
    ASSERT_TRUE(windows.isEmpty());
    frame(0.0f, 5.0f);
    EXPECT_EQ(tutorial.currentStep, STEP_L1_WELCOME);
    frame(0.6f);
    ASSERT_EQ(tutorial.currentStep, STEP_L1_TAKE_CORN_SEED);
    EXPECT_EQ(tutorial.getTarget(TARGET_BED_A), bedA);
    EXPECT_EQ(tutorial.getTarget(TARGET_BED_B), bedB);
    EXPECT_EQ(tutorial.getTarget(TARGET_GOAT), goat);
    EXPECT_TRUE(tutorial.isObjectAllowed(fruitBag));
    EXPECT_FALSE(tutorial.isObjectAllowed(crate));
    EXPECT_FALSE(tutorial.isObjectAllowed(bedA));

    // Reports of other steps change nothing.
    tutorial.completeStep(STEP_L1_PLANT_CORN_1);
    EXPECT_EQ(tutorial.currentStep, STEP_L1_TAKE_CORN_SEED);

    done(STEP_L1_TAKE_CORN_SEED);
    EXPECT_TRUE(tutorial.isObjectAllowed(bedA));
    EXPECT_FALSE(tutorial.isObjectAllowed(bedB));
    TestPlant* plantA = plant(bedA, ITEM_TANGERINE);
    done(STEP_L1_PLANT_CORN_1);
    EXPECT_TRUE(tutorial.isObjectAllowed(bedB));
    TestPlant* plantB = plant(bedB, ITEM_TANGERINE);
    done(STEP_L1_PLANT_CORN_2);
    EXPECT_TRUE(tutorial.isObjectAllowed(crate));
    done(STEP_L1_TAKE_CRATE);
    EXPECT_EQ(field.waypointClears, 1);

    // The harvest lesson lets the player use the beds and their plants.
    ASSERT_EQ(tutorial.currentStep, STEP_L1_HARVEST_CORN);
    EXPECT_TRUE(tutorial.isHarvestLesson());
    EXPECT_TRUE(tutorial.isObjectAllowed(plantA));
    EXPECT_TRUE(tutorial.isObjectAllowed(bedB));
    EXPECT_FALSE(tutorial.isObjectAllowed(storehouse));

    // Bed A harvested, bed B still ripe: the lesson waits for B.
    plantB->ripe = true;
    tutorial.completeStep(STEP_L1_HARVEST_CORN);
    EXPECT_EQ(tutorial.currentStep, STEP_L1_HARVEST_CORN);
    plantB->ripe = false;
    tutorial.completeStep(STEP_L1_HARVEST_CORN);
    EXPECT_EQ(tutorial.currentStep, STEP_L1_CORN_TO_STOREHOUSE);

    done(STEP_L1_CORN_TO_STOREHOUSE);
    EXPECT_EQ(tutorial.getTarget(TARGET_GOAT), goat);
    EXPECT_EQ(field.waypointClears, 1);
    done(STEP_L1_TAKE_BUCKET);
    EXPECT_EQ(field.waypointClears, 2);
    EXPECT_TRUE(tutorial.isObjectAllowed(goat));
    done(STEP_L1_MILK_COW);
    gameTimer.setPaused(true);
    done(STEP_L1_MILK_TO_STOREHOUSE);

    // The chain's end leaves the tutorial idle: everything allowed, the game
    // running again, the level still a tutorial level with its clock stopped.
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
    EXPECT_TRUE(tutorial.isObjectAllowed(crate));
    EXPECT_FALSE(gameTimer.isPaused());
    EXPECT_TRUE(tutorial.isLevelTimerStopped());
    EXPECT_EQ(field.nightResets, 2);
}

TEST_F(TutorialManagerTest, PlantingLessonWaitsForTheFourthBed)
{
    std::vector<iGMTerrainObject*> beds;
    for (int i = 0; i < 4; ++i)
        beds.push_back(bed());
    bed(ITEM_GRASS);
    cGMTutorialManager& tutorial = start(2);
    tutorial.startStep(STEP_L2_PLANT_STRAWBERRY_SEEDS);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tutorial.getTarget(eTutorialTarget(TARGET_BED_A + i)), beds[i]);

    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tutorial.currentStep, STEP_L2_PLANT_STRAWBERRY_SEEDS) << "after " << i << " planted";
        plant(beds[i], ITEM_YAVAN_APPLE);
        tutorial.completeStep(STEP_L2_PLANT_STRAWBERRY_SEEDS);
    }
    EXPECT_EQ(tutorial.currentStep, STEP_L2_COW_WISH_EAT);
    // The goat's meadow is the lesson's bed now.
    EXPECT_EQ(tutorial.getTarget(TARGET_BED_A), field.beds[4]);
    EXPECT_TRUE(tutorial.isAnimalLesson());
}

// Beds an earlier day left empty come before the four laid out for the
// lesson: the arrows go to those four, the newest.
TEST_F(TutorialManagerTest, PlantingLessonPointsAtTheNewestEmptyBeds)
{
    bed();
    bed(ITEM_TANGERINE);
    bed();
    std::vector<iGMTerrainObject*> laidOut;
    for (int i = 0; i < 4; ++i)
        laidOut.push_back(bed());
    cGMTutorialManager& tutorial = start(2);
    tutorial.startStep(STEP_L2_PLANT_STRAWBERRY_SEEDS);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tutorial.getTarget(eTutorialTarget(TARGET_BED_A + i)), laidOut[i]) << "bed " << i;
}

// A day-one farm planted fuller than the lesson meant leaves two empty
// beds: planting those two ends the step instead of waiting for ever.
TEST_F(TutorialManagerTest, PlantingLessonEndsWhenTheBedsItFoundArePlanted)
{
    std::vector<iGMTerrainObject*> beds = {bed(), bed()};
    bed(ITEM_TANGERINE);
    cGMTutorialManager& tutorial = start(2);
    tutorial.startStep(STEP_L2_PLANT_STRAWBERRY_SEEDS);
    EXPECT_EQ(tutorial.getTarget(TARGET_BED_C), nullptr);
    plant(beds[0], ITEM_YAVAN_APPLE);
    tutorial.completeStep(STEP_L2_PLANT_STRAWBERRY_SEEDS);
    EXPECT_EQ(tutorial.currentStep, STEP_L2_PLANT_STRAWBERRY_SEEDS);
    plant(beds[1], ITEM_YAVAN_APPLE);
    tutorial.completeStep(STEP_L2_PLANT_STRAWBERRY_SEEDS);
    EXPECT_EQ(tutorial.currentStep, STEP_L2_COW_WISH_EAT);
}

TEST_F(TutorialManagerTest, HarvestLessonsOfLevelTwoWaitForTheGoal)
{
    cGMTutorialManager& tutorial = start(2);
    host.needed[ITEM_TANGERINE] = 2;
    tutorial.startStep(STEP_L2_HARVEST_CORN);
    frame(3.5f);
    EXPECT_EQ(tutorial.currentStep, STEP_L2_HARVEST_CORN);
    host.needed[ITEM_TANGERINE] = 0;
    frame(0.0f);
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
}

TEST_F(TutorialManagerTest, BackingOutRewindsToTheStartOfTheLesson)
{
    struct Case
    {
        int32_t step;
        int32_t after;
    };
    const Case cases[] = {
        {STEP_L2_OPEN_SHOP, STEP_L2_OPEN_SHOP},
        {STEP_L2_BUY_STRAWBERRY_SEEDS, STEP_L2_OPEN_SHOP},
        {STEP_L2_PLACE_STRAWBERRY_SEEDS, STEP_L2_OPEN_SHOP},
        {STEP_L3_PUT_DOWN_DRINKING_BOWL, STEP_L3_TURN_ON_MOVE_MODE},
        {STEP_L4_PLACE_POPCORN_MACHINE, STEP_L4_OPEN_SHOP_1},
        {STEP_L4_BUY_SOIL, STEP_L4_OPEN_SHOP_2},
        {STEP_L4_PLACE_BAG_SOIL, STEP_L4_OPEN_SHOP_2},
        {STEP_L2_TAKE_STRAWBERRY_SEEDS, STEP_L2_TAKE_STRAWBERRY_SEEDS},
        {STEP_L3_PICK_UP_DRINKING_BOWL, STEP_L3_PICK_UP_DRINKING_BOWL},
    };
    cGMTutorialManager& tutorial = start(2);
    for (const Case& c : cases) {
        tutorial.startStep(c.step);
        tutorial.rewindStep(c.step);
        EXPECT_EQ(tutorial.currentStep, c.after) << "rewinding " << c.step;
    }
    // Only the current step rewinds.
    tutorial.startStep(STEP_L2_PLACE_STRAWBERRY_SEEDS);
    tutorial.rewindStep(STEP_L2_BUY_STRAWBERRY_SEEDS);
    EXPECT_EQ(tutorial.currentStep, STEP_L2_PLACE_STRAWBERRY_SEEDS);
    // Level 4's first shop lesson switches the shop to the factories.
    tutorial.startStep(STEP_L4_OPEN_SHOP_1);
    EXPECT_EQ(shopTabs.back(), "TAB_FACTORIES");
}

TEST_F(TutorialManagerTest, AFinishedTutorialOffersTheSkipWhichLastsForThePlayer)
{
    levelOneField();
    prefs->set(cGMTutorialManager::KEY_COMPLETED, u"");
    cGMTutorialManager& tutorial = start(1);
    ASSERT_TRUE(tutorial.onEvent(EVENT_LEVEL_1_START, nullptr));
    EXPECT_EQ(tutorial.currentStep, STEP_L1_WELCOME);
    ASSERT_NE(field.skipQuestion, nullptr);

    field.skipQuestion->invoke();
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
    EXPECT_FALSE(tutorial.isEnabled());
    EXPECT_FALSE(tutorial.isActive());
    EXPECT_FALSE(tutorial.isShopButtonLocked());
    EXPECT_TRUE(tutorial.isObjectAllowed(crate));
    EXPECT_FALSE(tutorial.onEvent(EVENT_LEVEL_2_START, nullptr));
    EXPECT_TRUE(prefs->hasKey(cGMTutorialManager::KEY_SKIPPED));

    manager.reset();
    cGMTutorialManager& next = start(2);
    EXPECT_FALSE(next.isEnabled());
    EXPECT_FALSE(next.onEvent(EVENT_LEVEL_2_START, nullptr));
}

TEST_F(TutorialManagerTest, LevelFourRecordsTheFinishedTutorial)
{
    cGMTutorialManager& tutorial = start(4);
    tutorial.startStep(STEP_L4_COMPLETE_ORDER);
    EXPECT_TRUE(tutorial.isLevelTimerStopped());
    frame(2.1f);
    EXPECT_EQ(tutorial.currentStep, STEP_L4_TIMER);
    EXPECT_FALSE(prefs->hasKey(cGMTutorialManager::KEY_COMPLETED));
    frame(2.1f);
    EXPECT_EQ(tutorial.currentStep, STEP_L4_HARVEST_ALL);
    EXPECT_TRUE(prefs->hasKey(cGMTutorialManager::KEY_COMPLETED));
    EXPECT_FALSE(tutorial.isLevelTimerStopped());
    tutorial.completeStep(STEP_L4_HARVEST_ALL);
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
}

TEST_F(TutorialManagerTest, EventsStartStepsOnlyWhenIdleAndContextHintsOnlyOnce)
{
    iGMTerrainObject* plantObject = place(OBJECT_TYPE_PLANT_TANGERINE, OBJECT_KIND_PLANT);
    cGMTutorialManager& tutorial = start(6);
    EXPECT_FALSE(tutorial.isActive());

    EXPECT_TRUE(tutorial.onEvent(EVENT_C_PLANT_WATER, plantObject));
    EXPECT_EQ(tutorial.currentStep, STEP_C_PLANT_WATER);
    EXPECT_EQ(tutorial.getTarget(TARGET_EVENT), plantObject);
    // Refused while a step runs, and not queued.
    EXPECT_FALSE(tutorial.onEvent(EVENT_C_NIGHT, nullptr));

    // A context hint pauses the game and runs on menu time.
    frame(5.0f, 1.0f);
    EXPECT_TRUE(gameTimer.isPaused());
    EXPECT_EQ(tutorial.currentStep, STEP_C_PLANT_WATER);
    frame(0.0f, 1.1f);
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
    EXPECT_FALSE(gameTimer.isPaused());
    EXPECT_TRUE(tutorial.wasShown(EVENT_C_PLANT_WATER));
    EXPECT_TRUE(tutorial.onEvent(EVENT_C_PLANT_WATER, plantObject));
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);

    // A need-something hint is not remembered: its rule may show it again.
    EXPECT_TRUE(tutorial.onEvent(EVENT_C_NEED_MORE_COWS, nullptr));
    EXPECT_EQ(tutorial.currentStep, STEP_C_NEED_MORE_COWS);
    EXPECT_EQ(tutorial.getTarget(TARGET_EVENT), nullptr);
    // The shop is open when it ends: the game stays paused for the shop.
    frame(0.0f, 1.0f);
    field.shopShown = true;
    frame(0.0f, 2.1f);
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
    EXPECT_FALSE(tutorial.wasShown(EVENT_C_NEED_MORE_COWS));
    EXPECT_TRUE(gameTimer.isPaused());

    // Codes without a step are accepted and do nothing; the level chains
    // do not start in free play, nor take over from a hint there.
    EXPECT_TRUE(tutorial.onEvent(-99, nullptr));
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
    progress->setMode(1);
    for (int level = 1; level <= 4; ++level)
        EXPECT_FALSE(tutorial.onEvent(levelStartEvent(level), nullptr));
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
    EXPECT_TRUE(tutorial.onEvent(EVENT_C_NIGHT, nullptr));
    for (int level = 1; level <= 4; ++level)
        EXPECT_FALSE(tutorial.onEvent(levelStartEvent(level), nullptr));
    EXPECT_EQ(tutorial.currentStep, STEP_C_NIGHT);
}

TEST_F(TutorialManagerTest, HintRulesWaitTheirDelayAndGiveUpWhenNothingIsMissing)
{
    // Level 5 lacks a second goat and has a carambola bag already.
    place(OBJECT_TYPE_ANIMAL_GOAT, OBJECT_KIND_ANIMAL);
    field.counts[OBJECT_TYPE_ANIMAL_GOAT] = 1;
    field.counts[OBJECT_TYPE_BAG_CARAMBOLA] = 1;
    cGMTutorialManager& tutorial = start(5);

    frame(0.5f); // the delays start
    frame(0.6f);
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
    frame(0.6f);
    EXPECT_EQ(tutorial.currentStep, STEP_C_NEED_MORE_COWS);
    // The carambola rule found nothing missing: it is never shown.
    EXPECT_TRUE(tutorial.wasShown(EVENT_C_NEED_CARAMBOLA));
    EXPECT_FALSE(tutorial.wasShown(EVENT_C_NEED_MORE_COWS));

    // While another hint runs, a due rule is refused and waits a new delay.
    tutorial.completeStep(STEP_C_NEED_MORE_COWS);
    tutorial.onEvent(EVENT_C_NIGHT, nullptr);
    ASSERT_EQ(tutorial.currentStep, STEP_C_NIGHT);
    frame(0.5f);
    frame(0.6f);
    frame(0.6f);
    EXPECT_EQ(tutorial.currentStep, STEP_C_NIGHT);
    EXPECT_FLOAT_EQ(tutorial.getRuleTimer(STEP_C_NEED_MORE_COWS), 0.0f);
    tutorial.completeStep(STEP_C_NIGHT);
    frame(0.5f);
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
    frame(0.6f);
    frame(0.6f);
    EXPECT_EQ(tutorial.currentStep, STEP_C_NEED_MORE_COWS);

    // Nothing is checked while the player carries an object.
    EXPECT_FALSE(tutorial.wasShown(EVENT_C_NEED_FRUIT_MIXER));
    progress->setLevel(17);
    host.needed[ITEM_FRUIT_MILK] = 3;
    tutorial.completeStep(STEP_C_NEED_MORE_COWS);
    field.carrying = true;
    for (int i = 0; i < 5; ++i)
        frame(1.0f);
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
    field.carrying = false;
    frame(0.5f);
    frame(0.6f);
    frame(0.6f);
    EXPECT_EQ(tutorial.currentStep, STEP_C_NEED_FRUIT_MIXER);
}

// "This order needs carambolas" on its level only while the order does: a
// player whose bag went empty on a day that orders none is told nothing.
TEST_F(TutorialManagerTest, AnOrderHintWaitsForAnOrderOfItsProduct)
{
    for (const int ordered : {0, 3}) {
        SCOPED_TRACE("carambolas ordered: " + std::to_string(ordered));
        field.counts[OBJECT_TYPE_ANIMAL_GOAT] = 2;
        field.counts[OBJECT_TYPE_BAG_CARAMBOLA] = 0;
        host.needed[ITEM_CARAMBOLA] = ordered;
        manager.reset();
        cGMTutorialManager& tutorial = start(5);
        frame(0.5f);
        frame(0.6f);
        frame(0.6f);
        EXPECT_EQ(tutorial.currentStep == STEP_C_NEED_CARAMBOLA, ordered > 0);
        EXPECT_EQ(tutorial.wasShown(EVENT_C_NEED_CARAMBOLA), ordered == 0) << "given up only without an order";
    }
}

TEST_F(TutorialManagerTest, ARuleWithoutDelayIsKeptButNeverFires)
{
    std::string ini = tutorialIni();
    const std::string rule = "[C_NEED_MORE_COWS]\ntime=\"3\"\nappear_delay=\"1\"\n";
    ini.replace(ini.find(rule), rule.size(), "[C_NEED_MORE_COWS]\ntime=\"3\"\nappear_delay=\"0\"\n");
    cGMTutorialManager& tutorial = start(5, ini);
    bool warned = false;
    for (const auto& [level, text] : logs.log.lines)
        warned |= level == LOG_WARNING && text.find("C_NEED_MORE_COWS") != std::string::npos;
    EXPECT_TRUE(warned);

    field.counts[OBJECT_TYPE_BAG_CARAMBOLA] = 1;
    for (int i = 0; i < 20; ++i)
        frame(1.0f);
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
    EXPECT_FALSE(tutorial.wasShown(EVENT_C_NEED_MORE_COWS));
}

TEST_F(TutorialManagerTest, LessonLocksFollowTheStep)
{
    struct Case
    {
        int32_t step;
        bool move, sell, shopButton, factoriesTab, seedsTab, buildingsTab, shopHighlight, view;
    };
    const Case cases[] = {
        {STEP_L1_TAKE_CRATE, true, true, true, true, true, true, true, true},
        {STEP_L2_OPEN_SHOP, true, true, false, true, true, true, true, true},
        {STEP_L3_TURN_ON_MOVE_MODE, false, true, true, true, true, true, true, true},
        {STEP_L3_PUT_DOWN_DRINKING_BOWL, true, true, true, true, true, true, true, true},
        {STEP_L3_HARVEST_ALL, true, true, true, true, true, true, true, true},
        {STEP_L4_BUY_POPCORN_MACHINE, true, true, true, true, true, false, true, true},
        {STEP_L4_BUY_SOIL, true, true, true, true, false, true, true, true},
        {STEP_L4_MAKE_SOILS, true, true, true, true, true, true, false, true},
        // The hint that sends the player to buy a hen house, and the wait
        // after it: the shop is his.
        {STEP_L4_COMPLETE_ORDER, true, true, false, false, false, false, false, true},
        {STEP_L4_TIMER, true, true, false, false, false, false, false, true},
        {STEP_L4_HARVEST_ALL, false, false, false, false, false, false, false, false},
        {STEP_NONE, true, true, true, false, false, false, false, true},
    };
    cGMTutorialManager& tutorial = start(3);
    for (const Case& c : cases) {
        tutorial.currentStep = c.step;
        EXPECT_EQ(tutorial.isMoveModeLocked(), c.move) << c.step;
        EXPECT_EQ(tutorial.isSellModeLocked(), c.sell) << c.step;
        EXPECT_EQ(tutorial.isShopButtonLocked(), c.shopButton) << c.step;
        const sShopLocks shop = tutorial.getShopLocks();
        EXPECT_EQ(shop.isTabLocked(u"TAB_FACTORIES"), c.factoriesTab) << c.step;
        EXPECT_EQ(shop.isTabLocked(u"TAB_SEEDS"), c.seedsTab) << c.step;
        EXPECT_EQ(shop.isTabLocked(u"TAB_BUILDINGS"), c.buildingsTab) << c.step;
        EXPECT_EQ(shop.highlight, c.shopHighlight) << c.step;
        EXPECT_EQ(shop.paging, c.shopHighlight) << c.step;
        EXPECT_EQ(tutorial.isViewLocked(), c.view) << c.step;
    }

    tutorial.currentStep = STEP_L2_BUY_STRAWBERRY_SEEDS;
    EXPECT_TRUE(tutorial.isShopItemEnabled(u"BAG_YAVAN_APPLE"));
    EXPECT_FALSE(tutorial.isShopItemEnabled(u"BAG_SOIL"));
    tutorial.currentStep = STEP_NONE;
    EXPECT_TRUE(tutorial.isShopItemEnabled(u"BAG_SOIL"));
    const sShopLocks idle = tutorial.getShopLocks();
    EXPECT_FALSE(idle.highlight || idle.paging || idle.seedsTab || idle.buildingsTab || idle.otherTabs);
    EXPECT_TRUE(tutorial.isShopButtonLocked());

    // A hint that interrupts the free part leaves the view and the farm's
    // buttons free; the free part comes back with it when the hint ends.
    iGMTerrainObject* plant = place(OBJECT_TYPE_PLANT_TANGERINE, OBJECT_KIND_PLANT);
    tutorial.currentStep = STEP_L4_HARVEST_ALL;
    ASSERT_TRUE(tutorial.onEvent(EVENT_C_PLANT_WATER, plant));
    ASSERT_EQ(tutorial.currentStep, STEP_C_PLANT_WATER);
    EXPECT_FALSE(tutorial.isViewLocked());
    // And the farm's buttons: the shop a hint may send the player to, the
    // move and sell modes.
    EXPECT_FALSE(tutorial.isShopButtonLocked());
    EXPECT_FALSE(tutorial.isMoveModeLocked());
    EXPECT_FALSE(tutorial.isSellModeLocked());
    EXPECT_TRUE(tutorial.isShopItemEnabled(u"BAG_SOIL"));
    tutorial.completeStep(STEP_C_PLANT_WATER);
    ASSERT_EQ(tutorial.currentStep, STEP_L4_HARVEST_ALL);
    EXPECT_FALSE(tutorial.isViewLocked());

    // The scroll is blocked while a lesson holds the view, on a tutorial
    // level only.
    Vector2 scroll(4, 5);
    tutorial.blockScroll(scroll);
    EXPECT_EQ(scroll, Vector2(4, 5));
    tutorial.currentStep = STEP_NONE;
    tutorial.blockScroll(scroll);
    EXPECT_EQ(scroll, Vector2(0, 0));
    progress->setLevel(5);
    scroll = Vector2(4, 5);
    tutorial.blockScroll(scroll);
    EXPECT_EQ(scroll, Vector2(4, 5));
    tutorial.currentStep = STEP_L1_TAKE_CRATE;
    EXPECT_FALSE(tutorial.isMoveModeLocked());
    EXPECT_FALSE(tutorial.getShopLocks().isTabLocked(u"TAB_ANIMALS"));
    EXPECT_TRUE(tutorial.isObjectAllowed(nullptr));
}

TEST_F(TutorialManagerTest, OnlyTheLessonsCellTakesTheCarriedObject)
{
    cGMTutorialManager& tutorial = start(2);
    using sCell = cGMTutorialManager::sCell;
    struct Case
    {
        int32_t step;
        sCell cell;
        bool allowed;
    };
    const Case cases[] = {
        {STEP_L2_PLACE_STRAWBERRY_SEEDS, {4, 4}, true},  {STEP_L2_PLACE_STRAWBERRY_SEEDS, {6, 6}, false},
        {STEP_L3_PUT_DOWN_DRINKING_BOWL, {6, 6}, true},  {STEP_L3_PUT_DOWN_DRINKING_BOWL, {4, 4}, false},
        {STEP_L4_PLACE_POPCORN_MACHINE, {7, 1}, true},   {STEP_L4_PLANT_CORN, {0, 0}, true},
        {STEP_L2_TAKE_STRAWBERRY_SEEDS, {4, 4}, false},  {STEP_L4_OPEN_SHOP_1, {7, 1}, false},
        {STEP_NONE, {7, 1}, true},
    };
    for (const Case& c : cases) {
        tutorial.currentStep = c.step;
        EXPECT_EQ(tutorial.isCellAllowed(c.cell), c.allowed) << c.step << " at " << c.cell.first << "," << c.cell.second;
    }
}

TEST_F(TutorialManagerTest, ShownHintsSaveAndLoad)
{
    cGMTutorialManager& tutorial = start(6);
    tutorial.shownHints = {EVENT_C_SHELLS, EVENT_C_PLANT_WATER, EVENT_C_NEED_REPAIR_KIT, EVENT_L2_HARVEST_CORN};
    sByteStream out;
    tutorial.save(out);
    ASSERT_EQ(out.size(), 4u + 4 * 4);

    tutorial.shownHints = {EVENT_C_NO_ANIMALS_WATER};
    sByteStream in(out.data(), out.size());
    tutorial.load(in);
    EXPECT_EQ(tutorial.shownHints, (std::set<int32_t>{EVENT_C_SHELLS, EVENT_C_NEED_REPAIR_KIT, EVENT_C_PLANT_WATER,
                                                     EVENT_L2_HARVEST_CORN}));
    EXPECT_EQ(tutorial.currentStep, STEP_NONE);
}

TEST_F(TutorialManagerTest, HostileShownHintBlocksLoadWhatTheyHold)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> words;
        std::set<int32_t> expected;
    };
    const Case cases[] = {
        {"count beyond the block", {1000000, -2, -3}, {-2, -3}},
        {"largest count", {INT32_MAX, -4}, {-4}},
        {"negative count", {-5, -2}, {}},
        {"codes naming no hint", {3, -2, 77777, -1000}, {-2}},
        {"empty block", {}, {}},
    };
    cGMTutorialManager& tutorial = start(6);
    for (const Case& c : cases) {
        sByteStream block;
        for (int32_t word : c.words)
            block.writeValue(word);
        block.position = 0;
        tutorial.shownHints = {-9};
        tutorial.load(block);
        EXPECT_EQ(tutorial.shownHints, c.expected) << c.what;
    }
    // A half code at the end is left alone.
    sByteStream cut;
    cut.writeValue(int32_t(2));
    cut.writeValue(int32_t(-2));
    cut.write("\x01\x02", 2);
    cut.position = 0;
    tutorial.load(cut);
    EXPECT_EQ(tutorial.shownHints, (std::set<int32_t>{-2}));
}

TEST_F(TutorialManagerTest, ADisabledTutorialLocksNothingAndStartsNothing)
{
    std::string ini = tutorialIni();
    ini.replace(ini.find("no_tutorial=\"0\""), 15, "no_tutorial=\"1\"");
    cGMTutorialManager& tutorial = start(1, ini);
    EXPECT_FALSE(tutorial.isActive());
    EXPECT_FALSE(tutorial.onEvent(EVENT_LEVEL_1_START, nullptr));
    EXPECT_FALSE(tutorial.isLevelTimerStopped());
    EXPECT_FALSE(tutorial.isMoveModeLocked());
    EXPECT_TRUE(tutorial.isCellAllowed({0, 0}));
    // The highlights are built all the same.
    EXPECT_NE(tutorial.getBagHighlight(), nullptr);
    EXPECT_EQ(tutorial.getBagCell(), (cGMTutorialManager::sCell{4, 4}));
    EXPECT_EQ(tutorial.getGreenSoilCells()[5], (cGMTutorialManager::sCell{9, 9}));
}
TEST_F(TutorialManagerTest, PlaceHighlightsMarkTheLessonsCellOnTheTerrain)
{
    cGMTerrain& field = makeTerrain();
    cGMTutorialManager& tutorial = start(2);
    cGMTerrainObjectHL* bag = tutorial.getBagHighlight();
    EXPECT_EQ(bag->getKind(), OBJECT_KIND_HIGHLIGHT);
    EXPECT_TRUE(field.getPinnedChildren().count(bag));
    EXPECT_FALSE(bag->isVisible());

    tutorial.startStep(STEP_L2_PLACE_STRAWBERRY_SEEDS);
    const Vector2 bagCell = field.getNet()->getCellPos(4, 4);
    EXPECT_TRUE(bag->isVisible());
    EXPECT_EQ(bag->getPosition(), bagCell);
    EXPECT_FALSE(tutorial.getBowlHighlight()->isVisible());
    EXPECT_TRUE(tutorial.isPlaceAllowed(bagCell + Vector2(2, 2)));
    EXPECT_FALSE(tutorial.isPlaceAllowed(field.getNet()->getCellPos(6, 6)));

    tutorial.startStep(STEP_L3_PUT_DOWN_DRINKING_BOWL);
    EXPECT_FALSE(bag->isVisible());
    EXPECT_EQ(tutorial.getBowlHighlight()->getPosition(), field.getNet()->getCellPos(6, 6));
    tutorial.startStep(STEP_L3_TURN_OFF_MOVE_MODE);
    EXPECT_FALSE(tutorial.getBowlHighlight()->isVisible());

    // The terrain may go first and take the highlights with it; the manager
    // then has nothing left to delete.
    terrain.reset();
    EXPECT_FALSE(cGMTerrainObjectHL::isAlive(bag));
    manager.reset();
}
} // namespace
