// The storehouse: deliveries into the level goal, products the goal does not
// need going to the hamster, the bell, the trophy counters it sets, the sell
// badge of the last storehouse, and its record.

#include "zora/Storehouse.h"

#include "progression/LevelTaskManager.h"
#include "progression/ProgressionStage.h"
#include "progression/TrophyManager.h"
#include "shell/PictureHL.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "support/StrictProgressHost.h"
#include "world/ObjectFactory.h"
#include "world/SellIcon.h"
#include "zora/FarmFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using Progression::tasksHeader;
using Progression::workbook;

// Hands items to a storehouse and checks where each one ends up: in the level goal, with the
// hamster or still with the worker. The storehouse reaches the goal and the trophies through two
// installed hosts, so SetUp() installs the trophy manager and goal() installs the goal manager
// before it makes the storehouse. Each test therefore calls goal() first. The results are read
// from the goal, the trophy counters and the logs of sounds and deliveries that the stage keeps.
class StorehouseTest : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        addTexture(u"Game/storehouse.png", 200, 150);
        // Twelve frames of 40 pixels make the width of 480. One swing lasts 1.2 seconds and does
        // not loop, which the times passed to frame() below rely on.
        addTexture(u"Game/bell.png", 480, 40);
        addIniText(u"Config/Game/Objects/storehouse.ini",
                   "[COMMON]\nclick_area=\"-90,-60;90,-60;90,60;-90,60\"\n"
                   "[PICTURE_BASE]\npicture=\"Game/storehouse.png\"\nposition=\"0,-54\"\n"
                   "[BELL]\npicture=\"Game/bell.png\"\nposition=\"48,-72\"\nanim_frame_size=\"40,40\"\n"
                   "anim_frame_count=\"12\"\nanim_length=\"1.2\"\nanim_looped=\"0\"\n");
        prefs = std::make_unique<cPrefs>(false);
        progress = std::make_unique<cUserData>();
        addIniText(cGMTrophyManager::CONFIG_FILE, "[TROPHY_SILVER_CRATE]\nvalue=\"5\"\n");
        // What the storehouse tells the trophies and the goal reaches the
        // managers the test makes, as in the level.
        trophies = std::make_unique<cGMTrophyManager>(nullptr);
        iGMProgressTrophies::install(trophies.get());
    }
    void TearDown() override
    {
        // The storehouse goes first, while its hosts are still installed. The hosts are then
        // cleared before their managers are destroyed, or the installed pointers would outlive
        // what they point to.
        store.reset();
        iGMProgressGoal::install(nullptr);
        iGMProgressTrophies::install(nullptr);
        goals.reset();
        trophies.reset();
        progress.reset();
        prefs.reset();
        FarmStage::TearDown();
    }

    // A one-level campaign whose goal demands the items (column name, count).
    void goal(const std::vector<std::pair<std::string, int>>& demand)
    {
        // The first five cells fill the fixed columns of level 1. Each demand then adds a name and
        // a count at the same index: tangerine 2 and milk 1 append "2" and "1" under those two
        // names.
        std::vector<std::string> names, row = {"1", "100", "150", "600", "300"};
        for (const auto& [name, count] : demand) {
            names.push_back(name);
            row.push_back(std::to_string(count));
        }
        const std::string book =
            workbook({{"Tasks", {tasksHeader(names), row}}, {"Unlock", {Progression::UNLOCK_HEADER}}});
        files.put(cGMLevelTaskManager::TASKS_FILE, book);
        files.put(cGMLevelTaskManager::FREEPLAY_TASKS_FILE, book);
        resources->load(cGMLevelTaskManager::TASKS_FILE, 0);
        resources->load(cGMLevelTaskManager::FREEPLAY_TASKS_FILE, 0);
        goals = std::make_unique<cGMLevelTaskManager>();
        iGMProgressGoal::install(goals.get());
        goals->getCurrentTask();
        store.reset(dynamic_cast<cGMStorehouse*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_STOREHOUSE)));
        // A failure here leaves only goal(), not the test that called it, so the test would go on
        // with a null storehouse.
        ASSERT_NE(store, nullptr);
    }

    int needed(eItemType item) const { return goals->getCurrentGoal().getNeeded(item); }
    int count(const std::string& sound) const
    {
        return static_cast<int>(std::count(farm.sounds.begin(), farm.sounds.end(), sound));
    }

    std::unique_ptr<cPrefs> prefs;
    std::unique_ptr<cUserData> progress;
    std::unique_ptr<cGMTrophyManager> trophies;
    std::unique_ptr<cGMLevelTaskManager> goals;
    std::unique_ptr<cGMStorehouse> store;
};
} // namespace

TEST_F(StorehouseTest, DemandedProductsAreDeliveredAndTheRestGoesToTheHamster)
{
    goal({{"tangerine", 2}, {"milk", 1}});
    EXPECT_TRUE(store->isBellResting());
    // The first two tangerines bring the demand from 2 to 0, so the third is surplus and goes to
    // the hamster.
    EXPECT_TRUE(store->storeItems({ITEM_TANGERINE, ITEM_TANGERINE, ITEM_TANGERINE}));
    EXPECT_EQ(needed(ITEM_TANGERINE), 0);
    EXPECT_EQ(needed(ITEM_MILK), 1);
    ASSERT_EQ(effects.deliveries.size(), 1u);
    EXPECT_EQ(effects.deliveries[0].first, (std::vector<int32_t>{ITEM_TANGERINE, ITEM_TANGERINE}));
    EXPECT_EQ(effects.deliveries[0].second, (std::vector<int32_t>{ITEM_TANGERINE}));
    // Each sound plays once for a hand-over, however many items it has: two tangerines were
    // delivered here with one drop.
    EXPECT_EQ(count("STORAGE_BELL"), 1);
    EXPECT_EQ(count("PRODUCT_WRONG"), 1);
    EXPECT_EQ(count("PRODUCT_DROP"), 1);
    EXPECT_FALSE(store->isBellResting());

    // The last demanded product completes the goal.
    farm.sounds.clear();
    // Longer than the 1.2 seconds of a swing, so the bell is at rest and can ring again.
    frame(2.0f);
    EXPECT_TRUE(store->isBellResting());
    // Water is no product: it goes neither to the goal nor to the hamster, so no PRODUCT_WRONG is
    // heard.
    EXPECT_TRUE(store->storeItems({ITEM_WATER, ITEM_MILK}));
    EXPECT_EQ(needed(ITEM_MILK), 0);
    EXPECT_TRUE(goals->getCurrentGoal().neededItems.empty());
    EXPECT_EQ(farm.sounds, (std::vector<std::string>{"STORAGE_BELL", "PRODUCT_DROP"}));
}

TEST_F(StorehouseTest, OnlyUnneededProductsAllGoToTheHamsterAndCountAsAHandOver)
{
    goal({{"tangerine", 2}});
    // True means that something was taken from the worker, even when none of it helps the goal.
    EXPECT_TRUE(store->storeItems({ITEM_MILK, ITEM_EGG}));
    EXPECT_EQ(needed(ITEM_TANGERINE), 2);
    ASSERT_EQ(effects.deliveries.size(), 1u);
    EXPECT_TRUE(effects.deliveries[0].first.empty());
    EXPECT_EQ(effects.deliveries[0].second, (std::vector<int32_t>{ITEM_MILK, ITEM_EGG}));
    EXPECT_EQ(farm.sounds, std::vector<std::string>{"PRODUCT_WRONG"});
}

TEST_F(StorehouseTest, ItemsThatAreNoProductsAreLeftWithTheWorker)
{
    goal({{"tangerine", 2}});
    EXPECT_FALSE(store->storeItems({ITEM_TANGERINE_SEED, ITEM_WATER, ITEM_GRASS, ITEM_PEACOCK, ITEM_EMPTY_CRATE}));
    EXPECT_FALSE(store->storeItems({}));
    EXPECT_TRUE(effects.deliveries.empty());
    EXPECT_TRUE(farm.sounds.empty());
    EXPECT_EQ(needed(ITEM_TANGERINE), 2);
}

TEST_F(StorehouseTest, ASwingingBellRingsNoSecondTime)
{
    goal({{"tangerine", 1}, {"milk", 1}, {"egg", 1}});
    EXPECT_TRUE(store->storeItems({ITEM_TANGERINE, ITEM_MILK}));
    EXPECT_EQ(count("STORAGE_BELL"), 1);
    frame(0.5f);
    EXPECT_FALSE(store->isBellResting());
    // Only the ring is skipped; the egg still reaches the goal.
    store->storeItems({ITEM_EGG});
    EXPECT_EQ(count("STORAGE_BELL"), 1);
    EXPECT_EQ(needed(ITEM_EGG), 0);
}

TEST_F(StorehouseTest, AHandOverSetsTheCrateAndHandsTrophyCounters)
{
    goal({{"tangerine", 5}});
    trophies->setCounter(TROPHY_SILVER_HANDS, 3);
    // The two tangerines are the fruit and make the crate counters 2; the jam and the ice make the
    // hands counters 2. The counters are set and not added to, so the 3 from before drops to 2
    // while the best stays 3.
    EXPECT_TRUE(store->storeItems({ITEM_JAM_TANGERINE, ITEM_TANGERINE, ITEM_ICE, ITEM_TANGERINE}));
    EXPECT_EQ(trophies->trophies[TROPHY_SILVER_CRATE].current, 2) << "the fruit of the delivery";
    EXPECT_EQ(trophies->trophies[TROPHY_GOLD_CRATE].current, 2);
    EXPECT_EQ(trophies->trophies[TROPHY_SILVER_HANDS].current, 2);
    EXPECT_EQ(trophies->trophies[TROPHY_GOLD_HANDS].current, 2);
    EXPECT_EQ(trophies->trophies[TROPHY_SILVER_HANDS].best, 3);
    // Without a fruit the crate counters keep their value.
    trophies->setCounter(TROPHY_SILVER_CRATE, 4);
    // Milk counts for neither pair, yet the two behave differently: the hands counters are set to
    // 0, while the crate counters are left alone.
    store->storeItems({ITEM_MILK});
    EXPECT_EQ(trophies->trophies[TROPHY_SILVER_CRATE].current, 4);
    EXPECT_EQ(trophies->trophies[TROPHY_SILVER_HANDS].current, 0);
}

// What a hand-over tells the level's progression, and nothing more: each
// demanded product goes to the goal, and the crate and hands counters take
// the delivery's fruit and goods, each pair checked once.
TEST_F(StorehouseTest, AHandOverTellsTheGoalAndTheTrophiesOnce)
{
    goal({{"tangerine", 1}});
    StrictProgressGoal goalHost;
    StrictProgressTrophies trophyHost;
    std::map<eItemType, int32_t> demand{{ITEM_TANGERINE, 1}};
    std::vector<eItemType> delivered;
    std::vector<std::pair<eTrophyType, int32_t>> counters;
    int checks = 0;
    // An item missing from the map reads as 0, so the melon and the ice count as not demanded.
    goalHost.on.getGoalNeeded = [&](eItemType item) { return demand[item]; };
    goalHost.on.deliverToGoal = [&](eItemType item) {
        delivered.push_back(item);
        --demand[item];
    };
    trophyHost.on.setCounter = [&](eTrophyType trophy, int32_t value) { counters.emplace_back(trophy, value); };
    trophyHost.on.checkProgress = [&] { ++checks; };
    iGMProgressGoal::install(&goalHost);
    iGMProgressTrophies::install(&trophyHost);
    EXPECT_TRUE(store->storeItems({ITEM_TANGERINE, ITEM_MELON, ITEM_ICE, ITEM_WATER}));
    // The two hosts above are locals and die with this test, before TearDown() destroys the
    // storehouse, so the managers are put back first.
    iGMProgressGoal::install(goals.get());
    iGMProgressTrophies::install(trophies.get());
    EXPECT_EQ(delivered, std::vector<eItemType>{ITEM_TANGERINE});
    // Tangerine and melon are the two fruits, though only one was demanded, and the ice is the one
    // good. The water counts nowhere.
    EXPECT_EQ(counters, (std::vector<std::pair<eTrophyType, int32_t>>{
                            {TROPHY_SILVER_CRATE, 2}, {TROPHY_GOLD_CRATE, 2}, {TROPHY_SILVER_HANDS, 1}, {TROPHY_GOLD_HANDS, 1}}));
    EXPECT_EQ(checks, 2);
    ASSERT_EQ(effects.deliveries.size(), 1u);
    EXPECT_EQ(effects.deliveries[0].second, (std::vector<int32_t>{ITEM_MELON, ITEM_ICE}));
}

TEST_F(StorehouseTest, TheLastStorehouseIsNeverForSale)
{
    goal({{"tangerine", 1}});
    lists.objects = {store.get()};
    frame(0.1f);
    EXPECT_TRUE(store->getSellIcon()->isNoSale());
    std::unique_ptr<cGMStorehouse> second(
        dynamic_cast<cGMStorehouse*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_STOREHOUSE)));
    lists.objects.push_back(second.get());
    frame(0.1f);
    EXPECT_FALSE(store->getSellIcon()->isNoSale());
    EXPECT_FALSE(second->getSellIcon()->isNoSale());
    // The second storehouse is destroyed when this test ends, so it must not stay in the stage's
    // list.
    lists.objects.pop_back();
}

TEST_F(StorehouseTest, ARecordKeepsThePlace)
{
    goal({{"tangerine", 1}});
    store->setPosition(Vector2(640, 320));
    sSerializationRecord record;
    store->save(record);
    // Two floats of four bytes: the record holds the position and nothing else.
    EXPECT_EQ(record.data.size(), 8u);
    std::unique_ptr<cGMStorehouse> copy(
        dynamic_cast<cGMStorehouse*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_STOREHOUSE)));
    copy->load(record);
    EXPECT_EQ(copy->getPosition(), Vector2(640, 320));
    sSerializationRecord cut;
    // One float is half a position. The load has to leave the old position whole and not take the
    // 1 as a new x.
    cut.data.writeValue(1.0f);
    copy->load(cut);
    EXPECT_EQ(copy->getPosition(), Vector2(640, 320));
}
