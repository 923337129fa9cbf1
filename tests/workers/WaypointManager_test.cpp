// Orders and their markers: the first order of an idle worker ends its wait,
// markers stack on their target and go with it, ground markers lie above the
// field, the event for orders on objects, animals held while an order stands,
// and the farmer's room for milk, chickens and soil after his queued orders.

#include "shell/SerializationManager.h"
#include "support/FakeAnimal.h"
#include "support/RaisedMessage.h"
#include "workers/CharacterHands.h"
#include "world/Task.h"
#include "workers/Waypoint.h"
#include "workers/WaypointManager.h"
#include "world/ObjectFixtures.h"
#include "world/ObjectManager.h"
#include "world/UpgradeManager.h"
#include "world/FieldQueries.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The idle wait of a worker without orders.
class IdleTask : public iGMTask
{
public:
    explicit IdleTask(iGMActor* actor) : iGMTask(actor) {}
    int32_t getType() const override { return 2; }
    // Does nothing, so the wait never finishes by itself. When a worker's task is gone, something
    // outside has ended it, which is what the tests on the first order rely on.
    void update(float) override {}
    int32_t getPhase() const override { return 0; }
};

// A worker reduced to what the orders need: a kind, hands to carry things and a task that can be
// ended. It makes no use of its orders, so the queues change just when a test or the manager
// changes them.
class Worker : public iGMActor, public iGMCarrier
{
public:
    explicit Worker(int32_t kind) : iGMActor(cGMTerrain::getInstance()), m_kind(kind)
    {
        // The type key follows the kind, and every kind but the farmer's becomes a helper.
        SerializationManager::rekey(this, kind == OBJECT_KIND_CHARACTER ? OBJECT_TYPE_CHARACTER : OBJECT_TYPE_HELPER);
        hands = new cGMCharacterHands(this, nullptr);
        show();
        enable();
        activate();
    }
    int32_t getKind() const override { return m_kind; }
    float getWorkSpeed(int32_t) override { return 1.0f; }
    float getMoveSpeed(int32_t) override { return 1.0f; }
    iGMTask* createTask() override { return new IdleTask(this); }
    // Counts ended tasks, so a test can tell a wait that was ended from one that was left running.
    void onTaskFinished(int32_t, int32_t) override { ++finished; }
    cGMCharacterHands* getHands() const override { return hands; }

    cGMCharacterHands* hands = nullptr;
    int finished = 0;

private:
    int32_t m_kind;
};

class Target : public World::TestObject
{
public:
    Target(int32_t kind, int32_t type) : World::TestObject(kind)
    {
        SerializationManager::rekey(this, type);
        // Stands the object on the running terrain, as markers and positions need a field; without
        // a terrain the object is still built, just not pinned.
        if (cGMTerrain* terrain = cGMTerrain::getInstance())
            terrain->pinChild(this, false);
    }
};

// A bag of soil with a settable number of portions, which the soil test uses as the supply that a
// queued visit to the bag will bring.
class SoilBag : public Target, public iGMSeedBag
{
public:
    explicit SoilBag(int32_t portions) : Target(OBJECT_KIND_BAG, OBJECT_TYPE_BAG_SOIL), portions(portions) {}
    void returnPortion() override { ++portions; }
    int32_t getPortions() const override { return portions; }
    int32_t portions;
};

class Goat : public Fixtures::FakeAnimal
{
public:
    Goat() { SerializationManager::rekey(this, OBJECT_TYPE_ANIMAL_GOAT); }
};

// Records the queue length each announcement sees.
struct WaypointListener
{
    void onWaypoint(iGMActor* worker, iGMTerrainObject* target)
    {
        // The length is read during the call itself. Reading it after addWaypoint returns would
        // not show whether the order was already queued when the event was raised.
        seen.push_back({worker, target, cGMWaypointManager::getInstance()->countWaypoints(worker)});
    }
    struct Seen
    {
        iGMActor* worker;
        iGMTerrainObject* target;
        uint32_t queued;
    };
    std::vector<Seen> seen;
};


class WaypointManagerTest : public World::ObjectStage
{
protected:
    void SetUp() override
    {
        ObjectStage::SetUp();
        iGMObjectHost::install(&levelHost);
        // The running object manager answers the field's questions.
        iGMFieldHost::install(nullptr);
        addTexture(u"Game/Interface/Waypoint/marker.png", 64, 32);
        // The tests below repeat these numbers: a second marker on one object sits 14 higher than
        // the first (offset step 0,-14), and a ground order points 12 below its marker (control
        // point 0,12).
        addIniText(u"Config/Game/waypointer.ini",
                   "[COMMON]\npointer_offset_step=\"0,-14\"\npointer_steps_max=\"3\"\ncontrol_point=\"0,12\"\n"
                   "[PICTURE_BASE]\npicture=\"Game/Interface/Waypoint/marker.png\"\n"
                   "[PICTURE_BASE_TEST]\npicture=\"Game/Interface/Waypoint/marker.png\"\n");
        // Small capacities keep the queues short: two goats fill a bucket in the hands and two
        // chickens fill a coop. The upgraded values differ from the plain ones, so the test can
        // see which of them was used.
        addIniText(u"Config/Game/character_hands.ini",
                   "[CAPACITY]\ncapacity_crate=\"4\"\ncapacity_bucket=\"1\"\ncapacity_water=\"2\"\n"
                   "capacity_milk=\"2\"\ncapacity_chicken=\"2\"\ncapacity_bags=\"3\"\ncapacity_basket=\"3\"\n"
                   "capacity_water_upg=\"4\"\ncapacity_milk_upg=\"4\"\n");
        // The terrain comes first because the Worker constructor takes the running terrain as its
        // parent. The two managers follow, before the workers are registered.
        makeTerrain();
        objects = std::make_unique<cGMObjectManager>(nullptr);
        waypoints = std::make_unique<cGMWaypointManager>();
        farmer = new Worker(OBJECT_KIND_CHARACTER);
        helper = new Worker(OBJECT_KIND_HELPER);
        objects->addObject(farmer);
        objects->addObject(helper);
    }
    void TearDown() override
    {
        // Both managers are reset by hand because, as members, they would otherwise live until the
        // fixture is destroyed, after the base stage has been torn down. Ground markers are
        // children of its terrain.
        objects.reset();
        waypoints.reset();
        ObjectStage::TearDown();
    }

    template <class T, class... A>
    T* place(A... args)
    {
        T* object = new T(args...);
        objects->addObject(object);
        return object;
    }

    StrictObjectHost levelHost;
    std::unique_ptr<cGMObjectManager> objects;
    std::unique_ptr<cGMWaypointManager> waypoints;
    Worker* farmer = nullptr;
    Worker* helper = nullptr;
};
} // namespace

TEST_F(WaypointManagerTest, TheFirstOrderEndsTheIdleWaitAndLaterOnesOnlyQueue)
{
    // Creates the idle task; without it there would be no wait for the first order to end.
    farmer->updateTask();
    ASSERT_NE(farmer->getTask(), nullptr);
    waypoints->addWaypoint(farmer, Vector2(300, 300));
    EXPECT_EQ(farmer->getTask(), nullptr);
    EXPECT_EQ(farmer->finished, 1);

    // Gives the farmer a new idle task while his first order still stands. The next orders find a
    // queue that is not empty, so this task must survive them and the count of finished tasks
    // stays at 1.
    farmer->updateTask();
    waypoints->addWaypoint(farmer, Vector2(400, 300));
    auto* crates = place<Target>(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    // The third order returns 3, the length of the queue with itself included.
    EXPECT_EQ(waypoints->addWaypoint(farmer, crates), 3);
    EXPECT_NE(farmer->getTask(), nullptr);
    EXPECT_EQ(farmer->finished, 1);
    EXPECT_EQ(waypoints->countWaypoints(farmer), 3u);

    // An object order that is the only one returns 0 and ends the wait.
    helper->updateTask();
    EXPECT_EQ(waypoints->addWaypoint(helper, crates), 0);
    EXPECT_EQ(helper->getTask(), nullptr);

    // The current order is the first; removing it moves the queue on.
    cGMWaypoint* first = waypoints->getCurrentWaypoint(farmer);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), Vector2(300, 300));
    waypoints->removeWaypoint(first);
    EXPECT_EQ(waypoints->getCurrentWaypoint(farmer)->getPosition(), Vector2(400, 300));
    // The farmer's queue is now the point (400, 300) and the crates, so this drops the crates. The
    // one order on the crates still counted below is the helper's.
    waypoints->removeLastWaypoint(farmer);
    EXPECT_EQ(waypoints->countWaypoints(farmer), 1u);
    EXPECT_EQ(waypoints->countWaypointsTo(crates), 1u);
    waypoints->clearWaypoints(farmer);
    EXPECT_EQ(waypoints->getCurrentWaypoint(farmer), nullptr);

    // Workers without orders, and orders not queued, change nothing.
    Worker stranger(OBJECT_KIND_HELPER);
    EXPECT_EQ(waypoints->countWaypoints(&stranger), 0u);
    EXPECT_EQ(waypoints->getCurrentWaypoint(&stranger), nullptr);
    waypoints->removeLastWaypoint(&stranger);
    waypoints->removeWaypoint(nullptr);
    EXPECT_EQ(waypoints->countWaypoints(helper), 1u);
}

TEST_F(WaypointManagerTest, MarkersStackOnTheirTargetAndGoWithIt)
{
    auto* crates = place<Target>(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    // The start offset comes from the object's own settings, so the first marker sits at (0, -40).
    crates->loadUIni(addIniText(u"Config/Test/crates.ini", "[COMMON]\npointer_start=\"0,-40\"\n"), u"COMMON");
    crates->setPosition(Vector2(500, 400));
    waypoints->addWaypoint(farmer, crates);
    waypoints->addWaypoint(farmer, crates);
    waypoints->addWaypoint(helper, crates);
    const auto& queue = waypoints->getQueues().at(farmer);
    ASSERT_EQ(queue.size(), 2u);
    // Marker positions are relative to the target, their parent: the crates stand at (500, 400),
    // yet the lower marker reads (0, -40) and the upper one (0, -54).
    const Vector2 lower = queue.front()->getPosition();
    const Vector2 upper = queue.back()->getPosition();
    EXPECT_EQ(lower, Vector2(0, -40));
    EXPECT_EQ(upper, lower + Vector2(0, -14));
    EXPECT_EQ(queue.front()->getParent(), crates);
    // The total per object counts both workers, 2 + 1 = 3, while the count per worker leaves the
    // helper's order out.
    EXPECT_EQ(waypoints->countWaypointsTo(crates), 3u);
    EXPECT_EQ(cGMWaypointManager::countWorkerWaypointsTo(farmer, crates), 2);
    EXPECT_EQ(ObjectCounts::countWaypointsTo(crates), 3u);
    Vector2 point;
    queue.front()->getTargetPoint(point);
    // The worker is sent to the object's control position, not to the place where the marker is
    // drawn.
    EXPECT_EQ(point, crates->getControlPos());

    // The object leaves the field: every worker's orders on it go first.
    objects->removeObject(crates, true);
    EXPECT_EQ(waypoints->countWaypoints(farmer), 0u);
    EXPECT_EQ(waypoints->countWaypoints(helper), 0u);
}

TEST_F(WaypointManagerTest, GroundMarkersLieAboveTheFieldAndPointPastTheControlPoint)
{
    waypoints->addWaypoint(farmer, Vector2(100, 200));
    cGMWaypoint* marker = waypoints->getCurrentWaypoint(farmer);
    // Both depths in this test fit 3000 + y + x / 100: here 3000 + 200 + 1, and after the move to
    // (300, 50) below 3000 + 50 + 3. Moving a marker must therefore update its depth too.
    EXPECT_FLOAT_EQ(marker->getDeep(), 3201.0f);
    EXPECT_EQ(marker->getParent(), terrain.get());
    Vector2 point;
    marker->getTargetPoint(point);
    EXPECT_EQ(point, Vector2(100, 212));
    marker->setPosition(Vector2(300, 50));
    EXPECT_FLOAT_EQ(marker->getDeep(), 3053.0f);
    EXPECT_EQ(marker->getMarker()->getTextureName(0), u"Game/Interface/Waypoint/marker.png");
}

TEST_F(WaypointManagerTest, OnlyObjectOrdersAreAnnouncedOnceQueued)
{
    WaypointListener listener;
    waypoints->getWaypointEvent().add(new MethodDelegate2<WaypointListener, void, iGMActor*, iGMTerrainObject*>(
        &listener, &WaypointListener::onWaypoint));
    auto* tools = place<Target>(OBJECT_KIND_TOOLS, OBJECT_TYPE_TOOLS);
    // A ground order is queued without an announcement. It still counts, which is why the order on
    // the tools sees a length of 2.
    waypoints->addWaypoint(helper, Vector2(10, 10));
    EXPECT_TRUE(listener.seen.empty());
    waypoints->addWaypoint(helper, tools);
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].worker, helper);
    EXPECT_EQ(listener.seen[0].target, tools);
    EXPECT_EQ(listener.seen[0].queued, 2u);
}

TEST_F(WaypointManagerTest, AnAnimalWaitsWhileAnOrderOnItStands)
{
    auto* goat = place<Goat>();
    waypoints->addWaypoint(farmer, goat);
    EXPECT_EQ(goat->getState(), iGMAnimal::STATE_HELD);
    // Dropping the last order on the goat must release it, or it would stay held with nobody
    // coming.
    waypoints->clearWaypoints(farmer);
    EXPECT_EQ(goat->getState(), iGMAnimal::STATE_IDLE);

    // Removed with the animal, the order leaves the queue and the animal is
    // not touched while it goes.
    waypoints->addWaypoint(farmer, goat);
    objects->removeObject(goat, true);
    EXPECT_EQ(waypoints->countWaypoints(farmer), 0u);
}

TEST_F(WaypointManagerTest, TheFarmersRoomAfterHisOrders)
{
    auto* goat1 = place<Goat>();
    auto* goat2 = place<Goat>();
    auto* buckets = place<Target>(OBJECT_KIND_BUCKETS, OBJECT_TYPE_BUCKETS);
    auto* coops = place<Target>(OBJECT_KIND_COOPS, OBJECT_TYPE_COOPS);
    auto* well = place<Target>(OBJECT_KIND_WELL, OBJECT_TYPE_WELL);
    auto* chicken = place<Target>(OBJECT_KIND_ANIMAL, OBJECT_TYPE_ANIMAL_CHICKEN);
    auto* bag = place<SoilBag>(3);

    // Milk: an empty bucket holds 2; two goats fill it.
    farmer->hands->addItem(ITEM_BUCKET);
    EXPECT_TRUE(waypoints->characterCanMilk());
    waypoints->addWaypoint(farmer, goat1);
    EXPECT_TRUE(waypoints->characterCanMilk());
    waypoints->addWaypoint(farmer, goat2);
    EXPECT_FALSE(waypoints->characterCanMilk());
    // A fresh bucket from the pile holds 1, or 4 with the upgrade.
    waypoints->clearWaypoints(farmer);
    // With neither a bucket in the hands nor an order to fetch one, there is nothing to milk into.
    farmer->hands->clear();
    EXPECT_FALSE(waypoints->characterCanMilk());
    waypoints->addWaypoint(farmer, buckets);
    waypoints->addWaypoint(farmer, goat1);
    EXPECT_FALSE(waypoints->characterCanMilk());
    {
        // The upgrade lasts as long as this scope. With it the one queued goat uses 1 of 4 places
        // instead of 1 of 1, and the checks after the block run without it again.
        cGMUpgradeManager upgrades;
        upgrades.buyUpgrade(UPGRADE_BUCKET);
        EXPECT_TRUE(waypoints->characterCanMilk());
        // Going to the well after the bucket drops it for water.
        waypoints->addWaypoint(farmer, well);
        EXPECT_FALSE(waypoints->characterCanMilk());
    }

    // Chickens: a coop from the pile holds 2.
    waypoints->clearWaypoints(farmer);
    EXPECT_FALSE(waypoints->characterCanTakeChicken());
    // The hands are empty, so the coop exists just as a queued order, and the answer has to come
    // from playing the orders through in turn. The same chicken ordered twice counts as two and
    // fills the coop.
    waypoints->addWaypoint(farmer, coops);
    waypoints->addWaypoint(farmer, chicken);
    EXPECT_TRUE(waypoints->characterCanTakeChicken());
    waypoints->addWaypoint(farmer, chicken);
    EXPECT_FALSE(waypoints->characterCanTakeChicken());

    // Soil: one in the hands, one bed to dig; a bag of 3 after it.
    waypoints->clearWaypoints(farmer);
    farmer->hands->addItem(ITEM_SOIL);
    EXPECT_TRUE(waypoints->characterCanCreateSoil());
    // A ground order stands for digging a bed and uses up the one soil in the hands, 1 - 1 = 0.
    // The bag queued after it brings 3 portions, and the buckets queued last take the soil's place
    // in the hands.
    waypoints->addWaypoint(farmer, Vector2(300, 300));
    EXPECT_FALSE(waypoints->characterCanCreateSoil());
    waypoints->addWaypoint(farmer, bag);
    EXPECT_TRUE(waypoints->characterCanCreateSoil());
    waypoints->addWaypoint(farmer, buckets);
    EXPECT_FALSE(waypoints->characterCanCreateSoil());

    // The helper's orders do not count for the farmer.
    waypoints->clearWaypoints(farmer);
    // The farmer again has one soil and no orders. If the helper's ground order were charged to
    // him, the answer would be false.
    waypoints->addWaypoint(helper, Vector2(10, 10));
    EXPECT_TRUE(waypoints->characterCanCreateSoil());
}

TEST_F(WaypointManagerTest, ASecondManagerIsRefused)
{
    // The fixture's manager is already running, so constructing another must raise this message
    // instead of replacing the one in use.
    EXPECT_EQ(Fixtures::raisedMessage([] { cGMWaypointManager second; }), "Object already exists.");
}
