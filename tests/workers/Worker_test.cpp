// The worker base, the farmer and the helper on the first farm: orders
// become the task of the ordered object's kind, position orders dig, plant
// or walk, speeds follow the queue and the skills, combos count runs of the
// same work, the player's cancel, the pose, the upgrades, and the record.

#include "progression/SkillManager.h"
#include "progression/TrophyManager.h"
#include "world/AnimationSet.h"
#include "workers/CatchTasks.h"
#include "workers/FieldTasks.h"
#include "workers/ItemsTablet.h"
#include "shell/ScreenBox.h"
#include "shell/PictureHL.h"
#include "support/FakeAnimal.h"
#include "support/FakeSource.h"
#include "support/InstalledHost.h"
#include "support/ScreenBoxes.h"
#include "ui/Picture.h"
#include "workers/LoadTasks.h"
#include "workers/TakeTasks.h"
#include "workers/TaskMove.h"
#include "workers/TaskWait.h"
#include "world/ItemSource.h"
#include "FieldStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace Workers;

// Puts one farmer in the middle of the field stage and gives the tests two ways to drive him.
// Through pin() and taskFor() a test sets an object beside him, gives a single order and reads
// back the task he chose, with no work done yet. Through order() and the run helpers it queues
// orders and lets game time pass, then checks the queue, pose, combos or effects.
class WorkerTest : public FieldStage
{
protected:
    // The base stage has to be set up first, because the farmer is made on its field. A failed
    // assertion here makes googletest skip the test body, so the tests use the farmer without
    // checking him for null.
    void SetUp() override
    {
        FieldStage::SetUp();
        farmer = makeFarmer(centre());
        ASSERT_NE(farmer, nullptr);
    }
    // Returns the object with its own type, so a test can create, place and keep it in one
    // expression. The place is worked out from where the farmer stands now and then passed through
    // freeNear(), so the object may not stand exactly at the offset; tests should read its
    // position back rather than calculate it.
    template <class T>
    T* pin(T* object, const Vector2& offset = Vector2(120.0f, 0.0f))
    {
        keep(object);
        terrain->pinChild(object, false);
        object->setPosition(freeNear(farmer->getPosition() + offset));
        return object;
    }
    // The task the farmer builds for one order.
    iGMTask* taskFor(iGMTerrainObject* target, const Vector2& point = Vector2(0.0f, 0.0f))
    {
        // The old task and the old orders both have to go first. With either left over, process()
        // could carry on with earlier work, and the task returned would not belong to this order.
        farmer->finishTask();
        waypoints->clearWaypoints(farmer);
        order(farmer, target, point);
        // With a tick of zero, process() chooses a task without any game time to carry it out, so
        // the caller sees the choice itself.
        time->tickGame = 0.0f;
        farmer->process();
        return farmer->getTask();
    }

    cGMCharacter* farmer = nullptr;
};

TEST_F(WorkerTest, TheTaskFollowsTheKindOfTheOrderedObject)
{
    const struct
    {
        int32_t kind;
        int32_t type;
    } cases[] = {
        {OBJECT_KIND_FACTORY, cGMTaskLoadFactory::TYPE},   {OBJECT_KIND_FEEDER_FORAGE, cGMTaskLoadForage::TYPE},
        {OBJECT_KIND_TRAY, iGMTaskTake::TYPE},             {OBJECT_KIND_CRATES, iGMTaskTake::TYPE},
        {OBJECT_KIND_WELL, iGMTaskTake::TYPE},             {OBJECT_KIND_SHELL, iGMTaskTake::TYPE},
        {OBJECT_KIND_COCONUT_PLACE, iGMTaskTake::TYPE},    {OBJECT_KIND_BAG, iGMTaskTake::TYPE},
        {OBJECT_KIND_DRINKING_BOWL, cGMTaskFillWater::TYPE}, {OBJECT_KIND_STALL, cGMTaskLoadStall::TYPE},
        {OBJECT_KIND_STORAGE, cGMTaskSwapHands::TYPE},     {OBJECT_KIND_STOREHOUSE, cGMTaskStoreItems::TYPE},
        // Kinds without a job: a walk to the free point next to it.
        {OBJECT_KIND_DOG_HOUSE, cGMTaskMove::TYPE},        {OBJECT_KIND_BELL, cGMTaskMove::TYPE},
        {OBJECT_KIND_COCONUT_PALM, cGMTaskMove::TYPE},
    };
    // The kind alone decides here: each source is ordered with the default point (0, 0), which is
    // not where it stands. The message carries the kind, since one loop covers the whole table.
    for (const auto& c : cases) {
        auto* object = pin(new Fixtures::FakeSource(c.kind, ITEM_WOOD));
        iGMTask* task = taskFor(object);
        ASSERT_NE(task, nullptr) << c.kind;
        EXPECT_EQ(task->getType(), c.type) << "kind " << c.kind;
        EXPECT_EQ(farmer->getCurrentTarget(), object) << c.kind;
    }
    const struct
    {
        int32_t animal;
        int32_t type;
    } animals[] = {
        {ANIMAL_GOAT, cGMTaskMilking::TYPE},
        {ANIMAL_SHEEP, cGMTaskLeadSheep::TYPE},
        {ANIMAL_PEACOCK, cGMTaskTakePeacock::TYPE},
        {ANIMAL_CHICKEN, cGMTaskTakeChicken::TYPE},
        // A poult: the position rules, a walk.
        {ANIMAL_POULT, cGMTaskMove::TYPE},
    };
    for (const auto& a : animals) {
        auto* animal = pin(new Fixtures::FakeAnimal(a.animal));
        // An animal without a job of its own, like the poult, falls back to the rules for
        // positions, so the point has to be the animal's real place and not the default.
        iGMTask* task = taskFor(animal, animal->getPosition());
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->getType(), a.type) << "animal " << a.animal;
    }
}

TEST_F(WorkerTest, ABedWithAPlantIsWateredWithWaterInTheHandsAndHarvestedOtherwise)
{
    cGMSoil* bed = makeBed(freeNear(farmer->getPosition() + Vector2(160.0f, 0.0f)));
    // An empty bed gives a planting task even though the farmer has been given no seeds; the
    // choice depends on the bed being empty.
    EXPECT_EQ(taskFor(bed)->getType(), cGMTaskPlanting::TYPE);
    ASSERT_TRUE(bed->createPlant(ITEM_TANGERINE_SEED));
    // Whatever the plant's state.
    EXPECT_EQ(taskFor(bed)->getType(), cGMTaskHarvesting::TYPE);
    EXPECT_EQ(farmer->getCurrentTarget(), bed) << "the order stays on the bed";
    // Bed, plant and order stay as they were for the harvest, so the bucket and water in the hands
    // are all that turns the task into watering.
    farmer->getHands().addItem(ITEM_BUCKET);
    farmer->getHands().addItem(ITEM_WATER);
    EXPECT_EQ(taskFor(bed)->getType(), cGMTaskWatering::TYPE);
}

TEST_F(WorkerTest, APointIsDugWithSoilPlantedOnAFreeBedWithSeedsAndWalkedToOtherwise)
{
    // The same open point serves for the walk and for the digging, so that only the soil in the
    // hands can make the difference.
    const Vector2 open = freeNear(farmer->getPosition() + Vector2(-200.0f, 80.0f));
    EXPECT_EQ(taskFor(nullptr, open)->getType(), cGMTaskMove::TYPE);

    give(farmer->getHands(), ITEM_SOIL, 2);
    EXPECT_EQ(taskFor(nullptr, open)->getType(), cGMTaskDigging::TYPE);

    cGMSoil* bed = makeBed(freeNear(farmer->getPosition() + Vector2(200.0f, 0.0f)));
    give(farmer->getHands(), ITEM_TANGERINE_SEED, 2);
    // The order names no target, only the point where the bed lies. The worker finds the bed there
    // himself and writes it into his current waypoint, which is why the waypoint's target is
    // checked as well as the task.
    iGMTask* task = taskFor(nullptr, bed->getPosition());
    EXPECT_EQ(task->getType(), cGMTaskPlanting::TYPE);
    EXPECT_EQ(waypoints->getCurrentWaypoint(farmer)->getTarget(), bed) << "the order moved onto the bed";
    EXPECT_EQ(farmer->getCurrentTarget(), bed);

    // Soil on a free bed: no bed can be dug there, so it is the bed's
    // planting (which then refuses the soil).
    give(farmer->getHands(), ITEM_SOIL, 1);
    EXPECT_EQ(taskFor(nullptr, bed->getPosition())->getType(), cGMTaskPlanting::TYPE);
}

TEST_F(WorkerTest, AnIdleWorkerWaitsASecondAndLooksAgain)
{
    int fired = 0;
    struct Counter
    {
        int* n;
        void hit() { ++*n; }
    } counter{&fired};
    // The event fires when the worker looks for a new task, so the counter measures how often he
    // looks while he has no orders.
    farmer->getNewTaskEvent().add(new MethodDelegate0<Counter, void>(&counter, &Counter::hit));
    run(*farmer, 0.05f);
    ASSERT_NE(farmer->getTask(), nullptr);
    EXPECT_EQ(farmer->getTask()->getType(), cGMTaskWait::TYPE);
    EXPECT_TRUE(farmer->isIdle());
    run(*farmer, 2.1f);
    // About 2.15 seconds pass in all: one look at the start, one after the first second and one
    // after the next make three. The check is a lower bound, so an extra look does no harm.
    EXPECT_GE(fired, 3);
}

TEST_F(WorkerTest, QueuedOrdersSpeedTheWorkerUpToTheMaximumOrWithoutCap)
{
    // The shipped farmer: step 0.05, maximum 1.25.
    for (int i = 0; i < 3; ++i)
        order(farmer, nullptr, farmer->getPosition());
    // Nothing is processed between the orders, so all three are still queued. Each adds one step,
    // the first included: 1 + 3 * 0.05 = 1.15.
    EXPECT_FLOAT_EQ(farmer->getSpeedUpFactor(), 1.15f);
    for (int i = 0; i < 10; ++i)
        order(farmer, nullptr, farmer->getPosition());
    // Thirteen orders would give 1 + 13 * 0.05 = 1.65, so the maximum of 1.25 takes over.
    EXPECT_FLOAT_EQ(farmer->getSpeedUpFactor(), 1.25f);
    EXPECT_FLOAT_EQ(farmer->getMoveSpeed(2), farmer->getSpeed() * 1.25f);

    // Without "max_value" (or a non-positive one) there is no cap, and
    // without "step" the factor is 1: the worker still moves.
    for (const char* speedUp : {"[SPEED_UP]\nstep=\"0.1\"\n", "[SPEED_UP]\nstep=\"0.1\"\nmax_value=\"-1\"\n", ""}) {
        // The same file is written anew for each round, so a worker must be loaded from it only
        // after this line.
        putIni(u"Config/Game/test_worker.ini", std::string("[COMMON]\nspeed=\"100\"\n") + speedUp);
        cGMCharacter worker(terrain.get());
        worker.loadUIni(resources->getUIni(u"Config/Game/test_worker.ini"), u"");
        for (int i = 0; i < 3; ++i)
            order(&worker, nullptr, worker.getPosition());
        // Three orders at a step of 0.1 give 1 + 3 * 0.1 = 1.3 where nothing caps them. With no
        // section at all, the queue adds nothing and the factor stays 1.
        const float expected = std::string(speedUp).empty() ? 1.0f : 1.3f;
        EXPECT_FLOAT_EQ(worker.getSpeedUpFactor(), expected) << speedUp;
        // If a missing maximum were taken as a cap of 0, the factor would fall to 0 and the worker
        // would never move or finish a job.
        EXPECT_GT(worker.getMoveSpeed(2), 0.0f);
        EXPECT_GT(worker.getWorkSpeed(4), 0.0f);
        // This worker is a local of the loop round. His orders are cleared before he is destroyed,
        // so that no waypoint is left behind for a worker that no longer exists.
        waypoints->clearWaypoints(&worker);
    }
}

TEST_F(WorkerTest, TheSpeedSkillSpeedsWalkingAndWork)
{
    cSkillManager skills;
    // Installs the manager for the length of the test. It is declared after the manager and so is
    // destroyed before it; swapping the two lines would leave a destroyed manager installed for a
    // moment.
    const InstalledHost<iGMProgressSkills> skillHost(&skills);
    // Both speeds are read with the manager installed but the skill not yet running, so the ratios
    // below show the skill's effect alone.
    const float walk = farmer->getMoveSpeed(2);
    const float work = farmer->getWorkSpeed(4);
    skills.skillTime[0] = 10.0f;
    EXPECT_FLOAT_EQ(farmer->getMoveSpeed(2), walk * 1.5f);
    EXPECT_FLOAT_EQ(farmer->getWorkSpeed(4), work * 1.5f);
}

TEST_F(WorkerTest, RunsOfTheSameWorkCountCombos)
{
    cSkillManager skills;
    const InstalledHost<iGMProgressSkills> skillHost(&skills);
    cGMTrophyManager trophies(nullptr);
    const InstalledHost<iGMProgressTrophies> trophyHost(&trophies);
    cGMSoil* a = makeBed(freeNear(farmer->getPosition() + Vector2(200.0f, 0.0f)));
    cGMSoil* b = makeBed(freeNear(farmer->getPosition() + Vector2(-200.0f, 0.0f)));
    cGMSoil* c = makeBed(freeNear(farmer->getPosition() + Vector2(0.0f, 150.0f)));
    ASSERT_TRUE(a->createPlant(ITEM_TANGERINE_SEED));
    ASSERT_TRUE(b->createPlant(ITEM_TANGERINE_SEED));
    ASSERT_TRUE(c->createPlant(ITEM_GRASS_SEED));
    // The plants are made ripe by hand, so the harvest has a crop at once and no growing time
    // needs to be run.
    for (cGMSoil* bed : {a, b})
        bed->getPlant()->setState(cGMPlant::RIPE);

    // Does one whole harvest. The hands are emptied of the previous crop and given a fresh crate
    // each time, so both harvests start alike. The result says whether the farmer became idle, and
    // callers assert it so that a combo is never read in the middle of a job.
    auto harvest = [&](cGMSoil* bed) {
        farmer->getHands().clear();
        farmer->getHands().addItem(ITEM_CRATE);
        order(farmer, bed, bed->getPosition());
        return runUntilIdle(*farmer);
    };
    ASSERT_TRUE(harvest(a));
    EXPECT_EQ(farmer->getComboTaskType(), cGMTaskHarvesting::TYPE);
    EXPECT_EQ(farmer->getComboCount(), 0u) << "the first of a run counts 0";
    EXPECT_TRUE(effects.combos.empty());
    ASSERT_TRUE(harvest(b));
    EXPECT_EQ(farmer->getComboCount(), 1u);
    // The first harvest counted 0 and reported nothing; the second counts 1 and is the first to
    // reach the effects, as a pair of count and task type.
    ASSERT_EQ(effects.combos.size(), 1u);
    EXPECT_EQ(effects.combos[0], std::make_pair(1u, int32_t(cGMTaskHarvesting::TYPE)));

    // Taking (type 9) leaves the combo state alone.
    auto* wood = pin(new Fixtures::FakeSource(OBJECT_KIND_WOOD, ITEM_WOOD));
    farmer->getHands().clear();
    order(farmer, wood, wood->getPosition());
    ASSERT_TRUE(runUntilIdle(*farmer));
    EXPECT_EQ(farmer->getComboCount(), 1u);
    EXPECT_EQ(farmer->getComboTaskType(), cGMTaskHarvesting::TYPE);

    // Another kind of work starts again at 0.
    farmer->countCombo(cGMTaskDigging::TYPE);
    // Changing to another kind of work resets both the count and the product, though the harvest
    // run had already reached 1.
    EXPECT_EQ(farmer->getComboCount(), 0u);
    EXPECT_EQ(farmer->getComboProduct(), 0);
    // The call that changed the kind counted 0, so these two bring the run to 1 and then 2.
    farmer->countCombo(cGMTaskDigging::TYPE);
    farmer->countCombo(cGMTaskDigging::TYPE);
    EXPECT_EQ(farmer->getComboCount(), 2u);
}

TEST_F(WorkerTest, TheCancelStopsTheOnlyOrderAtOnceButOnlyDropsTheLastOfSeveral)
{
    int cancels = 0;
    struct Counter
    {
        int* n;
        void hit() { ++*n; }
    } counter{&cancels};
    farmer->getCancelEvent().add(new MethodDelegate0<Counter, void>(&counter, &Counter::hit));
    // Far enough that no walk ends during the short runs below: at a speed of 120, 0.2 seconds
    // cover about 24 units of roughly 300. A walk that ended would drop its order and spoil the
    // counts.
    const Vector2 far1 = freeNear(farmer->getPosition() + Vector2(300.0f, 0.0f));
    const Vector2 far2 = freeNear(farmer->getPosition() + Vector2(-300.0f, 0.0f));

    order(farmer, nullptr, far1);
    // The order has to become a running task first, since the test is about stopping work already
    // begun.
    run(*farmer, 0.2f);
    ASSERT_EQ(farmer->getTask()->getType(), cGMTaskMove::TYPE);
    farmer->cancelLastOrder();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(countOrders(farmer), 0u);
    EXPECT_TRUE(farmer->isIdle());

    for (const Vector2& p : {far1, far2, far1})
        order(farmer, nullptr, p);
    run(*farmer, 0.2f);
    // Kept to compare the pointer: the same task object must still be running after the cancel,
    // not a new one of the same type.
    iGMTask* working = farmer->getTask();
    farmer->cancelLastOrder();
    EXPECT_EQ(cancels, 1) << "no cancel with several orders";
    EXPECT_EQ(countOrders(farmer), 2u);
    EXPECT_EQ(farmer->getTask(), working) << "he goes on with his task";

    // Nothing while an AI drives the worker.
    farmer->setAIEnabled(true);
    // Without the AI this call would leave one order, as the call before it took three down to
    // two.
    farmer->cancelLastOrder();
    EXPECT_EQ(countOrders(farmer), 2u);
}

TEST_F(WorkerTest, AnObjectThatLeavesEndsItsJobAndDropsEveryOrderOnIt)
{
    auto* wood = pin(new Fixtures::FakeSource(OBJECT_KIND_WOOD, ITEM_WOOD), Vector2(300.0f, 0.0f));
    order(farmer, wood, wood->getPosition());
    // The same object is ordered twice, to show that the waiting order goes along with the one
    // being worked on.
    order(farmer, wood, wood->getPosition());
    run(*farmer, 0.2f);
    ASSERT_EQ(farmer->getCurrentTarget(), wood);
    // Only the notice of removal is given here. The wood itself stays on the terrain, which lets
    // the second half of the test order it again.
    farmer->onObjectRemoved(wood);
    EXPECT_EQ(countOrders(farmer), 0u);
    EXPECT_TRUE(farmer->isIdle());
    EXPECT_EQ(farmer->getCurrentTarget(), nullptr);

    // Moved instead: the same order again with a fresh path.
    order(farmer, wood, wood->getPosition());
    run(*farmer, 0.2f);
    // Used only as an address to compare with. The task may be gone after the next call, so it
    // must not be read through this pointer.
    iGMTask* before = farmer->getTask();
    farmer->onObjectPlaced(wood);
    EXPECT_NE(farmer->getTask(), before);
    // The restart reuses the order already in the queue; a count of 2 would mean it had been added
    // a second time.
    EXPECT_EQ(countOrders(farmer), 1u);
}

// Orders lost with the object they were on count as refused, one each;
// orders in the queue of the worker that is itself leaving the field go
// without a word.
TEST_F(WorkerTest, LostOrdersAreRefusedExceptByTheWorkerWhoLeaves)
{
    auto* wood = pin(new Fixtures::FakeSource(OBJECT_KIND_WOOD, ITEM_WOOD), Vector2(300.0f, 0.0f));
    // The refusals are compared with this starting value, so the test does not depend on what was
    // counted before it.
    const uint32_t before = farmer->countRefusals();
    order(farmer, wood, wood->getPosition());
    order(farmer, wood, wood->getPosition());
    waypoints->removeWaypointsTo(wood);
    EXPECT_EQ(countOrders(farmer), 0u);
    EXPECT_EQ(farmer->countRefusals(), before + 2);

    // The farmer is both the owner of the queue and the target of the order. That is the case
    // which must drop the order silently, so the refusals stay at two above the start.
    waypoints->addWaypoint(farmer, farmer);
    waypoints->removeWaypointsTo(farmer);
    EXPECT_EQ(countOrders(farmer), 0u);
    EXPECT_EQ(farmer->countRefusals(), before + 2);
}

TEST_F(WorkerTest, InMoveOrSellModeTheFarmerStandsWhileHisTaskWaits)
{
    order(farmer, nullptr, freeNear(farmer->getPosition() + Vector2(300.0f, 0.0f)));
    run(*farmer, 0.2f);
    EXPECT_EQ(farmer->getAnimations().getAnimationIndex(), iGMWorker::ANIM_RUN);
    // Read just before the mode changes. Half a second of walking would carry him about 60 units,
    // so an equal position shows that he really stood still.
    const Vector2 at = farmer->getPosition();
    host.mode = iGMObjectHost::MODE_MOVE;
    run(*farmer, 0.5f);
    EXPECT_EQ(farmer->getPosition(), at);
    EXPECT_EQ(farmer->getAnimations().getAnimationIndex(), iGMWorker::ANIM_STAND);
    // The pose follows the hands even while he stands: empty hands give the standing pose, an item
    // the holding one. Once the mode is normal again, the same item turns the run into carrying.
    farmer->getHands().addItem(ITEM_WOOD);
    run(*farmer, 0.1f);
    EXPECT_EQ(farmer->getAnimations().getAnimationIndex(), iGMWorker::ANIM_HOLD);
    host.mode = iGMObjectHost::MODE_NORMAL;
    run(*farmer, 0.1f);
    EXPECT_EQ(farmer->getAnimations().getAnimationIndex(), iGMWorker::ANIM_CARRY);
}

TEST_F(WorkerTest, AWalkingWorkerLeavesATrailOnlyWithTheSpeedSkillWhilePlaying)
{
    cSkillManager skills;
    const InstalledHost<iGMProgressSkills> skillHost(&skills);
    // Long enough for all three runs. At 120 with one queued order (1.05) the first half second
    // covers about 63 units, and the two with the skill (1.5) about 95 each, some 250 of 400.
    order(farmer, nullptr, freeNear(farmer->getPosition() + Vector2(400.0f, 0.0f)));
    run(*farmer, 0.5f);
    EXPECT_EQ(effects.trails, 0);
    skills.skillTime[0] = 100.0f;
    run(*farmer, 0.5f, 0.01f);
    // The run has 50 steps of 0.01 seconds, yet only about ten trails are expected, one for each
    // 0.05 seconds. The range allows for one or two falling on either side of the run's ends.
    EXPECT_GE(effects.trails, 8);
    EXPECT_LE(effects.trails, 11);
    host.playing = false;
    // The skill still has plenty of time left here, so it is the end of play that must stop the
    // trail.
    const int before = effects.trails;
    run(*farmer, 0.5f);
    EXPECT_EQ(effects.trails, before);
}

TEST_F(WorkerTest, TheCharacterUpgradeReplacesSpeedAndWorkSpeed)
{
    EXPECT_FLOAT_EQ(farmer->getSpeed(), 120.0f);
    upgrades->buyUpgrade(UPGRADE_CHARACTER_MOVE_SPEED);
    EXPECT_TRUE(farmer->isUpgraded());
    EXPECT_FLOAT_EQ(farmer->getSpeed(), farmer->getUpgradedSpeed());
    EXPECT_FLOAT_EQ(farmer->getBaseWorkSpeed(), farmer->getUpgradedWorkSpeed());
    // Another kind changes nothing of the farmer's.
    cGMHelper* helper = make<cGMHelper>(OBJECT_TYPE_HELPER, farmer->getPosition());
    // Read before the bucket is bought, so the next check shows that an upgrade of another kind
    // leaves the helper's work speed alone.
    const float helperWork = helper->getBaseWorkSpeed();
    upgrades->buyUpgrade(UPGRADE_BUCKET);
    EXPECT_FLOAT_EQ(helper->getBaseWorkSpeed(), helperWork);
    upgrades->buyUpgrade(UPGRADE_HELPER);
    EXPECT_FLOAT_EQ(helper->getBaseWorkSpeed(), helper->getUpgradedWorkSpeed());
}

TEST_F(WorkerTest, ASavedWorkerComesBackWithPlaceCombosAndHandsButIdle)
{
    // Two calls give a count of 1, because the first of a run counts 0; the copy must come back
    // with that 1.
    farmer->countCombo(cGMTaskMilking::TYPE);
    farmer->countCombo(cGMTaskMilking::TYPE);
    give(farmer->getHands(), ITEM_COCONUT, 3);
    order(farmer, nullptr, freeNear(farmer->getPosition() + Vector2(300.0f, 0.0f)));
    // The farmer is saved in the middle of a walk, so that the record is taken while he has both a
    // task and an order.
    run(*farmer, 0.3f);
    sSerializationRecord record;
    farmer->save(record);

    cGMCharacter* copy = make<cGMCharacter>(OBJECT_TYPE_CHARACTER, Vector2(0.0f, 0.0f));
    sSerializationRecord in;
    in.data = record.data;
    copy->load(in);
    EXPECT_EQ(copy->getPosition(), farmer->getPosition());
    EXPECT_EQ(copy->getComboTaskType(), cGMTaskMilking::TYPE);
    EXPECT_EQ(copy->getComboCount(), 1u);
    EXPECT_EQ(copy->getHands().getItems(), farmer->getHands().getItems());
    EXPECT_TRUE(copy->isIdle());
    // Stricter than being idle: an idle worker may hold a waiting task, but a loaded one has no
    // task at all until he is first processed.
    EXPECT_EQ(copy->getTask(), nullptr);

    // A short record keeps what it cannot fill.
    cGMCharacter* partial = make<cGMCharacter>(OBJECT_TYPE_CHARACTER, Vector2(5.0f, 6.0f));
    sSerializationRecord shortRecord;
    // The position is the first value in the record. With nothing after it, the combo count and
    // the hands keep what a new worker starts with.
    shortRecord.data.writeValue(Vector2(50.0f, 60.0f));
    partial->load(shortRecord);
    EXPECT_EQ(partial->getPosition(), Vector2(50.0f, 60.0f));
    EXPECT_EQ(partial->getComboCount(), 0u);
    EXPECT_TRUE(partial->getHands().getItems().empty());
    delete copy;
    delete partial;
}

TEST_F(WorkerTest, TheHelperSleepsAtItsPlaceUntilASkillWakesIt)
{
    cSkillManager skills;
    const InstalledHost<iGMProgressSkills> skillHost(&skills);
    cGMHelper* helper = make<cGMHelper>(OBJECT_TYPE_HELPER, farmer->getPosition());
    ASSERT_NE(helper, nullptr);
    runUntilIdle(*helper, 0.1f);
    ASSERT_NE(helper->getTask(), nullptr);
    EXPECT_EQ(helper->getTask()->getType(), cGMTaskMove::TYPE);
    // Gives the helper at most 400 * 0.05 = 20 seconds to walk to its place and fall asleep, and
    // stops as soon as it does. If the time runs out, the check after the loop fails and the test
    // does not hang.
    for (int i = 0; i < 400 && helper->getTask()->getPhase() != cGMHelper::PHASE_SLEEP; ++i)
        run(*helper, 0.05f);
    EXPECT_EQ(helper->getTask()->getPhase(), cGMHelper::PHASE_SLEEP);
    EXPECT_EQ(helper->getAnimations().getAnimationIndex(), iGMWorker::ANIM_SLEEP);
    EXPECT_FALSE(helper->getShadow()->isVisible());

    // A skill: awake and planning (the job search decides the work).
    skills.activeHelperSkill = HELPER_GARDENER;
    // The skill was set straight into the manager, so the helper is told to start again by hand.
    helper->restartWork();
    EXPECT_TRUE(helper->isAIEnabled());
    EXPECT_EQ(helper->getHintsLeft(), 1u);
    run(*helper, 0.1f);
    EXPECT_NE(helper->getTask()->getPhase(), cGMHelper::PHASE_SLEEP);
    // The skill is changed below without a restart, and the answer changes with it, so combos
    // depend on the skill active at the moment of the call.
    EXPECT_FALSE(helper->isComboEnabled());
    skills.activeHelperSkill = HELPER_REPAIRER;
    EXPECT_TRUE(helper->isComboEnabled());

    // The skill ends while it carries something: it keeps planning until
    // the hands are empty (wood that no job needs is dropped at the second
    // idle frame), then stops.
    skills.activeHelperSkill = HELPER_NONE;
    helper->getHands().addItem(ITEM_WOOD);
    // Short enough that the wood is still in its hands. This catches the state in between, where
    // the skill is over but the AI has to stay on.
    run(*helper, 0.05f);
    EXPECT_TRUE(helper->isAIEnabled());
    EXPECT_EQ(helper->getHands().countItems(ITEM_WOOD), 1u);
    run(*helper, 0.2f);
    EXPECT_TRUE(helper->getHands().getItems().empty());
    EXPECT_FALSE(helper->isAIEnabled());

    sSerializationRecord record;
    helper->save(record);
    cGMHelper* copy = make<cGMHelper>(OBJECT_TYPE_HELPER, Vector2(0.0f, 0.0f));
    copy->load(record);
    EXPECT_EQ(copy->getHintsLeft(), 1u);
    delete copy;
}

TEST_F(WorkerTest, TheTabletShowsUpToSixItemsAtTheLayoutOfTheirNumber)
{
    cGMItemsTablet* tablet = farmer->getTablet();
    tablet->showItems({ITEM_COCONUT, ITEM_SHELL, ITEM_WOOD});
    EXPECT_TRUE(tablet->isVisible());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tablet->getSlot(i)->isVisible());
        // The layout is chosen by the number of items, so slot i stands at place i of the layout
        // for three.
        EXPECT_EQ(tablet->getSlot(i)->getPosition(), tablet->getLayout(3)[i]);
    }
    EXPECT_FALSE(tablet->getSlot(3)->isVisible());
    // Slot 1 shows the second item of the list, so the slots follow the order in which the items
    // were given.
    EXPECT_EQ(toUTF8(tablet->getSlot(1)->getTextureName(0)), "Game/Items/icon_shell.png");

    std::vector<int32_t> eight(8, ITEM_COCONUT);
    // More items than there are slots: every slot is filled and the rest are left out.
    tablet->showItems(eight);
    for (int i = 0; i < cGMItemsTablet::SLOT_COUNT; ++i)
        EXPECT_TRUE(tablet->getSlot(i)->isVisible());
    tablet->showItems({});
    EXPECT_FALSE(tablet->isVisible());
}

// The board is drawn centred on its position; for every number of items each
// item picture lies on the board's parchment (inside its wooden frame), and
// the board stands over the worker's head, centred on it.
TEST_F(WorkerTest, TheTabletsItemsStayOnItsBoard)
{
    cGMItemsTablet* tablet = farmer->getTablet();
    // The frame of the board drawing is 7 px wide.
    const float frame = 6.0f;
    // Each number of items has a layout of its own, so one that fits says nothing about the others
    // and all are measured.
    for (int count = 1; count <= cGMItemsTablet::SLOT_COUNT; ++count) {
        tablet->showItems(std::vector<int32_t>(size_t(count), ITEM_COCONUT));
        const Fixtures::ScreenBox board = Fixtures::screenBoxOf(tablet->getPicture());
        ASSERT_GT(board.x2 - board.x1, 2 * frame);
        const Fixtures::ScreenBox worker = Fixtures::screenBoxOf(farmer->getBody());
        EXPECT_NEAR((board.x1 + board.x2) * 0.5f, (worker.x1 + worker.x2) * 0.5f, 4.0f) << count;
        // Screen y grows downwards, so the lower edge of the board is compared with the top of the
        // worker's body; an overlap of up to 8 pixels is accepted.
        EXPECT_LE(board.y2, worker.y1 + 8.0f) << count << " items: the board covers the worker's head";
        for (int i = 0; i < count; ++i) {
            const Fixtures::ScreenBox item = Fixtures::screenBoxOf(tablet->getSlot(i));
            // Guards the checks below: a box without width could lie inside the board and overlap
            // nothing while showing no picture.
            ASSERT_GT(item.x2 - item.x1, 0.0f) << count << " items, slot " << i;
            EXPECT_TRUE(item.inside(board.inset(frame, frame, frame, frame)))
                << count << " items, slot " << i << ": " << item << " leaves the board " << board;
            // Compares each slot with the ones before it, so every pair is checked once.
            for (int j = 0; j < i; ++j) {
                EXPECT_FALSE(item.overlaps(Fixtures::screenBoxOf(tablet->getSlot(j))))
                    << count << " items: slots " << j << " and " << i << " overlap";
            }
        }
    }
}

// A worker by an edge of the screen (the field's corner under the sun dial,
// the wood pile by its side): his board moves in just far enough to stand
// whole on the screen, its items with it; back in the middle it stands
// over his head again.
TEST_F(WorkerTest, TheTabletStaysWholeOnTheScreenByItsEdges)
{
    cGMItemsTablet* tablet = farmer->getTablet();
    const auto [width, height] = Shell::screenSize();
    const struct
    {
        const char* where;
        Vector2 head;
    } cases[] = {
        {"top left", Vector2(8.0f, 30.0f)},    {"top right", Vector2(width - 8.0f, 30.0f)},
        {"left", Vector2(4.0f, height * 0.5f)}, {"right", Vector2(width - 4.0f, height * 0.5f)},
        {"middle", Vector2(width * 0.5f, height * 0.5f)},
    };
    Fixtures::ScreenBox screen;
    screen.add(0.0f, 0.0f);
    screen.add(width, height);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The worker's head (the top middle of his body) put on the point.
        const Fixtures::ScreenBox body = Fixtures::screenBoxOf(farmer->getBody());
        // Moves the worker by the gap between his head and the wanted point. With the body's
        // middle at 100, its top at 50 and the point at (8, 30), he moves by (-92, -20).
        farmer->setPosition(farmer->getPosition() + c.head - Vector2((body.x1 + body.x2) * 0.5f, body.y1));
        tablet->showItems(std::vector<int32_t>(size_t(cGMItemsTablet::SLOT_COUNT), ITEM_COCONUT));
        // The worker was moved directly, so he is processed once before the board and its items
        // are measured.
        farmer->process();
        const Fixtures::ScreenBox board = Fixtures::screenBoxOf(tablet->getPicture());
        ASSERT_GT(board.x2 - board.x1, 0.0f);
        EXPECT_TRUE(board.inside(screen)) << board << " is cut by the screen's edge";
        for (int i = 0; i < cGMItemsTablet::SLOT_COUNT; ++i) {
            EXPECT_TRUE(Fixtures::screenBoxOf(tablet->getSlot(i)).inside(board)) << "slot " << i;
        }
        const Fixtures::ScreenBox worker = Fixtures::screenBoxOf(farmer->getBody());
        const float middle = (worker.x1 + worker.x2) * 0.5f;
        const float half = (board.x2 - board.x1) * 0.5f;
        // The place over the head is demanded only where the whole board fits there. With a board
        // 120 wide and the head at x = 4, the left edge would be at 4 - 60 = -56, so the board has
        // to move and the check is left out.
        if (middle - half >= 0.0f && middle + half <= width && worker.y1 - (board.y2 - board.y1) >= 0.0f) {
            EXPECT_NEAR((board.x1 + board.x2) * 0.5f, middle, 4.0f) << "the board left its place over the head";
            EXPECT_LE(board.y2, worker.y1 + 8.0f) << "the board left its place over the head";
        }
    }
}
