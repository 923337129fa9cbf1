// The job planner on the first farm: the real farmer, helper, beds and
// crops, with small stand-ins for factories, feeders, trays, animals, piles
// and houses. Each test builds the few objects its search looks at, runs one
// tick of the helper's planner and reads the orders it queued.

#include "shell/ByteStream.h"
#include "progression/SkillManager.h"
#include "support/FakeAnimal.h"
#include "support/FakeFactory.h"
#include "support/FakeSlave.h"
#include "support/FakeSource.h"
#include "support/InstalledHost.h"
#include "ui/Picture.h"
#include "ui/TmpPanel.h"
#include "workers/AI.h"
#include "workers/WorkTargets.h"

#include "FieldStage.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Workers;

namespace
{
// Checks which jobs the helper's planner chooses by placing a few objects, setting the demand and
// comparing the queued orders with an expected list. AIStage puts a farmer and a helper on the
// field and lets the helper do everything, so a test adds just what its search needs. tick() plans
// once and returns the targets in queue order; the orders are not carried out, so hands and
// objects stay as the test left them. Cells reserved for digging and planting are static state
// shared by the planners and are cleared around each test. A few tests run the helper's own frames
// instead, to see its bubble or to see it stop.
class CutHouse : public World::TestObject, public iGMQueueHouse
{
public:
    CutHouse() : TestObject(OBJECT_KIND_CUT_HOUSE) { setClid(OBJECT_TYPE_CUT_HOUSE); }
    bool hasQueueRoom() const override { return true; }
    bool canPutAnimal(iGMTerrainObject*) override { return true; }
};

// A bag that is nothing but a counter of portions. takeItem() doesn't check the count, so
// hasItem() has to be asked first.
class Bag : public iGMItemSource, public iGMSeedBag
{
public:
    Bag(int32_t item, int32_t portions) : iGMItemSource(nullptr), portions(portions)
    {
        m_item_type = item;
        // Bags of seeds get the soil bag's type as well; what tells them apart is the item in
        // m_item_type.
        setClid(OBJECT_TYPE_BAG_SOIL);
        show();
        enable();
        activate();
    }
    int32_t getKind() const override { return OBJECT_KIND_BAG; }
    bool hasItem() override { return portions > 0; }
    void takeItem() override { --portions; }
    void returnPortion() override { ++portions; }
    int32_t getPortions() const override { return portions; }
    int32_t portions;
};
} // namespace

class AIStage : public FieldStage
{
protected:
    void SetUp() override
    {
        FieldStage::SetUp();
        // The reserved cells are static, so those of an earlier test would otherwise be planned
        // here.
        cGMAI::clearShared();
        farmer = makeFarmer(centre());
        ASSERT_NE(farmer, nullptr);
        helper = add<cGMHelper>(OBJECT_TYPE_HELPER, freeNear(centre() + Vector2(-120.0f, 0.0f)));
        ASSERT_NE(helper, nullptr);
        for (bool& flag : all.flags)
            flag = true;
        // The planner is given the address of the set, which is why it is a fixture member and not
        // a local of this method.
        ai().setPermissions(&all);
    }
    void TearDown() override
    {
        cGMAI::clearShared();
        FieldStage::TearDown();
    }

    cGMAI& ai() { return helper->getAI(); }
    cGMCharacterHands& hands() { return helper->getHands(); }

    // A stand-in put on the field (the object manager deletes it).
    template <class T>
    T* field(T* object, int32_t type = OBJECT_TYPE_NONE)
    {
        // Without a type the object keeps the one from its constructor, as Bag and CutHouse need.
        if (type != OBJECT_TYPE_NONE)
            object->setClid(type);
        object->setPosition(centre());
        manager->addObject(object);
        return object;
    }
    // A factory of the product with feeders for the inputs (item kind,
    // capacity), on the field.
    Fixtures::FakeFactory* addFactory(int32_t product, const std::vector<std::pair<int32_t, uint32_t>>& inputs)
    {
        // The type is the ice factory's whatever the product; the product passed to the
        // constructor is what matters to the chains.
        return field(new Fixtures::FakeFactory(product, inputs), OBJECT_TYPE_FACTORY_ICE);
    }
    iGMTerrainObject* pile(int32_t kind, int32_t type)
    {
        // A storehouse is a plain object, while the other piles are sources that items can be
        // taken from. The difference counts: a crate pile that is no source is ignored by the
        // planner, as a later test shows.
        if (kind == OBJECT_KIND_STOREHOUSE)
            return field(new World::TestObject(kind), type);
        return field(new Fixtures::FakeSource(kind), type);
    }
    Fixtures::FakeAnimal* animal(int32_t type, bool ready)
    {
        auto* beast = field(new Fixtures::FakeAnimal(), type);
        beast->ready = ready;
        return beast;
    }
    // A bed with a crop in a growth state, in the object manager's lists.
    cGMSoil* crop(const Vector2& offset, int32_t seed, int32_t state)
    {
        cGMSoil* bed = makeBed(freeNear(centre() + offset));
        EXPECT_NE(bed, nullptr);
        EXPECT_TRUE(bed->createPlant(seed));
        // Sets the growth state directly, so no game time has to pass before the crop is ripe or
        // thirsty.
        bed->getPlant()->setState(state);
        manager->addPlant(bed->getPlant());
        return bed;
    }
    // Sets what the goal asks for; a count of 0 withdraws the demand. The tables notice it when
    // they are next rebuilt.
    void need(int32_t item, uint32_t count) { host.needed[item] = count; }

    // The helper's queue: each order's object (null for a point).
    std::vector<iGMTerrainObject*> orders()
    {
        std::vector<iGMTerrainObject*> out;
        // find() rather than [], so that a helper without a queue gives an empty list and no entry
        // is added.
        const auto it = waypoints->getQueues().find(helper);
        if (it != waypoints->getQueues().end())
            for (cGMWaypoint* waypoint : it->second)
                out.push_back(waypoint->getTarget());
        return out;
    }
    std::vector<iGMTerrainObject*> tick()
    {
        // Drops the orders of the previous tick so that the result belongs to this one. Reserved
        // cells, carried items and a pending clearing of the hands do carry over from tick to
        // tick.
        waypoints->clearWaypoints(helper);
        ai().tick();
        return orders();
    }

    cGMCharacter* farmer = nullptr;
    cGMHelper* helper = nullptr;
    sAIPermissions all;
};

using Orders = std::vector<iGMTerrainObject*>;

// ---------------------------------------------------------------- state and tables

TEST_F(AIStage, PermissionFilesAreReadAsOnesAndAMissingFileOrKeyForbids)
{
    putIni(u"Config/Game/AI/test.ini", "[AI]\ncan_harvest=1\ncan_watering=2\ncan_repair=yes\n");
    sAIPermissions set;
    // Switched on beforehand to prove that loading turns off a flag whose key is not in the file.
    set.flags[sAIPermissions::CAN_CUTTING] = true;
    ASSERT_TRUE(set.load(u"Config/Game/AI/test.ini"));
    // Just the exact value 1 permits: can_watering=2 and can_repair=yes both read as forbidden.
    for (int32_t i = 0; i < sAIPermissions::FLAG_COUNT; ++i)
        EXPECT_EQ(set.can(i), i == sAIPermissions::CAN_HARVEST) << toUTF8(sAIPermissions::KEYS[i]);
    EXPECT_FALSE(set.load(u"Config/Game/AI/none.ini"));
    // The flag was on after the first load, so a failed load clears the set and does not leave the
    // old permissions standing.
    EXPECT_FALSE(set.can(sAIPermissions::CAN_HARVEST));
    EXPECT_FALSE(set.load(u""));

    // The shipped sets: the farmer's may do everything, the gardener grows.
    const sAIPermissions* defaults = cGMAI::getDefaultPermissions();
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(defaults->can(sAIPermissions::CAN_REPAIR));
    EXPECT_TRUE(helper->getGardenerPermissions().can(sAIPermissions::CAN_CREATE_PLANTS));
    EXPECT_FALSE(helper->getGardenerPermissions().can(sAIPermissions::CAN_REPAIR));
    EXPECT_TRUE(helper->getRepairerPermissions().can(sAIPermissions::CAN_REPAIR));
}

TEST_F(AIStage, TheDefaultSetIsSharedAndGoesWithTheLastPlanner)
{
    EXPECT_EQ(&farmer->getAI().getPermissions(), cGMAI::getDefaultPermissions());
    // Counted relative to the start, since the characters on the field already have planners of
    // their own.
    const size_t live = cGMAI::countLiveAIs();
    {
        cGMCharacterHands& hands = farmer->getHands();
        // A further planner on the farmer's hands that ends with this block; its end must not take
        // the shared set from the others.
        cGMAI extra(hands, *farmer);
        EXPECT_EQ(cGMAI::countLiveAIs(), live + 1);
        EXPECT_EQ(&extra.getPermissions(), cGMAI::getDefaultPermissions());
    }
    EXPECT_EQ(cGMAI::countLiveAIs(), live);
    EXPECT_NE(cGMAI::getDefaultPermissions(), nullptr) << "the others still use it";
    // A skill's set, then back to the shared one.
    helper->startSkill(HELPER_GARDENER);
    EXPECT_EQ(&ai().getPermissions(), &helper->getGardenerPermissions());
    EXPECT_TRUE(helper->isAIEnabled());
    // Null is the way back to the shared default set.
    ai().setPermissions(nullptr);
    EXPECT_EQ(&ai().getPermissions(), cGMAI::getDefaultPermissions());
}

TEST_F(AIStage, TheLastPlannerFreesTheDefaultSet)
{
    // The characters go with the object manager and take their planners along. The farmer and
    // helper pointers must not be used after this.
    manager.reset();
    waypoints.reset();
    EXPECT_EQ(cGMAI::countLiveAIs(), 0u);
    EXPECT_EQ(cGMAI::getDefaultPermissions(), nullptr);
    // Puts fresh managers back, so that the fixture's members are not null when the test ends.
    manager = std::make_unique<cGMObjectManager>(nullptr);
    waypoints = std::make_unique<cGMWaypointManager>();
}

TEST_F(AIStage, SavedReservationsComeBackAndHostileCountsAreCutToTheBytesLeft)
{
    cGMAI::rememberPlantCell({3, 4}, ITEM_MELON);
    cGMAI::rememberPlantCell({1, 9}, ITEM_TANGERINE);
    cGMAI::rememberSoilCell({2, 2});
    cGMAI::rememberSoilCell({-1, -1});
    sByteStream out;
    cGMAI::saveShared(out);
    // Plant count 4 bytes, two records of 12 (column, row, item), soil count 4, one cell of 8: 40
    // bytes. The cell at -1, -1 takes no room because it is not saved.
    EXPECT_EQ(out.size(), 4u + 2 * 12 + 4 + 8);
    cGMAI::clearShared();
    cGMAI::loadShared(out);
    EXPECT_EQ(cGMAI::getPlantCells(), (std::map<sCellIndex, int32_t>{{{1, 9}, ITEM_TANGERINE}, {{3, 4}, ITEM_MELON}}));
    EXPECT_EQ(cGMAI::getSoilCells(), (std::set<sCellIndex>{{2, 2}}));

    struct Case
    {
        const char* what;
        std::vector<int32_t> words;
        size_t plants;
        size_t soils;
    };
    // Counts are held against the words left. After 0x7FFFFFFF there are three words, enough for
    // one record of 12 bytes, and none remain for a soil count. After 0x40000000 two words make
    // one cell. The record promised by {1, 7} lacks two words and is dropped. A negative plant
    // count leaves both lists empty, although 1, 2, 3 could be read as one soil cell.
    const Case cases[] = {
        {"a huge plant count", {0x7FFFFFFF, 1, 1, 17}, 1, 0},
        {"a negative plant count", {-5, 1, 2, 3}, 0, 0},
        {"a huge soil count", {0, 0x40000000, 5, 6}, 0, 1},
        {"a cut-off record", {1, 7}, 0, 0},
        {"negative cells", {1, -3, 2, 20, 1, -1, -1}, 0, 0},
        {"nothing", {}, 0, 0},
    };
    for (const Case& c : cases) {
        // A leftover reservation, so that the cases expecting no soil cells also prove that
        // loading replaces the old cells and doesn't add to them.
        cGMAI::rememberSoilCell({8, 8});
        sByteStream in;
        for (int32_t word : c.words)
            in.writeValue(word);
        cGMAI::loadShared(in);
        EXPECT_EQ(cGMAI::getPlantCells().size(), c.plants) << c.what;
        EXPECT_EQ(cGMAI::getSoilCells().size(), c.soils) << c.what;
        // However large the count claimed, reading must not run past the end of the stream.
        EXPECT_LE(in.position, in.size()) << c.what;
    }
}

TEST_F(AIStage, TheHelperGivesWayToTheFarmerButNotAtTheStorehouseOrThePiles)
{
    cGMSoil* bed = makeBed(freeNear(centre() + Vector2(150.0f, 60.0f)));
    auto* storehouse = pile(OBJECT_KIND_STOREHOUSE, OBJECT_TYPE_STOREHOUSE);
    auto* crates = pile(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    for (iGMTerrainObject* shared : {storehouse, crates}) {
        waypoints->addWaypoint(helper, shared);
        waypoints->addWaypoint(helper, bed);
        waypoints->addWaypoint(farmer, shared);
        // The farmer heads for the same place, yet both of the helper's orders stay.
        EXPECT_EQ(waypoints->countWaypoints(helper), 2u) << "a shared place";
        waypoints->clearWaypoints(helper);
        waypoints->clearWaypoints(farmer);
    }
    waypoints->addWaypoint(helper, crates);
    waypoints->addWaypoint(helper, bed);
    waypoints->addWaypoint(farmer, bed);
    // One shared target is enough to cancel the helper's whole queue, including the order for the
    // crates that the farmer did not want.
    EXPECT_EQ(waypoints->countWaypoints(helper), 0u);
    EXPECT_EQ(waypoints->countWaypoints(farmer), 1u);
    EXPECT_TRUE(helper->isIdle());

    // The farmer's own planner never gives way to himself.
    waypoints->addWaypoint(farmer, crates);
    EXPECT_EQ(waypoints->countWaypoints(farmer), 2u);
}

TEST_F(AIStage, DemandMovesAKindBetweenTheTablesAndChainsFollowFactories)
{
    // A bucket pile and a ready goat, so that milk can be had and gets a row in one of the tables.
    pile(OBJECT_KIND_BUCKETS, OBJECT_TYPE_BUCKETS);
    animal(OBJECT_TYPE_ANIMAL_GOAT, true);
    need(ITEM_MILK, 3);
    ai().rebuildTables();
    EXPECT_EQ(ai().getGoalTable().count(ITEM_MILK), 1u);
    EXPECT_EQ(ai().getGoalTable().at(ITEM_MILK).need, 3);
    need(ITEM_MILK, 0);
    ai().rebuildTables();
    EXPECT_EQ(ai().getGoalTable().count(ITEM_MILK), 0u);
    // Without demand the kind moves to the other table and is not dropped, so the chain queries
    // can still look at it.
    ASSERT_EQ(ai().getOtherTable().count(ITEM_MILK), 1u);
    EXPECT_FALSE(ai().isWantedByChain(ITEM_MILK));

    // Milk -> fruit milk (39) -> ice cream (37), the goal wants ice cream.
    auto* shake = addFactory(ITEM_FRUIT_MILK, {{ITEM_MILK, 4}});
    auto* cream = addFactory(ITEM_FRUIT_ICECREAM, {{ITEM_FRUIT_MILK, 3}});
    shake->tray->count = 1;
    need(ITEM_FRUIT_ICECREAM, 2);
    ai().rebuildTables();
    EXPECT_TRUE(ai().isWantedByChain(ITEM_FRUIT_MILK));
    EXPECT_TRUE(ai().isWantedByChain(ITEM_MILK)) << "through the second factory";
    // The room in the milk feeder, empty with a capacity of 4; the 2 for ice cream below is the
    // goal's own need.
    EXPECT_EQ(ai().countChainNeed(ITEM_MILK), 4);
    EXPECT_EQ(ai().countChainNeed(ITEM_FRUIT_ICECREAM), 2);
    // A full feeder takes nothing: the chain breaks there.
    cream->feeders[ITEM_FRUIT_MILK]->count = 3;
    ai().rebuildTables();
    // The milk feeder still has room for 4, but its product no longer leads to the goal, so milk
    // isn't wanted either.
    EXPECT_FALSE(ai().isWantedByChain(ITEM_MILK));
}

TEST_F(AIStage, FactoriesFeedingEachOtherInACircleEndTheChainQueries)
{
    // Juice is made from jam and jam from juice. Neither is a goal, so a query that just followed
    // the factories would go round without end.
    auto* juice = addFactory(ITEM_JUICE_CARAMBOLA, {{ITEM_JAM_TANGERINE, 5}});
    auto* jam = addFactory(ITEM_JAM_TANGERINE, {{ITEM_JUICE_CARAMBOLA, 5}});
    juice->tray->count = 1;
    jam->tray->count = 1;
    ai().rebuildTables();
    ASSERT_EQ(ai().getOtherTable().count(ITEM_JUICE_CARAMBOLA), 1u);
    EXPECT_FALSE(ai().isWantedByChain(ITEM_JUICE_CARAMBOLA));
    EXPECT_EQ(ai().countChainNeed(ITEM_JAM_TANGERINE), 0);
    // A way out of the circle is still found.
    auto* roast = addFactory(ITEM_ROASTED_COFFEE, {{ITEM_JAM_TANGERINE, 6}});
    (void)roast;
    need(ITEM_ROASTED_COFFEE, 1);
    ai().rebuildTables();
    // Juice goes into jam and jam into the roasted coffee that the goal now asks for.
    EXPECT_TRUE(ai().isWantedByChain(ITEM_JUICE_CARAMBOLA));
    // Juice's room (5) and the roaster's (6): the sum stops once above 9.
    EXPECT_EQ(ai().countChainNeed(ITEM_JAM_TANGERINE), 11);
}

// ---------------------------------------------------------------- searches

TEST_F(AIStage, AnUnusableLoadIsDroppedAtTheSecondIdleTick)
{
    // No factory takes wood here and no goal asks for it, so the planner finds no use for it. The
    // first tick just marks the hands for clearing, the second one empties them.
    give(hands(), ITEM_WOOD, 2);
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(ai().isClearPending());
    EXPECT_EQ(hands().countItems(ITEM_WOOD), 2u);
    EXPECT_NE(logText().find("clear hands on next"), std::string::npos);
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(hands().getItems().empty());
    EXPECT_FALSE(ai().isClearPending());
    EXPECT_TRUE(ai().hasNoJob());

    // A goal item goes to the storehouse instead.
    auto* storehouse = pile(OBJECT_KIND_STOREHOUSE, OBJECT_TYPE_STOREHOUSE);
    // The bucket is given first and becomes the container in the hands; the milk is added after
    // it.
    give(hands(), ITEM_BUCKET, 1);
    hands().addItem(ITEM_MILK);
    need(ITEM_MILK, 1);
    EXPECT_EQ(tick(), Orders{storehouse});
}

TEST_F(AIStage, SeedsWithoutReservedCellsGoAtOnceAndOtherwiseFetchTheRightBag)
{
    give(hands(), ITEM_TANGERINE_SEED, 2);
    tick();
    // Seeds are gone after a single tick, unlike the wood above, which had to wait for a second.
    EXPECT_TRUE(hands().getItems().empty());
    EXPECT_FALSE(ai().isClearPending()) << "no log round for seeds";

    // Cells wait for melons only: the melon bag, then the empty beds.
    cGMSoil* first = makeBed(freeNear(centre() + Vector2(200.0f, 100.0f)));
    cGMSoil* second = makeBed(freeNear(centre() + Vector2(-200.0f, 150.0f)));
    auto cellOf = [](cGMSoil* bed) {
        sCellIndex cell;
        cGMSoil::soilCellAt(bed->getControlPos(), cell.column, cell.row);
        return cell;
    };
    // Both cells already have an empty bed, so planting needs no digging first.
    cGMAI::rememberPlantCell(cellOf(first), ITEM_MELON);
    cGMAI::rememberPlantCell(cellOf(second), ITEM_MELON);
    auto* bag = field(new Bag(ITEM_MELON_SEED, 5));
    // Tangerine seeds again, although both cells wait for melons: the held seeds are of no use and
    // the melon bag has to be visited.
    give(hands(), ITEM_TANGERINE_SEED, 2);
    const Orders planned = tick();
    ASSERT_EQ(planned.size(), 4u);
    EXPECT_EQ(planned[0], bag);
    EXPECT_EQ(planned[1], bag);
    // Compared as a set because the order of the two beds is not part of the rule. The two visits
    // to the bag match the two cells.
    EXPECT_EQ((std::set<iGMTerrainObject*>{planned[2], planned[3]}), (std::set<iGMTerrainObject*>{first, second}));
}

TEST_F(AIStage, OnlyTheFirstThirstyPlantFreeOfTheFarmerIsWatered)
{
    cGMSoil* a = crop(Vector2(160.0f, 90.0f), ITEM_TANGERINE_SEED, cGMPlant::NEED_WATER);
    cGMSoil* b = crop(Vector2(-160.0f, 150.0f), ITEM_TANGERINE_SEED, cGMPlant::NEED_WATER);
    auto* buckets = pile(OBJECT_KIND_BUCKETS, OBJECT_TYPE_BUCKETS);
    auto* well = pile(OBJECT_KIND_WELL, OBJECT_TYPE_WELL);
    // Bucket, water, plant. b is just as thirsty but gets no order in this tick.
    EXPECT_EQ(tick(), (Orders{buckets, well, a}));
    // This order survives the next tick(), which clears the helper's queue and leaves the farmer's
    // alone.
    waypoints->addWaypoint(farmer, a);
    EXPECT_EQ(tick(), (Orders{buckets, well, b}));
    // No water to be had for it: neither plant this tick.
    give(hands(), ITEM_BANANA, 1);
    ASSERT_EQ(hands().countItems(ITEM_BANANA), 1u);
    for (const iGMTerrainObject* order : tick())
        EXPECT_TRUE(order != a && order != b);
}

TEST_F(AIStage, AHarvestStartsWithACrateUnlessTheHandsHoldOne)
{
    pile(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    auto* crates = manager->getObject(OBJECT_TYPE_CRATES, 1);
    cGMSoil* bed = crop(Vector2(150.0f, 80.0f), ITEM_TANGERINE_SEED, cGMPlant::RIPE);
    need(ITEM_TANGERINE, 2);
    EXPECT_EQ(tick(), (Orders{crates, bed}));
    give(hands(), ITEM_CRATE, 1);
    // With a crate held this tick orders nothing, neither the pile nor the ripe bed. The held
    // bucket in a later test does lead to orders.
    EXPECT_TRUE(tick().empty());
}

TEST_F(AIStage, WoodIsFetchedTwiceBeforeTheWoodFeeder)
{
    auto* wood = pile(OBJECT_KIND_WOOD, OBJECT_TYPE_WOOD);
    auto* kiln = addFactory(ITEM_ROASTED_COFFEE, {{ITEM_WOOD, 4}});
    // No goal is set: an empty feeder with room for 4 is reason enough to fetch wood. The two
    // trips to the pile come before the one delivery.
    EXPECT_EQ(tick(), (Orders{wood, wood, kiln->feeders[ITEM_WOOD]}));
}

TEST_F(AIStage, AForageFeederWithoutItsAnimalIsSkippedAndASleepingAnimalWoken)
{
    auto* crates = pile(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    // Gets a forage feeder but no animal, so its feeder must not turn up among the orders.
    auto* lonely = addFactory(ITEM_ICE, {{ITEM_NONE, 2}});
    auto* mill = addFactory(ITEM_FLAKE_COCONUT, {{ITEM_NONE, 2}});
    Fixtures::FakeFeeder* forage = mill->feeders[ITEM_NONE];
    auto* donkey = new Fixtures::FakeSlave(mill);
    forage->slave = donkey;
    donkey->ready = true;
    // Asleep at first, to show that planning the delivery is what wakes it.
    donkey->setState(iGMSlave::STATE_SLEEP);
    cGMSoil* bed = crop(Vector2(150.0f, 80.0f), ITEM_BANANA_SEED, cGMPlant::RIPE);
    const Orders planned = tick();
    // The ripe bananas are harvested as forage with no goal asking for them, and the crop goes to
    // the mill's feeder.
    EXPECT_EQ(planned, (Orders{crates, bed, forage}));
    EXPECT_FALSE(donkey->isSleeping());
    (void)lonely;
}

// The soil plan from a bag reports failure: the searches after it go on in
// the same tick, and when none of them finds a job the helper has none,
// digging or not.
TEST_F(AIStage, ASoilPlanFromABagLeavesRoomForLaterSearchesAndIsNoJobAlone)
{
    auto* soil = field(new Bag(ITEM_SOIL, 4));
    cGMAI::rememberSoilCell({2, 3});
    cGMAI::rememberSoilCell({4, 5});
    auto* crates = pile(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    cGMSoil* bed = crop(Vector2(150.0f, 80.0f), ITEM_TANGERINE_SEED, cGMPlant::RIPE);
    need(ITEM_TANGERINE, 1);
    // One visit to the bag for each of the two cells, then two nulls for the points to dig at. The
    // harvest is appended behind them in the same tick.
    EXPECT_EQ(tick(), (Orders{soil, soil, nullptr, nullptr, crates, bed}));
    EXPECT_TRUE(cGMAI::getSoilCells().empty()) << "the planned cells are no longer reserved";
    EXPECT_FALSE(ai().hasNoJob());

    // Nothing after the soil plan: its orders wait, and no search found a job.
    cGMAI::rememberSoilCell({6, 7});
    need(ITEM_TANGERINE, 0);
    // One cell is left, so one portion of soil and one point.
    EXPECT_EQ(tick(), (Orders{soil, nullptr}));
    EXPECT_TRUE(ai().hasNoJob());
    // The cell gave up its reservation when it was planned, so clearing the orders doesn't bring
    // the digging back.
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(ai().hasNoJob());
}

// A dead bed's cell waits for a new bed and a tangerine, and the farm has
// soil but no tangerine seed: the gardener digs, and shows the seed bag it
// misses all the while it walks to dig.
TEST_F(AIStage, TheMissingSeedBagShowsWhileTheHelperDigsForAReplantCell)
{
    cSkillManager skills;
    // Declared after skills, so it is destroyed first and the installed host doesn't outlive the
    // object it points to.
    const InstalledHost<iGMProgressSkills> skillHost(&skills);
    skills.activeHelperSkill = HELPER_GARDENER;
    // Starting the skill replaces the fixture's full permissions with the gardener's, hence the
    // check that these allow digging.
    helper->startSkill(HELPER_GARDENER);
    ASSERT_TRUE(ai().getPermissions().can(sAIPermissions::CAN_CREATE_SOILS));
    auto* soil = field(new Bag(ITEM_SOIL, 4));
    const Vector2 open = freeNear(centre() + Vector2(-260.0f, 140.0f));
    // A cell that can't be dug would be given up by the planner and the test would lose its
    // digging job.
    ASSERT_TRUE(cGMObjectManager::canDigAt(open));
    sCellIndex cell;
    cGMSoil::soilCellAt(open, cell.column, cell.row);
    // The same cell is reserved twice: once to be dug, once to be planted with a tangerine
    // afterwards.
    cGMAI::rememberSoilCell(cell);
    cGMAI::rememberPlantCell(cell, ITEM_TANGERINE);

    const WString seedIcon = helper->getNeedBagIcon(ITEM_TANGERINE_SEED);
    // An empty name could match a picture without a texture, and the check for the icon would
    // prove nothing.
    ASSERT_FALSE(seedIcon.empty());
    // The bubble's icon among its pictures (its own backdrop is another).
    const auto showsIcon = [&](const WString& icon) {
        for (cComponent* child : helper->getNeedBagPanel()->getOwned())
            if (const auto* picture = dynamic_cast<const UI::cPicture*>(child); picture && picture->getTextureName(0) == icon)
                return true;
        return false;
    };

    ASSERT_TRUE(helper->isIdle());
    time->tickGame = 0.05f;
    helper->process();
    EXPECT_EQ(orders(), (Orders{soil, nullptr})) << "the bed is dug";
    // Orders are queued and yet there is no job, because the soil plan from a bag counts as a
    // failed search. That is what lets the bubble show during the walk.
    EXPECT_TRUE(ai().hasNoJob());
    // The bubble follows the planner's finding from the next frame on.
    int busyFrames = 0;
    // Ends early once the helper is idle, since the bubble is checked just for the time it is
    // busy.
    for (int i = 0; i < 20; ++i, ++busyFrames) {
        helper->process();
        if (helper->isIdle())
            break;
        EXPECT_TRUE(helper->getNeedBagPanel()->isVisible()) << "frame " << i;
        EXPECT_TRUE(showsIcon(seedIcon)) << "frame " << i;
    }
    // Without this the loop could break in its first round and the test would pass with no frame
    // checked.
    EXPECT_GT(busyFrames, 0) << "the helper is on its way";
}

// A reserved cell on which a bed can no longer be dug (something stands on
// it) is given up; soil held for nothing but such cells is dropped, and a
// helper whose skill ended then stops.
TEST_F(AIStage, SoilForACellThatNoLongerTakesABedIsDroppedAndTheHelperStops)
{
    cSkillManager skills;
    const InstalledHost<iGMProgressSkills> skillHost(&skills);
    skills.activeHelperSkill = HELPER_GARDENER;
    helper->startSkill(HELPER_GARDENER);
    // Back to the full set, because starting the skill has just installed the gardener's.
    ai().setPermissions(&all);
    const auto cellAt = [](const Vector2& point) {
        sCellIndex cell;
        cGMSoil::soilCellAt(point, cell.column, cell.row);
        return cell;
    };
    cGMSoil* taken = makeBed(freeNear(centre() + Vector2(220.0f, 120.0f)));
    ASSERT_NE(taken, nullptr);
    // The bed that already stands here is what makes the cell unusable for digging.
    const sCellIndex blocked = cellAt(taken->getControlPos());
    const Vector2 open = freeNear(centre() + Vector2(-260.0f, 140.0f));
    ASSERT_TRUE(cGMObjectManager::canDigAt(open));
    const sCellIndex free = cellAt(open);
    cGMAI::rememberSoilCell(blocked);
    cGMAI::rememberSoilCell(free);

    // Two soil: only the open cell is ordered; the blocked one is released.
    give(hands(), ITEM_SOIL, 2);
    // The soil is already in the hands, so the one order is the point to dig, with no trip to a
    // bag first.
    EXPECT_EQ(tick(), Orders{nullptr});
    // The open cell stays reserved when the soil is in hand, unlike the plan from a bag, which
    // releases its cells at once.
    ASSERT_EQ(cGMAI::getSoilCells().size(), 1u);
    EXPECT_EQ(cGMAI::getSoilCells().begin()->column, free.column);
    EXPECT_EQ(cGMAI::getSoilCells().begin()->row, free.row);

    // Only blocked cells left: nothing is ordered and the soil goes.
    cGMAI::releaseSoilCell(free);
    cGMAI::rememberSoilCell(blocked);
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(cGMAI::getSoilCells().empty());
    EXPECT_TRUE(hands().getItems().empty());

    // The skill ends while the helper holds such soil: it does not re-plan
    // the cell for ever but drops the soil and stops.
    cGMAI::rememberSoilCell(blocked);
    give(hands(), ITEM_SOIL, 1);
    skills.activeHelperSkill = HELPER_NONE;
    // Runs frames and not tick(), because it is the running helper that has to notice the ended
    // skill and switch its planner off.
    EXPECT_TRUE(frameUntil(0.05f, 200, [&] { return !helper->isAIEnabled(); }));
    EXPECT_TRUE(hands().getItems().empty());
    EXPECT_TRUE(cGMAI::getSoilCells().empty());
}

// An empty bucket in the hands is the bucket milking and the well need: the
// helper goes with it instead of standing idle.
TEST_F(AIStage, AnEmptyBucketInTheHandsIsUsedForMilkAndWater)
{
    pile(OBJECT_KIND_BUCKETS, OBJECT_TYPE_BUCKETS);
    auto* well = pile(OBJECT_KIND_WELL, OBJECT_TYPE_WELL);
    auto* goat = animal(OBJECT_TYPE_ANIMAL_GOAT, true);
    need(ITEM_MILK, 1);
    give(hands(), ITEM_BUCKET, 1);
    ASSERT_EQ(hands().getContainer(), cGMCharacterHands::CONTAINER_BUCKET);
    // An empty bucket is the container and not an item, so a check of the items alone would take
    // these hands for empty.
    ASSERT_TRUE(hands().getItems().empty());
    // The bucket pile is on the field but not in the orders, as the bucket is already there.
    EXPECT_EQ(tick(), Orders{goat});
    EXPECT_FALSE(ai().hasNoJob());

    need(ITEM_MILK, 0);
    cGMSoil* bed = crop(Vector2(150.0f, 80.0f), ITEM_TANGERINE_SEED, cGMPlant::NEED_WATER);
    // Planning has not used the bucket up, so it serves for water too. With no demand for milk the
    // goat is left out.
    EXPECT_EQ(tick(), (Orders{well, bed}));
}

TEST_F(AIStage, EachChickenTakenIsAPoultOwedUntilAHenHouseHasRoom)
{
    auto* coops = pile(OBJECT_KIND_COOPS, OBJECT_TYPE_COOPS);
    // Not ready, and still taken: the demand for chicken does not wait for the animal's product.
    auto* hen = animal(OBJECT_TYPE_ANIMAL_CHICKEN, false);
    auto* other = animal(OBJECT_TYPE_ANIMAL_CHICKEN, false);
    need(ITEM_CHICKEN, 2);
    EXPECT_EQ(tick(), (Orders{coops, hen, other}));
    // One poult owed for each of the two hens, counted when the orders are planned.
    EXPECT_EQ(ai().getPoultsToBuy(), 2);
    // With the farmer on both hens the next tick has no chicken left to take, so the number owed
    // can't grow from that side.
    waypoints->addWaypoint(farmer, hen);
    waypoints->addWaypoint(farmer, other);
    tick();
    EXPECT_EQ(ai().getPoultsToBuy(), 2) << "no hen house with room: nothing bought";
}

TEST_F(AIStage, AfterACutHouseTripTheNextWaitsForTwoIdleSeconds)
{
    auto* house = field(new CutHouse());
    auto* sheep = animal(OBJECT_TYPE_ANIMAL_SHEEP, true);
    need(ITEM_WOOL, 1);
    EXPECT_EQ(tick(), (Orders{sheep, house}));
    // The sheep is still ready and the wool still needed; it is the delay that holds the second
    // trip back.
    EXPECT_TRUE(tick().empty());
    EXPECT_FLOAT_EQ(ai().getCuttingDelay(), cGMAI::DELAY_LENGTH);
    ai().countDown(1.0f);
    // Asking too early must not restart the delay, or the one further second below would not be
    // enough.
    EXPECT_TRUE(tick().empty());
    ai().countDown(1.0f);
    EXPECT_EQ(tick(), (Orders{sheep, house}));
}

TEST_F(AIStage, AGoatIsMilkedOnlyForTheGoalOrAFactoryChain)
{
    auto* buckets = pile(OBJECT_KIND_BUCKETS, OBJECT_TYPE_BUCKETS);
    auto* goat = animal(OBJECT_TYPE_ANIMAL_GOAT, true);
    // A ready goat and buckets at hand are no reason to milk by themselves.
    EXPECT_TRUE(tick().empty());
    auto* shake = addFactory(ITEM_FRUIT_MILK, {{ITEM_MILK, 4}});
    shake->tray->count = 0;
    // The demand is for fruit milk; milk is wanted just because the factory's feeder has room for
    // it.
    need(ITEM_FRUIT_MILK, 1);
    EXPECT_EQ(tick(), (Orders{buckets, goat}));
    need(ITEM_FRUIT_MILK, 0);
    need(ITEM_MILK, 1);
    EXPECT_EQ(tick(), (Orders{buckets, goat}));
}

TEST_F(AIStage, AnObjectThatGivesNothingIsNoPile)
{
    // Has the kind and type of a crate pile but is no item source, so the ripe crop has no crate
    // to go into and the goal table stays empty.
    field(new World::TestObject(OBJECT_KIND_CRATES), OBJECT_TYPE_CRATES);
    crop(Vector2(150.0f, 80.0f), ITEM_TANGERINE_SEED, cGMPlant::RIPE);
    need(ITEM_TANGERINE, 1);
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(ai().getGoalTable().empty());
}

TEST_F(AIStage, ABrokenFactoryIsRepairedWithTools)
{
    auto* tools = pile(OBJECT_KIND_TOOLS, OBJECT_TYPE_TOOLS);
    // No inputs, so there is no feeder to fill and the repair is the only job the factory can
    // offer.
    auto* factory = addFactory(ITEM_ICE, {});
    EXPECT_TRUE(tick().empty());
    factory->broken = true;
    EXPECT_EQ(tick(), (Orders{tools, factory}));
    waypoints->addWaypoint(farmer, factory);
    EXPECT_TRUE(tick().empty()) << "the farmer is on it";
}

TEST_F(AIStage, AnIdleHelperShowsTheBagItMissesAndSkillsPickTheirPermissions)
{
    cSkillManager skills;
    const InstalledHost<iGMProgressSkills> skillHost(&skills);
    skills.activeHelperSkill = HELPER_HERDER;
    helper->startSkill(HELPER_HERDER);
    EXPECT_EQ(&ai().getPermissions(), &helper->getHarvesterPermissions());
    EXPECT_TRUE(helper->isAIEnabled());
    // No bag of melon seed is on the field, so the planner finds no job and has a missing bag to
    // report.
    cGMAI::rememberPlantCell({5, 5}, ITEM_MELON);
    ai().tick();
    ASSERT_TRUE(ai().hasNoJob());
    time->tickGame = 0.05f;
    // The bubble is updated by the helper's own frame, not by the planner's tick.
    helper->process();
    EXPECT_TRUE(helper->getNeedBagPanel()->isVisible());

    // Work waiting for the hire hint: thirsty plants count one each.
    crop(Vector2(150.0f, 80.0f), ITEM_TANGERINE_SEED, cGMPlant::NEED_WATER);
    crop(Vector2(-150.0f, 80.0f), ITEM_TANGERINE_SEED, cGMPlant::NEED_WATER);
    EXPECT_EQ(helper->countWaitingWork(), 2u);
    cGMAI::rememberSoilCell({1, 1});
    EXPECT_EQ(helper->countWaitingWork(), 3u) << "cells to dig and to replant add one";
}
