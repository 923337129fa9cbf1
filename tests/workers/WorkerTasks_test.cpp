// The farmer's and helpers' jobs on the first farm: each task's steps, what
// it takes from and gives to the hands, its failures, and the objects of
// later kinds through their small interfaces.

#include "workers/CatchTasks.h"
#include "workers/FieldTasks.h"
#include "workers/LoadTasks.h"
#include "workers/TakeTasks.h"
#include "workers/TaskHelperGoaway.h"
#include "workers/TaskWait.h"
#include "workers/WorkTargets.h"
#include "shell/UserData.h"
#include "support/FakeFactory.h"
#include "support/FakeSource.h"
#include "zora/Storehouse.h"
#include "world/ItemSource.h"
#include "FieldStage.h"

#include <gtest/gtest.h>

using namespace Workers;

namespace
{
// A feeder that accepts bananas and melons and records each item loaded into it. It is a terrain
// object so that place can pin it, and an iGMWorkForage so that the loading task can ask it what
// it accepts.
class TestForage : public iGMTerrainObject, public iGMWorkForage
{
public:
    TestForage() : iGMTerrainObject(nullptr) {}
    int32_t getKind() const override { return OBJECT_KIND_FEEDER_FORAGE; }
    bool canAcceptForage(int32_t item) override { return item == ITEM_BANANA || item == ITEM_MELON; }
    void loadForage(int32_t item) override { loaded.push_back(item); }
    std::vector<int32_t> loaded;
};

// A storage whose load shows on no tablet.
class TestStorage : public iGMTerrainObject, public iGMWorkStorage
{
public:
    TestStorage() : iGMTerrainObject(nullptr) {}
    int32_t getKind() const override { return OBJECT_KIND_STORAGE; }
    cGMCharacterHands& getStorageHands() override { return stored; }
    // Handed out by reference, so whatever a task does to the storage's load can be read here
    // afterwards.
    cGMCharacterHands stored{nullptr, nullptr};
};

} // namespace

// Each test starts with a farmer at the centre and a pointer to his hands. The tests build the
// tasks themselves and update them directly, so a task's steps can be stopped halfway and the
// world changed under it.
class WorkerTasks : public FieldStage
{
protected:
    void SetUp() override
    {
        FieldStage::SetUp();
        farmer = makeFarmer(centre());
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests use
        // farmer and hands without checking them again.
        ASSERT_NE(farmer, nullptr);
        hands = &handsOf(*farmer);
    }
    // A test object pinned to the terrain near the farmer (the terrain owns it).
    template <class T>
    T* place(T* object, const Vector2& offset = Vector2(96.0f, 0.0f))
    {
        keep(object);
        terrain->pinChild(object, false);
        // The default offset asks for the same spot 96 units along x every time, and freeNear
        // decides where the object really goes. Read the object's position instead of computing it
        // from the offset.
        object->setPosition(freeNear(farmer->getPosition() + offset));
        return object;
    }
    // Runs the task on the farmer's behalf until it ends (or time is up).
    void runTask(iGMTask& task, float seconds = 30.0f, float dt = 0.05f)
    {
        // Running out of time is not reported here: the task is simply left unfinished, and the
        // caller's check of the result or of isFinished has to notice. With the defaults that is
        // about 600 updates of 0.05 seconds.
        for (float t = 0.0f; t < seconds && !task.isFinished(); t += dt)
            task.update(dt);
    }

    cGMCharacter* farmer = nullptr;
    cGMCharacterHands* hands = nullptr;
};

// ---------------------------------------------------------------- the field

TEST_F(WorkerTasks, DiggingMakesABedWhereOrderedAndUsesOneSoil)
{
    // Two soils, so that the one left at the end shows that the digging used exactly one.
    give(*hands, ITEM_SOIL, 2);
    const Vector2 spot = freeNear(farmer->getPosition() + Vector2(150.0f, 40.0f));
    cGMTaskDigging dig(farmer, hands, spot, 1.0f);
    runTask(dig);
    EXPECT_EQ(dig.getResult(), iGMTask::RESULT_DONE);
    ASSERT_EQ(manager->getSoils().size(), 1u);
    iGMTerrainObject* bed = manager->getSoils()[0];
    // The bed settles on a soil cell and not on the ordered point itself, hence a distance limit
    // instead of equal positions.
    EXPECT_LT((bed->getPosition() - spot).length(), 96.0f) << "on the soil cell of the point";
    EXPECT_TRUE(bed->getHold().holdsSoilCell());
    EXPECT_EQ(hands->countItems(ITEM_SOIL), 1u);
}

TEST_F(WorkerTasks, DiggingWhereNoBedMayStandFailsAndKeepsTheSoil)
{
    const Vector2 spot = freeNear(farmer->getPosition() + Vector2(150.0f, 40.0f));
    // A bed stands there already: refused before the work.
    makeBed(spot);
    // The hands do hold soil, so this failure comes from the bed already standing there.
    give(*hands, ITEM_SOIL, 1);
    cGMTaskDigging refused(farmer, hands, spot, 1.0f);
    runTask(refused);
    EXPECT_EQ(refused.getResult(), iGMTask::RESULT_FAILED);
    EXPECT_EQ(hands->countItems(ITEM_SOIL), 1u);

    // The place is taken during the work: no unplaced bed is left behind.
    const Vector2 other = freeNear(farmer->getPosition() + Vector2(-200.0f, 60.0f));
    cGMTaskDigging late(farmer, hands, other, 1.0f);
    // Stopping at step 2 puts the task past its first check of the place and into the work. The
    // second bed then appears, and the task has to look at the place again before it finishes.
    while (late.getStep() < 2 && !late.isFinished())
        late.update(0.05f);
    ASSERT_FALSE(late.isFinished());
    makeBed(other);
    runTask(late);
    EXPECT_EQ(late.getResult(), iGMTask::RESULT_FAILED);
    // Both beds come from the makeBed calls above. A third would be one that the late task created
    // and could not place.
    EXPECT_EQ(manager->getSoils().size(), 2u);
    EXPECT_EQ(hands->countItems(ITEM_SOIL), 1u);

    // No soil in the hands.
    hands->clear();
    // This spot is away from both beds, so the empty hands are what makes the task fail.
    cGMTaskDigging empty(farmer, hands, freeNear(farmer->getPosition() + Vector2(250.0f, -60.0f)), 1.0f);
    runTask(empty);
    EXPECT_EQ(empty.getResult(), iGMTask::RESULT_FAILED);
}

TEST_F(WorkerTasks, PlantingSetsTheLastSeedKindAndWateringWatersThePlant)
{
    cGMSoil* bed = makeBed(freeNear(farmer->getPosition() + Vector2(160.0f, 0.0f)));
    ASSERT_NE(bed, nullptr);
    give(*hands, ITEM_SOIL, 1);
    // The failed attempt must also leave the bed free, since the next planting uses the same one.
    cGMTaskPlanting soilOnly(farmer, bed, hands, 1.0f);
    runTask(soilOnly);
    EXPECT_EQ(soilOnly.getResult(), iGMTask::RESULT_FAILED) << "soil is no seed";

    // Two seeds, so that the one left shows a single seed was used. The plant reports the fruit,
    // ITEM_TANGERINE, as its item and not the seed it grew from.
    give(*hands, ITEM_TANGERINE_SEED, 2);
    cGMTaskPlanting plant(farmer, bed, hands, 1.0f);
    runTask(plant);
    EXPECT_EQ(plant.getResult(), iGMTask::RESULT_DONE);
    ASSERT_NE(bed->getPlant(), nullptr);
    EXPECT_EQ(bed->getPlant()->getItemType(), ITEM_TANGERINE);
    EXPECT_EQ(hands->countItems(ITEM_TANGERINE_SEED), 1u);

    // A second planting on the same bed is refused.
    cGMTaskPlanting again(farmer, bed, hands, 1.0f);
    // A seed is still in the hands, so it is the occupied bed that refuses; the count stays at 1.
    runTask(again);
    EXPECT_EQ(again.getResult(), iGMTask::RESULT_FAILED);
    EXPECT_EQ(hands->countItems(ITEM_TANGERINE_SEED), 1u);

    bed->getPlant()->setState(cGMPlant::NEED_WATER);
    hands->clear();
    // The bucket goes in before the water, as the container the water is carried in.
    hands->addItem(ITEM_BUCKET);
    hands->addItem(ITEM_WATER);
    cGMTaskWatering water(farmer, bed, hands, 1.0f);
    runTask(water);
    EXPECT_EQ(water.getResult(), iGMTask::RESULT_DONE);
    EXPECT_EQ(hands->countItems(ITEM_WATER), 0u);
    // Which state follows is left open; the test asks just that the plant no longer needs water.
    EXPECT_NE(bed->getPlant()->getState(), cGMPlant::NEED_WATER);
}

TEST_F(WorkerTasks, WateringFailsWithoutWaterAndWhenThePlantIsGone)
{
    cGMSoil* bed = makeBed(freeNear(farmer->getPosition() + Vector2(160.0f, 0.0f)));
    ASSERT_TRUE(bed->createPlant(ITEM_TANGERINE_SEED));

    // The bed has its plant, and the same kind of task gets as far as the work below once the
    // hands hold water, so the missing water causes this failure.
    cGMTaskWatering dry(farmer, bed, hands, 1.0f);
    runTask(dry);
    EXPECT_EQ(dry.getResult(), iGMTask::RESULT_FAILED);

    // The plant goes during the work: the water stays in the bucket.
    hands->addItem(ITEM_BUCKET);
    hands->addItem(ITEM_WATER);
    cGMTaskWatering water(farmer, bed, hands, 1.0f);
    while (water.getStep() < 2 && !water.isFinished())
        water.update(0.05f);
    ASSERT_FALSE(water.isFinished());
    // The life cycles are used up before the plant is set to dead, so that the bed lets go of it
    // during its own processing below.
    bed->setLifeCycles(0);
    bed->getPlant()->setState(cGMPlant::DEAD);
    // At most 200 passes of 0.1 seconds, 20 seconds of game time, and the loop ends as soon as the
    // plant is gone.
    for (int i = 0; i < 200 && bed->getPlant() != nullptr; ++i) {
        time->tickGame = 0.1f;
        bed->process();
    }
    // With the plant still in place the watering could succeed, and the checks after this would
    // say nothing about a plant that vanished.
    ASSERT_EQ(bed->getPlant(), nullptr) << "the dead crop left its bed";
    runTask(water);
    EXPECT_EQ(water.getResult(), iGMTask::RESULT_FAILED);
    EXPECT_EQ(hands->countItems(ITEM_WATER), 1u);
}

TEST_F(WorkerTasks, HarvestingTakesTheRipeFruitIntoHandsThatHaveRoom)
{
    cGMSoil* bed = makeBed(freeNear(farmer->getPosition() + Vector2(160.0f, 0.0f)));
    ASSERT_TRUE(bed->createPlant(ITEM_TANGERINE_SEED));
    cGMPlant* plant = bed->getPlant();
    plant->setState(cGMPlant::RIPE);

    // Hands full of something else: refused before any work.
    give(*hands, ITEM_BUCKET, 1);
    hands->addItem(ITEM_WATER);
    cGMTaskHarvesting full(farmer, plant, hands, 1.0f);
    while (!full.isFinished())
        full.update(0.05f);
    EXPECT_EQ(full.getResult(), iGMTask::RESULT_FAILED);
    // The cast gives null both when there is no subtask and when it is of another kind, so this
    // rules out nothing but a work wait.
    EXPECT_EQ(dynamic_cast<cGMTaskWait*>(full.getSubtask()), nullptr) << "no work wait started";

    give(*hands, ITEM_CRATE, 1);
    cGMTaskHarvesting harvest(farmer, plant, hands, 1.0f);
    runTask(harvest);
    EXPECT_EQ(harvest.getResult(), iGMTask::RESULT_DONE);
    // The fruit moves and is not copied: the hands list exactly one tangerine, and the plant no
    // longer has its item.
    EXPECT_EQ(hands->getItems(), std::vector<int32_t>({ITEM_TANGERINE}));
    EXPECT_FALSE(plant->hasItem());
}

TEST_F(WorkerTasks, AHarvestEndedDuringTheWorkTakesNothing)
{
    cGMSoil* bed = makeBed(freeNear(farmer->getPosition() + Vector2(160.0f, 0.0f)));
    ASSERT_TRUE(bed->createPlant(ITEM_TANGERINE_SEED));
    cGMPlant* plant = bed->getPlant();
    plant->setState(cGMPlant::RIPE);
    give(*hands, ITEM_CRATE, 1);
    // The task is on the heap so that delete can end it in the middle of the work, before the
    // hands and the plant are checked. Five seconds of work is 100 updates of 0.05, so the work is
    // still running when the loop sees step 2.
    auto* harvest = new cGMTaskHarvesting(farmer, plant, hands, 5.0f);
    while (harvest->getStep() < 2)
        harvest->update(0.05f);
    EXPECT_EQ(harvest->getPhase(), 4);
    delete harvest;
    EXPECT_TRUE(hands->getItems().empty());
    EXPECT_TRUE(plant->hasItem()) << "the fruit is still there to take";
}

// ---------------------------------------------------------------- taking

TEST_F(WorkerTasks, TakingFillsTheHandsButTraysCoconutPlacesAndWoodGiveOne)
{
    // The shell case below expects a full basket. With room for one item it would look the same as
    // the kinds that give one, so the capacity must be above 1.
    const uint32_t basket = hands->getCapacity(cGMCharacterHands::CONTAINER_BASKET);
    ASSERT_GT(basket, 1u);
    // The well needs a bucket in the hands first, and the other cases start with bare hands. Well
    // and shell fill the hands to the capacity of their container, while the other three stop at
    // one item.
    const struct
    {
        int32_t kind;
        int32_t item;
        int32_t before; // what the hands hold first
        uint32_t expected;
    } cases[] = {
        {OBJECT_KIND_WELL, ITEM_WATER, ITEM_BUCKET, hands->getCapacity(cGMCharacterHands::CONTAINER_WATER)},
        {OBJECT_KIND_TRAY, ITEM_ICE, ITEM_NONE, 1},
        {OBJECT_KIND_COCONUT_PLACE, ITEM_COCONUT, ITEM_NONE, 1},
        {OBJECT_KIND_WOOD, ITEM_WOOD, ITEM_NONE, 1},
        {OBJECT_KIND_SHELL, ITEM_SHELL, ITEM_NONE, basket},
    };
    for (const auto& c : cases) {
        hands->clear();
        if (c.before != ITEM_NONE)
            hands->addItem(c.before);
        // A new source for each case keeps its count of actions separate, so the 1 expected below
        // belongs to this task alone, however many items it took.
        auto* source = place(new Fixtures::FakeSource(c.kind, c.item));
        cGMTaskTakeItem take(farmer, source, hands, 0.5f);
        runTask(take);
        EXPECT_EQ(take.getResult(), iGMTask::RESULT_DONE) << c.kind;
        EXPECT_EQ(hands->countItems(c.item), c.expected) << c.kind;
        EXPECT_EQ(source->actions, 1) << c.kind;
    }
    // An empty source: refused, with its action animation.
    hands->clear();
    // The last argument is the source's stock, none here.
    auto* empty = place(new Fixtures::FakeSource(OBJECT_KIND_TRAY, ITEM_ICE, 0));
    cGMTaskTakeItem none(farmer, empty, hands, 0.5f);
    runTask(none);
    EXPECT_EQ(none.getResult(), iGMTask::RESULT_FAILED);
    EXPECT_EQ(empty->actions, 1);
}

TEST_F(WorkerTasks, OnlyTheFarmerGivesAnEmptyCrateBack)
{
    auto* pile = place(new Fixtures::FakeSource(OBJECT_KIND_CRATES, ITEM_CRATE));
    give(*hands, ITEM_CRATE, 1);
    cGMTaskTakeItem putBack(farmer, pile, hands, 0.5f);
    // Asked before the first update: the task settles in its constructor whether it takes a crate
    // or gives one back.
    EXPECT_TRUE(putBack.isPutBack());
    runTask(putBack);
    EXPECT_EQ(putBack.getResult(), iGMTask::RESULT_DONE);
    EXPECT_EQ(hands->getContainer(), cGMCharacterHands::CONTAINER_HANDS);
    EXPECT_EQ(pile->taken, 1);

    // A helper's hands take no second crate: it fails.
    auto* helper = make<cGMHelper>(OBJECT_TYPE_HELPER, farmer->getPosition());
    ASSERT_NE(helper, nullptr);
    cGMCharacterHands& helperHands = handsOf(*helper);
    give(helperHands, ITEM_CRATE, 1);
    // The pile and the load are the same as the farmer's above, so the different outcome comes
    // from the worker being a helper.
    cGMTaskTakeItem helperTake(helper, pile, &helperHands, 0.5f);
    EXPECT_FALSE(helperTake.isPutBack());
    runTask(helperTake);
    EXPECT_EQ(helperTake.getResult(), iGMTask::RESULT_FAILED);
    EXPECT_EQ(helperHands.getContainer(), cGMCharacterHands::CONTAINER_CRATE);
}

TEST_F(WorkerTasks, AWorkerOnTheBagsApproachPointStartsWorkingAtOnce)
{
    auto* bag = place(new Fixtures::FakeSource(OBJECT_KIND_BAG, ITEM_TANGERINE_SEED, 3));
    Vector2 spot;
    // The point is worked out from where the farmer stands now, and then he is moved onto it. That
    // way the task finds him already where it would have sent him.
    terrain->getPathFinder()->getApproachPoint(spot, farmer->getPosition(), bag->getControlPos());
    farmer->setPosition(spot);
    cGMTaskTakeBag take(farmer, bag, hands, 0.5f);
    take.update(0.05f);
    EXPECT_TRUE(take.wasAlreadyThere());
    EXPECT_EQ(take.getPhase(), 8);
    // After a single update the subtask is already the work wait, so no walk came in between.
    EXPECT_NE(dynamic_cast<cGMTaskWait*>(take.getSubtask()), nullptr);
    runTask(take);
    EXPECT_EQ(take.getResult(), iGMTask::RESULT_DONE);
    EXPECT_EQ(hands->getItems(), std::vector<int32_t>({ITEM_TANGERINE_SEED}));
    EXPECT_EQ(bag->left, 2);
    // One seed moves, taking the bag from 3 to 2, and the hands also keep a pointer to the bag it
    // came from.
    EXPECT_EQ(hands->getBags(), std::vector<iGMTerrainObject*>({bag}));
}

// ---------------------------------------------------------------- loading

TEST_F(WorkerTasks, AFactoryIsRepairedWithAKitAndLoadedOtherwise)
{
    auto* factory = place(new Fixtures::FakeFactory(ITEM_FLAKE_COCONUT, {{ITEM_COCONUT, 3}}));
    factory->broken = true;
    give(*hands, ITEM_REPAIR, 1);
    // One task class does both jobs. With a repair kit in the hands and a broken factory it
    // repairs and uses up the kit; with coconuts it fills the matching feeder.
    cGMTaskLoadFactory repair(farmer, factory, hands, 1.0f);
    runTask(repair);
    EXPECT_EQ(repair.getResult(), iGMTask::RESULT_DONE);
    EXPECT_FALSE(factory->broken);
    EXPECT_TRUE(hands->getItems().empty());

    give(*hands, ITEM_COCONUT, 2);
    cGMTaskLoadFactory load(farmer, factory, hands, 1.0f);
    runTask(load);
    EXPECT_EQ(load.getResult(), iGMTask::RESULT_DONE);
    EXPECT_EQ(factory->feeders[ITEM_COCONUT]->count, 2u);
    EXPECT_TRUE(hands->getItems().empty());

    // No feeder of this factory takes soil, so the task fails and the soil stays in the hands.
    give(*hands, ITEM_SOIL, 1);
    cGMTaskLoadFactory nothing(farmer, factory, hands, 1.0f);
    runTask(nothing);
    EXPECT_EQ(nothing.getResult(), iGMTask::RESULT_FAILED);
    EXPECT_EQ(hands->getItems().size(), 1u);
}

TEST_F(WorkerTasks, AForageFeederTakesWhatItAcceptsAndRawFeedersUntilFull)
{
    auto* forage = place(new TestForage());
    give(*hands, ITEM_CRATE, 1);
    hands->addItem(ITEM_BANANA);
    hands->addItem(ITEM_BANANA);
    cGMTaskLoadForage load(farmer, forage, hands);
    runTask(load);
    EXPECT_EQ(load.getResult(), iGMTask::RESULT_DONE);
    EXPECT_EQ(forage->loaded.size(), 2u);
    hands->addItem(ITEM_CRATE);
    hands->addItem(ITEM_TANGERINE);
    // canAcceptForage says no to a tangerine, so the same feeder that took the bananas refuses
    // this load.
    cGMTaskLoadForage refused(farmer, forage, hands);
    runTask(refused);
    EXPECT_EQ(refused.getResult(), iGMTask::RESULT_FAILED);

    auto* feeder = place(new Fixtures::FakeFeeder(nullptr, ITEM_COCONUT, 2));
    give(*hands, ITEM_COCONUT, 3);
    cGMTaskLoadRaw raw(farmer, feeder, hands);
    runTask(raw);
    // A partial load counts as done: the feeder has room for 2 of the 3 coconuts, and the third
    // stays in the hands.
    EXPECT_EQ(raw.getResult(), iGMTask::RESULT_DONE);
    EXPECT_EQ(feeder->count, 2u);
    EXPECT_EQ(hands->countItems(ITEM_COCONUT), 1u);
}

TEST_F(WorkerTasks, TheStorehouseTakingAnythingEmptiesTheHandsWhole)
{
    auto* storehouse = add<cGMStorehouse>(OBJECT_TYPE_STOREHOUSE, freeNear(farmer->getPosition() + Vector2(0.0f, 160.0f)));
    ASSERT_NE(storehouse, nullptr);
    give(*hands, ITEM_CRATE, 1);
    hands->addItem(ITEM_TANGERINE);
    hands->addItem(ITEM_TANGERINE);
    cGMTaskStoreItems store(farmer, storehouse, hands);
    runTask(store);
    EXPECT_EQ(store.getResult(), iGMTask::RESULT_DONE);
    EXPECT_TRUE(hands->getItems().empty());
    // The crate goes along with the tangerines, so the farmer ends with bare hands and not with an
    // empty crate.
    EXPECT_EQ(hands->getContainer(), cGMCharacterHands::CONTAINER_HANDS);

    // Seeds are no products: refused, kept.
    give(*hands, ITEM_TANGERINE_SEED, 2);
    cGMTaskStoreItems refused(farmer, storehouse, hands);
    runTask(refused);
    EXPECT_EQ(refused.getResult(), iGMTask::RESULT_FAILED);
    EXPECT_EQ(hands->countItems(ITEM_TANGERINE_SEED), 2u);
}

TEST_F(WorkerTasks, AtAStorageTheLoadsChangePlacesAndAnythingElseFails)
{
    auto* storage = place(new TestStorage);
    storage->stored.addItem(ITEM_EGG);
    give(*hands, ITEM_CRATE, 1);
    hands->addItem(ITEM_TANGERINE);
    cGMTaskSwapHands swap(farmer, storage, hands);
    runTask(swap);
    EXPECT_EQ(swap.getResult(), iGMTask::RESULT_DONE);
    EXPECT_EQ(hands->getItems(), std::vector<int32_t>{ITEM_EGG});
    EXPECT_EQ(storage->stored.getItems(), std::vector<int32_t>{ITEM_TANGERINE});
    // The container changes places together with its content: the farmer's crate is now the
    // storage's.
    EXPECT_EQ(storage->stored.getContainer(), cGMCharacterHands::CONTAINER_CRATE);

    // Placed on the farmer's other side, away from the storage. A FakeSource of crates is not a
    // storage, so there is no load to swap and the hands must keep the egg.
    auto* other = place(new Fixtures::FakeSource(OBJECT_KIND_CRATES, ITEM_CRATE, 1), Vector2(-96.0f, 0.0f));
    cGMTaskSwapHands refused(farmer, other, hands);
    runTask(refused);
    EXPECT_EQ(refused.getResult(), iGMTask::RESULT_FAILED);
    EXPECT_EQ(hands->getItems(), std::vector<int32_t>{ITEM_EGG});
}

// ---------------------------------------------------------------- the helper's leaving

TEST_F(WorkerTasks, AHelperOnItsGoAwayLevelStaysHiddenUntilTheLevelChanges)
{
    // The task is not given this object, yet a change of its level ends the hiding below, so the
    // level reaches the task through shared state. It is declared outside the inner block to
    // outlive the task.
    cUserData progress;
    progress.setLevel(7);
    auto* helper = make<cGMHelper>(OBJECT_TYPE_HELPER, farmer->getPosition());
    const Vector2 away = freeNear(farmer->getPosition() + Vector2(-120.0f, 0.0f));
    {
        cGMTaskHelperGoaway leave(helper, 7, away, 0.5f);
        // Here running out of time is the expected end: ten seconds pass on level 7, the level
        // given to the task, and the helper is still hidden.
        runTask(leave, 10.0f);
        EXPECT_FALSE(leave.isFinished());
        EXPECT_EQ(helper->getPosition(), away);
        EXPECT_FLOAT_EQ(helper->getAlpha(), 0.0f);
        progress.setLevel(8);
        leave.update(0.05f); // the hiding ends
        leave.update(1.0f);  // fading in
        // One second at 0.5 per second gives an alpha of 0.5. The short update before it must add
        // nothing: 0.05 seconds of fading would bring 0.025 more, far outside the tolerance of
        // 0.0001.
        EXPECT_NEAR(helper->getAlpha(), 0.5f, 1e-4f);
        runTask(leave, 5.0f);
        EXPECT_EQ(leave.getResult(), iGMTask::RESULT_DONE);
        // The task is done by now, so the alpha is spoiled on purpose. The value of 1 after the
        // block can then come from nowhere but the task's destructor.
        helper->setAlpha(0.3f);
    }
    EXPECT_FLOAT_EQ(helper->getAlpha(), 1.0f) << "the task leaves the helper opaque";
}
