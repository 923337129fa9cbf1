// Carried items: what the hands may take next, containers and capacities,
// seed bags given back, the picture by contents and facing, the tablet's
// list, swapping with a storage, the bucket upgrade, and records from saves,
// also damaged ones.

#include "shell/ByteStream.h"
#include "workers/CharacterHands.h"
#include "workers/ItemsDisplay.h"
#include "world/ObjectFixtures.h"
#include "world/UpgradeManager.h"
#include "world/FieldQueries.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
// Checks carried items by pushing item kinds through cGMCharacterHands and reading back its
// container, items, picture and capacities. The hands report to a display stub that keeps just the
// last background and list, while a seed bag stub counts the portions handed back. The fixture
// supplies a config with small capacities, so that a container fills after a few calls. The tests
// then build up state with addItem, where the order of calls matters, because an item can replace
// what is already held. Later tests cover swapping between two hands objects, the upgrade, and
// loading from a byte stream.
class Tablet : public iGMItemsDisplay
{
public:
    void setBackground(eBackground b) override { background = b; }
    void showItems(const std::vector<int32_t>& list) override { items = list; }
    // Starts as the common background, so a test that later finds crates, basket or bag here knows
    // the hands set it.
    eBackground background = BACK_COMMON;
    std::vector<int32_t> items;
};

// Stands in for a bag as both a world object and a seed bag, since the hands take it through
// addBag and forgetObject. Its portion count is fixed at 0, so tests judge by the returned counter
// alone.
class SeedBag : public World::TestObject, public iGMSeedBag
{
public:
    SeedBag() : World::TestObject(OBJECT_KIND_BAG) {}
    void returnPortion() override { ++returned; }
    int32_t getPortions() const override { return 0; }
    int returned = 0;
};

class CharacterHandsTest : public World::WorldStage
{
protected:
    void SetUp() override
    {
        WorldStage::SetUp();
        // The expected numbers in the tests come from here: a crate holds 4, a basket 3, water,
        // milk, bags, wood and chickens 2 each. The # in the seed picture is replaced by a
        // direction suffix, as in seed_dr.png.
        addIniText(u"Config/Game/character_hands.ini",
                   "[COMMON]\ntangerine=\"Game/Items/hands_crate_tangerine.png\"\n"
                   "yavan_apple=\"Game/Items/hands_crate_yavan_apple.png\"\n"
                   "egg=\"Game/Items/hands_basket_egg.png\"\nwater=\"Game/Items/hands_bucket_water.png\"\n"
                   "tangerine_seed=\"Game/Items/seed_#.png\"\nno_such_item=\"x.png\"\n"
                   "[SPECIAL_ITEMS]\nmixed_crate=\"mixed_crate.png\"\nmixed_basket=\"mixed_basket.png\"\n"
                   "empty_bucket=\"empty_bucket.png\"\nempty_crate=\"empty_crate.png\"\nempty_coop=\"empty_coop.png\"\n"
                   "[CAPACITY]\ncapacity_hands=\"0\"\ncapacity_crate=\"4\"\ncapacity_bucket=\"1\"\n"
                   "capacity_water=\"2\"\ncapacity_milk=\"2\"\ncapacity_basket=\"3\"\ncapacity_bags=\"2\"\n"
                   "capacity_wood=\"2\"\ncapacity_peacock=\"1\"\ncapacity_chicken=\"2\"\ncapacity_tools=\"1\"\n"
                   "capacity_water_upg=\"5\"\ncapacity_milk_upg=\"4\"\n");
        // Built after the config is added, so the values are in place whenever the hands read
        // them. The hands get a plain pointer to the fixture's tablet, which must outlive them.
        hands = std::make_unique<cGMCharacterHands>(nullptr, &tablet);
    }
    void TearDown() override
    {
        // The hands go first, while the stage set up by the base class still stands.
        hands.reset();
        WorldStage::TearDown();
    }
    void give(std::initializer_list<int32_t> items)
    {
        // Items go in one by one in the order listed, so a container must come before its load:
        // crate, then fruit.
        for (int32_t item : items)
            hands->addItem(item);
    }

    Tablet tablet;
    std::unique_ptr<cGMCharacterHands> hands;
};
} // namespace

TEST_F(CharacterHandsTest, WhatMayBeTakenNext)
{
    // Each row gives the items added beforehand, the item asked about and the expected answer. The
    // held items pass through addItem, so a row also depends on addItem building the right
    // container.
    const struct
    {
        std::vector<int32_t> held;
        int32_t item;
        bool takes;
    } cases[] = {
        // Empty hands begin only with startable items.
        {{}, ITEM_BUCKET, true},
        {{}, ITEM_CRATE, true},
        {{}, ITEM_TANGERINE_SEED, true},
        {{}, ITEM_EGG, true},
        {{}, ITEM_WOOD, true},
        {{}, ITEM_WATER, false},
        {{}, ITEM_TANGERINE, false},
        {{}, ITEM_GRASS, false},
        {{}, ITEM_CHICKEN, false},
        // A crate of fruit keeps its load; an empty crate may be dropped.
        {{ITEM_CRATE, ITEM_YAVAN_APPLE}, ITEM_WATER, false},
        {{ITEM_CRATE, ITEM_YAVAN_APPLE}, ITEM_BUCKET, false},
        {{ITEM_CRATE, ITEM_YAVAN_APPLE}, ITEM_TANGERINE, true},
        {{ITEM_CRATE, ITEM_YAVAN_APPLE}, ITEM_CRATE, false},
        {{ITEM_CRATE}, ITEM_BUCKET, true},
        {{ITEM_CRATE}, ITEM_WATER, false},
        {{ITEM_CRATE}, ITEM_TANGERINE, true},
        // The bucket takes water or milk, or is dropped for a startable item.
        {{ITEM_BUCKET}, ITEM_WATER, true},
        {{ITEM_BUCKET}, ITEM_MILK, true},
        {{ITEM_BUCKET}, ITEM_SOIL, true},
        {{ITEM_BUCKET}, ITEM_TANGERINE, false},
        {{ITEM_BUCKET}, ITEM_BUCKET, false},
        // Water: up to its capacity of 2; milk does not mix in.
        {{ITEM_BUCKET, ITEM_WATER}, ITEM_WATER, true},
        {{ITEM_BUCKET, ITEM_WATER, ITEM_WATER}, ITEM_WATER, false},
        {{ITEM_BUCKET, ITEM_WATER}, ITEM_MILK, false},
        {{ITEM_BUCKET, ITEM_WATER}, ITEM_CRATE, true},
        // Milk and a basket keep their load.
        {{ITEM_BUCKET, ITEM_MILK}, ITEM_CRATE, false},
        {{ITEM_EGG, ITEM_EGG}, ITEM_WOOL, true},
        {{ITEM_EGG, ITEM_EGG, ITEM_WOOL}, ITEM_EGG, false},
        {{ITEM_EGG}, ITEM_BUCKET, false},
        // Bags: another seed kind always, the same one up to the capacity.
        {{ITEM_TANGERINE_SEED, ITEM_TANGERINE_SEED}, ITEM_TANGERINE_SEED, false},
        {{ITEM_TANGERINE_SEED, ITEM_TANGERINE_SEED}, ITEM_MELON_SEED, true},
        {{ITEM_TANGERINE_SEED}, ITEM_CRATE, true},
        // Coop: chickens up to 2; an empty coop may be dropped.
        {{ITEM_COOP}, ITEM_CHICKEN, true},
        {{ITEM_COOP}, ITEM_WOOD, true},
        {{ITEM_COOP, ITEM_CHICKEN}, ITEM_WOOD, false},
        {{ITEM_PEACOCK}, ITEM_PEACOCK, false},
        {{ITEM_PEACOCK}, ITEM_REPAIR, true},
        {{ITEM_WOOD}, ITEM_WOOD, true},
        {{ITEM_REPAIR}, ITEM_REPAIR, false},
    };
    for (const auto& c : cases) {
        // One hands object serves the whole table, so the load of the previous row has to go
        // first.
        hands->clear();
        for (int32_t item : c.held)
            hands->addItem(item);
        // Only for the failure message, which prints the item kinds as numbers.
        std::string held;
        for (int32_t item : c.held)
            held += std::to_string(item) + " ";
        EXPECT_EQ(hands->canTake(c.item), c.takes) << "holding " << held << "taking " << c.item;
    }
}

TEST_F(CharacterHandsTest, ContainersAreNeverItemsAndTheLastItemTakesTheContainer)
{
    hands->addItem(ITEM_BUCKET);
    EXPECT_EQ(hands->getContainer(), cGMCharacterHands::CONTAINER_BUCKET);
    EXPECT_TRUE(hands->getItems().empty());
    EXPECT_EQ(hands->getCurrentTemplate(), u"empty_bucket.png");
    EXPECT_TRUE(hands->isVisible());
    // The empty bucket shows two entries although capacity_bucket is 1; two is also the capacity
    // of water and of milk.
    EXPECT_EQ(tablet.items, (std::vector<int32_t>{ITEM_BUCKET, ITEM_BUCKET}));

    hands->addItem(ITEM_WATER);
    EXPECT_EQ(hands->getContainer(), cGMCharacterHands::CONTAINER_WATER);
    EXPECT_EQ(hands->getItems(), std::vector<int32_t>{ITEM_WATER});
    // One water of a possible 2 leaves one place, filled with the empty water marker.
    EXPECT_EQ(tablet.items, (std::vector<int32_t>{ITEM_WATER, ITEM_EMPTY_WATER}));

    hands->clear();
    give({ITEM_CRATE, ITEM_TANGERINE, ITEM_YAVAN_APPLE});
    // Two kinds of fruit in one crate select the mixed picture. Once the tangerine is removed
    // below, a single kind is left and its own picture returns.
    EXPECT_EQ(hands->getCurrentTemplate(), u"mixed_crate.png");
    EXPECT_EQ(tablet.background, iGMItemsDisplay::BACK_CRATES);
    // Removing a kind that is not held must leave the load as it is.
    hands->removeItem(ITEM_EGG);
    EXPECT_EQ(hands->getItems().size(), 2u);
    hands->removeItem(ITEM_TANGERINE);
    EXPECT_EQ(hands->getCurrentTemplate(), u"Game/Items/hands_crate_yavan_apple.png");
    hands->removeItem(ITEM_YAVAN_APPLE);
    EXPECT_EQ(hands->getContainer(), cGMCharacterHands::CONTAINER_HANDS);
    EXPECT_FALSE(hands->isVisible());
    EXPECT_TRUE(tablet.items.empty());

    // A basket of 3 with two items: one empty place on the tablet.
    give({ITEM_EGG, ITEM_EGG});
    EXPECT_EQ(tablet.items, (std::vector<int32_t>{ITEM_EGG, ITEM_EGG, ITEM_EMPTY_BASKET}));
    EXPECT_EQ(tablet.background, iGMItemsDisplay::BACK_BASKET);
    EXPECT_EQ(hands->countItems(ITEM_EGG), 2u);

    // Hidden hands show nothing but keep the tablet up to date.
    hands->setHidden(true);
    EXPECT_FALSE(hands->isVisible());
    hands->addItem(ITEM_WOOL);
    EXPECT_FALSE(hands->isVisible());
    // The wool is the third item in a basket of 3, so no empty marker is left.
    EXPECT_EQ(tablet.items, (std::vector<int32_t>{ITEM_EGG, ITEM_EGG, ITEM_WOOL}));
}

TEST_F(CharacterHandsTest, SeedPortionsGoBackToTheirBagsExceptUsedOnesAndBagsGone)
{
    SeedBag first, second, gone;
    // Each seed is followed by the bag it came from, which gives the bag list the order first,
    // second, gone.
    for (SeedBag* bag : {&first, &second, &gone}) {
        hands->addItem(ITEM_TANGERINE_SEED);
        hands->addBag(bag);
    }
    EXPECT_TRUE(hands->holdsSeeds());
    EXPECT_EQ(tablet.background, iGMItemsDisplay::BACK_BAG);
    // One portion is planted: its bag's entry goes with it.
    hands->removeItem(ITEM_TANGERINE_SEED);
    // A bag that leaves the world must be dropped from the list without being called, or the hands
    // would keep a pointer to a dead object.
    hands->forgetObject(&gone);
    // Another seed kind sends the rest back and starts over.
    hands->addItem(ITEM_MELON_SEED);
    // The removed seed took the oldest entry, first, with it, and gone was forgotten. Only second
    // is left to get a portion back when the melon seed arrives.
    EXPECT_EQ(first.returned, 0);
    EXPECT_EQ(second.returned, 1);
    EXPECT_EQ(gone.returned, 0);
    EXPECT_EQ(hands->getItems(), std::vector<int32_t>{ITEM_MELON_SEED});
    EXPECT_TRUE(hands->getBags().empty());

    // Dropping the bags for a crate gives the portion back too.
    hands->addBag(&first);
    hands->addItem(ITEM_CRATE);
    EXPECT_EQ(first.returned, 1);
    EXPECT_FALSE(hands->holdsSeeds());
}

TEST_F(CharacterHandsTest, ThePictureTurnsWithTheWorker)
{
    hands->addItem(ITEM_TANGERINE_SEED);
    // Vertical facings use the d picture, horizontal ones r and diagonal ones dr. Facing left
    // mirrors r, and a diagonal is mirrored when x and y have opposite signs: (1, -1) is, (-1, -1)
    // is not. A zero vector gives the same result as facing right.
    const struct
    {
        Vector2 facing;
        const char16_t* texture;
        bool mirrored;
    } sides[] = {
        {{0, -1}, u"Game/Items/seed_d.png", false},   {{1, -1}, u"Game/Items/seed_dr.png", true},
        {{1, 0}, u"Game/Items/seed_r.png", false},    {{1, 1}, u"Game/Items/seed_dr.png", false},
        {{0, 1}, u"Game/Items/seed_d.png", false},    {{-1, 1}, u"Game/Items/seed_dr.png", true},
        {{-1, 0}, u"Game/Items/seed_r.png", true},    {{-1, -1}, u"Game/Items/seed_dr.png", false},
        {{0, 0}, u"Game/Items/seed_r.png", false},
    };
    for (const auto& side : sides) {
        hands->setDirection(side.facing);
        EXPECT_EQ(hands->getTextureName(0), side.texture) << side.facing.x << "," << side.facing.y;
        EXPECT_EQ(hands->getTransformFlag(UI::cControl::TF_MIRROR_Y), side.mirrored);
    }
}

TEST_F(CharacterHandsTest, SwappingWithAStorage)
{
    Tablet storageTablet;
    // The storage is a second hands object with a tablet of its own, so the two displays can be
    // checked apart.
    cGMCharacterHands storage(nullptr, &storageTablet);
    // Nothing to store and nothing stored: nothing happens.
    hands->addItem(ITEM_BUCKET);
    hands->swapWith(storage);
    EXPECT_EQ(hands->getContainer(), cGMCharacterHands::CONTAINER_BUCKET);

    // A crate of fruit goes in; the worker's hands are empty after.
    hands->clear();
    give({ITEM_CRATE, ITEM_TANGERINE, ITEM_TANGERINE});
    hands->swapWith(storage);
    EXPECT_EQ(hands->getContainer(), cGMCharacterHands::CONTAINER_HANDS);
    EXPECT_EQ(storage.getItems(), (std::vector<int32_t>{ITEM_TANGERINE, ITEM_TANGERINE}));
    EXPECT_EQ(storageTablet.background, iGMItemsDisplay::BACK_CRATES);

    // A worker with water drops it and takes the stored crate.
    give({ITEM_BUCKET, ITEM_WATER});
    // Water is not put into the storage. It is lost in the swap, which is why the storage ends
    // with bare hands while the worker holds the two tangerines.
    hands->swapWith(storage);
    EXPECT_EQ(hands->getContainer(), cGMCharacterHands::CONTAINER_CRATE);
    EXPECT_EQ(hands->countItems(ITEM_TANGERINE), 2u);
    EXPECT_EQ(storage.getContainer(), cGMCharacterHands::CONTAINER_HANDS);

    // A basket and a crate change places.
    storage.addItem(ITEM_EGG);
    // The storage's egg sits in a basket and the worker still has the crate from the previous
    // swap, so both sides have something to exchange.
    hands->swapWith(storage);
    EXPECT_EQ(hands->getItems(), std::vector<int32_t>{ITEM_EGG});
    EXPECT_EQ(storage.getContainer(), cGMCharacterHands::CONTAINER_CRATE);
}

TEST_F(CharacterHandsTest, TheBucketUpgradeRaisesWaterAndMilk)
{
    cGMUpgradeManager upgrades;
    cGMCharacterHands before(nullptr, nullptr);
    EXPECT_EQ(before.getCapacity(cGMCharacterHands::CONTAINER_WATER), 2u);
    upgrades.buyUpgrade(UPGRADE_BUCKET);
    // Hands that existed before the purchase must follow it too: water goes from 2 to 5 and milk
    // from 2 to 4.
    EXPECT_EQ(before.getCapacity(cGMCharacterHands::CONTAINER_WATER), 5u);
    EXPECT_EQ(before.getCapacity(cGMCharacterHands::CONTAINER_MILK), 4u);
    EXPECT_TRUE(before.isUpgraded());
    // Hands created after the purchase must start with the raised values.
    cGMCharacterHands after(nullptr, nullptr);
    EXPECT_EQ(after.getCapacity(cGMCharacterHands::CONTAINER_MILK), 4u);
    // This 4 is the plain capacity_crate value, which the bucket upgrade leaves alone.
    EXPECT_EQ(after.getCapacity(cGMCharacterHands::CONTAINER_CRATE), 4u);
}

TEST_F(CharacterHandsTest, RecordsComeBackAndDamagedOnesLoadWhatMakesSense)
{
    give({ITEM_CRATE, ITEM_TANGERINE, ITEM_YAVAN_APPLE});
    sByteStream saved;
    hands->save(saved);
    // Four values of four bytes: the container, the item count and the two items.
    EXPECT_EQ(saved.size(), 16u);
    cGMCharacterHands loaded(nullptr, nullptr);
    loaded.load(saved);
    EXPECT_EQ(loaded.getContainer(), cGMCharacterHands::CONTAINER_CRATE);
    EXPECT_EQ(loaded.getItems(), (std::vector<int32_t>{ITEM_TANGERINE, ITEM_YAVAN_APPLE}));
    EXPECT_TRUE(loaded.isMixed());
    EXPECT_EQ(loaded.getCurrentTemplate(), u"mixed_crate.png");

    // Records are laid out as container, count, items. Five items for a basket of 3 keep the first
    // three, and a crate record keeps its tangerine but not the water or the unknown 1000. A
    // basket without items falls back to bare hands, while an empty coop remains.
    const struct
    {
        const char* what;
        std::vector<int32_t> record;
        int32_t container;
        std::vector<int32_t> items;
    } cases[] = {
        {"unknown container", {99, 1, ITEM_TANGERINE}, 0, {}},
        {"negative container", {-3, 0}, 0, {}},
        {"more than the capacity", {5, 5, 44, 44, 44, 44, 44}, 5, {44, 44, 44}},
        {"items of another container", {1, 3, ITEM_TANGERINE, ITEM_WATER, 1000}, 1, {ITEM_TANGERINE}},
        {"a peacock with its items skipped", {8, 1, ITEM_PEACOCK}, 0, {}},
        {"a basket without items", {5, 0}, 0, {}},
        {"an empty coop stays", {9, 0}, 9, {}},
        {"a negative count", {3, -7}, 0, {}},
        {"empty hands hold nothing", {0, 2, ITEM_GRASS, ITEM_NONE}, 0, {}},
    };
    for (const auto& c : cases) {
        sByteStream in;
        for (int32_t value : c.record)
            in.writeValue(value);
        // A marker behind the record stands for the data the owner would read next.
        in.writeValue(int32_t(0x7E57));
        cGMCharacterHands fresh(nullptr, nullptr);
        fresh.load(in);
        EXPECT_EQ(fresh.getContainer(), c.container) << c.what;
        EXPECT_EQ(fresh.getItems(), c.items) << c.what;
        // What follows in the owner's record stays in place.
        int32_t marker = 0;
        // The marker is checked only where the count is positive and matches the items written, as
        // in {5, 5, ...} with seven values. Testing for a positive count first also keeps a
        // negative one out of the cast to size_t. Items that were rejected must still have been
        // read past.
        if (c.record.size() >= 2 && c.record[1] > 0 && static_cast<size_t>(c.record[1]) == c.record.size() - 2) {
            in.readValue(marker);
            EXPECT_EQ(marker, 0x7E57) << c.what;
        }
    }

    // A count far beyond the bytes reads what is there and stops.
    sByteStream huge;
    huge.writeValue(int32_t(1));
    // The count promises over two billion items but only one follows, so loading has to end with
    // the stream and not with the count.
    huge.writeValue(int32_t(0x7FFFFFFF));
    huge.writeValue(int32_t(ITEM_MELON));
    cGMCharacterHands fresh(nullptr, nullptr);
    fresh.load(huge);
    EXPECT_EQ(fresh.getItems(), std::vector<int32_t>{ITEM_MELON});
    EXPECT_EQ(huge.left(), 0u);
}

TEST_F(CharacterHandsTest, ItemKindsByName)
{
    EXPECT_EQ(itemKindFromName(u"tangerine_seed"), ITEM_TANGERINE_SEED);
    EXPECT_EQ(itemKindFromName(u"wood"), ITEM_WOOD);
    // An unknown name yields ITEM_NONE.
    EXPECT_EQ(itemKindFromName(u"tractor"), ITEM_NONE);
    EXPECT_EQ(cGMCharacterHands::getContainerKind(ITEM_GRASS_SEED), cGMCharacterHands::CONTAINER_BAGS);
    // The empty place marker belongs to no container, so it maps to bare hands.
    EXPECT_EQ(cGMCharacterHands::getContainerKind(ITEM_EMPTY_BASKET), cGMCharacterHands::CONTAINER_HANDS);
    EXPECT_EQ(cGMCharacterHands::getContainerKind(ITEM_CHICKEN), cGMCharacterHands::CONTAINER_CHICKEN);
}
