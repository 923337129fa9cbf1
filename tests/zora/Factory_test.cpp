// The factory with its feeders and tray on a small file of its own: the start
// test, the cycle on game time, breakage and repair with fixed draws, the
// feeders' and the tray's capacities, and saved records from damaged saves.

#include "zora/Factory.h"

#include "progression/LevelTaskManager.h"
#include "progression/ProgressionStage.h"
#include "shell/ByteStream.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "shell/ProgressDiscrete.h"
#include "support/FakeSlave.h"
#include "support/InstalledHost.h"
#include "world/ObjectFactory.h"
#include "zora/FarmFixtures.h"
#include "zora/FeederForage.h"
#include "zora/FeederItem.h"
#include "zora/FeederWood.h"
#include "zora/TrayItem.h"
#include "zora/TrayProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// Runs a factory built from one ini text, with chance fixed by g_draw and the animal replaced by a
// FakeSlave. The build function stores the text, creates the factory and looks up its feeders and
// tray, which the tests then load and empty directly. A load, a product taken or a repair can
// start a cycle at once; frame or finishProduction ends it and puts the product on the tray.
// Durability is rolled both when the factory is built and when it is repaired, so g_draw has to be
// set before either.
float g_draw = 0.0f;
// Reads g_draw at each call, so a test can change the draw between two rolls of the same factory.
float fixedDraw()
{
    return g_draw;
}

iGMSlave* makeStub(UI::cPanel* parent, cGMFeederForage*)
{
    return new Fixtures::FakeSlave(parent);
}

// The tests take their numbers from here. One cycle uses two tangerines, one wood unit and one
// "none", which the forage feeder supplies because its item_type is also "none". A wood load
// brings 3 units into a box for 4, the tray holds 2 products, and a cycle lasts 10 seconds.
const char* const FACTORY_FILE =
    "[COMMON]\nclick_area=\"-50,-50;50,-50;50,50;-50,50\"\ndurability=\"2,4\"\ndurability_upg=\"1.5\"\n"
    "slave_eat_pos=\"-40,20\"\nproducing_sound=\"FACTORY_START\"\nproduct_ready_sound=\"FACTORY_READY\"\n"
    "[PIC_BACK]\npicture=\"Game/f.png\"\n[ICON_BROKEN]\npicture=\"Game/f.png\"\n"
    "[SMOKE]\npicture=\"Game/f.png\"\nspeed=\"1\"\n"
    "[FACTORY]\nmain_part=\"MAIN\"\nrecipe=\"RECIPE\"\nproduction_time=\"10\"\n"
    "production_time_upg_coeff=\"0.5\"\nproduction_count=\"1\"\nfeeders=\"F_FRUIT, F_WOOD, F_FORAGE\"\ntray=\"TRAY\"\n"
    "[RECIPE]\ntangerine=\"2\"\nwood=\"1\"\nnone=\"1\"\n"
    "[MAIN]\npicture=\"Game/f.png\"\n[MAIN_work]\npicture=\"Game/f.png\"\n[MAIN_wait]\npicture=\"Game/f.png\"\n"
    "[F_FRUIT]\ntype=\"item\"\nitem_type=\"tangerine\"\ncapacity=\"4\"\noff_items=\"0,0;10,0;20,0;30,0\"\n"
    "pic_item=\"ITEM\"\nposition=\"-40,20\"\n"
    "[F_WOOD]\ntype=\"wood\"\nitem_type=\"wood\"\ncapacity=\"4\"\ncapacity_upg=\"6\"\nload_count=\"3\"\n"
    "position=\"0,30\"\n"
    "[F_FORAGE]\ntype=\"forage\"\nitem_type=\"none\"\nslave=\"donkey\"\ncapacity=\"3\"\noff_items=\"0,0;8,0;16,0\"\n"
    "pic_item=\"ITEM\"\nposition=\"30,30\"\n"
    "[ITEM]\npicture=\"Game/f.png\"\n"
    "[TRAY]\nitem_type=\"jam_tangerine\"\ncapacity=\"2\"\noff_items=\"0,0;10,0\"\npic_item=\"ITEM\"\n"
    "position=\"60,40\"\neffect_ready_period=\"4\"\n";

class FactoryTest : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        addTexture(u"Game/f.png", 16, 16);
        // The random source and the slave maker are set on the classes, not on one factory, so
        // they must be in place before build and are cleared again in TearDown to keep them out of
        // other tests.
        cGMFactory::setRandomSource(&fixedDraw);
        cGMFeederForage::registerSlave(u"donkey", &makeStub);
        g_draw = 0.0f;
    }
    void TearDown() override
    {
        // The factory goes first, while the stage and both hooks are still there.
        factory.reset();
        cGMFeederForage::registerSlave(u"donkey", nullptr);
        cGMFactory::setRandomSource(nullptr);
        FarmStage::TearDown();
    }

    // The factory of the file (with the extra COMMON keys appended there).
    cGMFactory& build(const std::string& file = FACTORY_FILE)
    {
        putIni(u"Config/Game/Objects/tangerine_jam_maker.ini", file);
        // The new factory is created before reset deletes the previous one, so both exist for a
        // moment when a test builds twice.
        factory.reset(
            dynamic_cast<cGMFactory*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_FACTORY_TANGERINE_JAM)));
        EXPECT_NE(factory, nullptr);
        // Feeders are found by the recipe item they supply, ITEM_NONE being the fodder. These
        // pointers are borrowed from the factory and are replaced at each build.
        fruit = dynamic_cast<cGMFeederItem*>(factory->getFeeder(ITEM_TANGERINE));
        wood = dynamic_cast<cGMFeederWood*>(factory->getFeeder(ITEM_WOOD));
        forage = dynamic_cast<cGMFeederForage*>(factory->getFeeder(ITEM_NONE));
        tray = factory->getTray();
        EXPECT_TRUE(fruit && wood && forage && tray);
        forage->createSlave();
        // The cast works because "donkey" is registered with makeStub, and it gives the tests
        // access to the ready flag and the request counter.
        slave = dynamic_cast<Fixtures::FakeSlave*>(forage->getSlave());
        EXPECT_NE(slave, nullptr);
        return *factory;
    }
    // Everything one cycle takes, the animal fed.
    void feed()
    {
        // The order matters to the tests: with empty feeders the recipe is complete only at the
        // second fruit load, so that call is the one that starts the cycle.
        forage->loadForage(ITEM_MELON);
        slave->ready = true;
        wood->load();
        fruit->load();
        fruit->load();
    }

    std::unique_ptr<cGMFactory> factory;
    cGMFeederItem* fruit = nullptr;
    cGMFeederWood* wood = nullptr;
    cGMFeederForage* forage = nullptr;
    cGMTrayItem* tray = nullptr;
    Fixtures::FakeSlave* slave = nullptr;
};
} // namespace

TEST_F(FactoryTest, ACycleStartsWhenTheLastPortionArrivesAndPutsItsProductOnTheTray)
{
    build();
    g_draw = 0.0f;
    ASSERT_TRUE(factory->isConfigured());
    EXPECT_EQ(factory->getRecipeCount(ITEM_NONE), 1u) << "the fodder is part of the recipe";
    forage->loadForage(ITEM_MELON);
    // A second fruit is added so that one is left after the start and shows which of the two was
    // eaten.
    forage->loadForage(ITEM_BANANA);
    slave->ready = true;
    wood->load();
    fruit->load();
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_IDLE) << "one tangerine short";
    EXPECT_TRUE(fruit->isTextShown());
    // The text counts what is still missing: 2 in the recipe less 1 loaded.
    EXPECT_EQ(toUTF8(fruit->getText()), "1");

    fruit->load();
    ASSERT_EQ(factory->getState(), cGMFactory::STATE_PRODUCING);
    // The recipe went at once: the second tangerine never shows.
    EXPECT_EQ(fruit->getCount(), 0u);
    // The cycle starts inside the load call and empties the feeder before the second picture can
    // be shown.
    EXPECT_FALSE(fruit->getItemPictures()[1]->isVisible());
    EXPECT_EQ(wood->getCount(), 2u) << "3 fuel units, 1 burnt";
    EXPECT_TRUE(wood->isBurning());
    ASSERT_EQ(forage->getCount(), 1u) << "the animal ate one fruit of the trough";
    EXPECT_EQ(forage->getFruits().front(), ITEM_BANANA) << "the oldest first";
    EXPECT_EQ(slave->getState(), iGMSlave::STATE_WORK);

    // Moving or selling freezes the countdown; the normal mode runs it.
    host.mode = iGMObjectHost::MODE_MOVE;
    // Twice the production time, so the cycle would be over if this mode let it run.
    frame(20.0f);
    EXPECT_FLOAT_EQ(factory->getTimeLeft(), 10.0f);
    host.mode = iGMObjectHost::MODE_NORMAL;
    frame(6.0f);
    EXPECT_FLOAT_EQ(factory->getTimeLeft(), 4.0f);
    EXPECT_EQ(tray->getCount(), 0u);
    frame(4.0f);
    EXPECT_EQ(tray->getCount(), 1u);
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_IDLE);
    EXPECT_EQ(factory->getDurability(), 1) << "rolled 2, one cycle";
    EXPECT_FALSE(wood->isBurning());
    EXPECT_EQ(slave->getState(), iGMSlave::STATE_STAND);
    // Loading and the start test run several times above, yet the start sound may be heard only
    // once per cycle.
    EXPECT_EQ(std::count(farm.sounds.begin(), farm.sounds.end(), "FACTORY_START"), 1);
    EXPECT_EQ(farm.sounds.back(), "FACTORY_READY");
}

TEST_F(FactoryTest, AFullTrayHoldsTheCycleUntilAProductIsTaken)
{
    build();
    g_draw = 0.99f;
    // The build rolled with a draw of 0; this rolls again with 0.99 and lands at the top of the
    // range.
    factory->repair();
    // Fills both places before the portions arrive, so the tray is the only thing that holds the
    // cycle back.
    tray->put(2);
    feed();
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_IDLE) << "no room on the tray";
    EXPECT_TRUE(tray->canPut(0)) << "nothing always fits";
    EXPECT_FALSE(tray->canPut(1));
    // Nothing is loaded after this call. The tray's change event alone makes the factory repeat
    // its start test.
    tray->takeItem();
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_PRODUCING) << "the change event restarts it";
    EXPECT_FALSE(tray->getItemPictures()[1]->isVisible());
}

TEST_F(FactoryTest, TheStartTestWakesTheAnimalAndNeedsItReady)
{
    build();
    slave->ready = false;
    fruit->load();
    fruit->load();
    wood->load();
    forage->loadForage(ITEM_TANGERINE);
    slave->ready = false;
    // The loads above may already have asked the animal for work, so only the difference from here
    // on counts.
    const int before = slave->requests;
    // The test is not a plain query: a failed one still sends the animal a request to work.
    EXPECT_FALSE(factory->canStartProduction()) << "the animal has not eaten";
    EXPECT_EQ(slave->requests, before + 1) << "asked for work";
    // The trough has room, with 1 fruit of 3, so the refusal is about the way of loading and not
    // the capacity.
    EXPECT_FALSE(forage->canLoad()) << "forage never goes in as a carried item";
    EXPECT_FALSE(forage->canAcceptForage(ITEM_WOOD));
    EXPECT_FALSE(forage->canAcceptForage(ITEM_MILK));
    EXPECT_TRUE(forage->canAcceptForage(ITEM_COFFEE));
    slave->ready = true;
    // Only the ready flag has changed since the refusal, so it was the last condition missing.
    EXPECT_TRUE(factory->canStartProduction());
}

// Breakage and repair: the roll over "2,4" with a fixed draw, then cycles
// until the factory breaks (or would, before the tools can be bought).
TEST_F(FactoryTest, DurabilityRollsBreakageAndRepairFollowTheTable)
{
    // One roll: the range goes into the file as text, and rolled is the durability expected after
    // a repair.
    struct Row
    {
        const char* range;
        float draw;
        bool upgraded;
        int rolled;
    };
    // Over "2,4" a draw of 0 gives the minimum and 0.5 the middle. With the upgrade that 3 becomes
    // 4.5, and the fraction is dropped to give 4.
    const Row rows[] = {
        {"2,4", 0.0f, false, 2}, {"2,4", 0.5f, false, 3},  {"2,4", 0.999f, false, 4},
        {"2,4", 1.0f, false, 4}, // a draw of exactly 1 never passes the maximum
        {"1,1", 1.0f, false, 1}, {"2,4", 0.5f, true, 4},   // 3 x 1.5
        {"0,1", 0.0f, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.range) + " draw " + std::to_string(row.draw));
        std::string file = FACTORY_FILE;
        // 16 is the length of the text durability="2,4" with its quotes, so exactly that key is
        // swapped and the one for the upgrade stays.
        file.replace(file.find("durability=\"2,4\""), 16, std::string("durability=\"") + row.range + "\"");
        g_draw = row.draw;
        build(file);
        if (row.upgraded)
            factory->applyUpgrade(UPGRADE_FACTORY);
        factory->repair();
        EXPECT_EQ(factory->getDurability(), row.rolled);
        // The maximum is the value rolled, not the upper end of the range in the file.
        EXPECT_EQ(factory->getDurabilityMax(), row.rolled);
    }

    // Two cycles at durability 2: the second breaks it.
    g_draw = 0.0f;
    build();
    for (int cycle = 0; cycle < 2; ++cycle) {
        feed();
        ASSERT_EQ(factory->getState(), cGMFactory::STATE_PRODUCING);
        // Ends the cycle without running any game time.
        factory->finishProduction();
        // Clears the product away, so a full tray can never be what stops the next cycle.
        tray->takeItem();
    }
    EXPECT_TRUE(factory->isBroken());
    EXPECT_EQ(factory->getDurability(), 0);
    EXPECT_TRUE(factory->getBrokenIcon()->isVisible());
    EXPECT_FALSE(wood->isBurning());
    ASSERT_FALSE(lesson.events.empty());
    EXPECT_EQ(lesson.events.back().first, -13);
    // The portions stay in the feeders of the broken factory, and the repair below uses them
    // without another load.
    feed();
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_BROKEN) << "a broken factory never starts";
    g_draw = 0.5f;
    factory->repair();
    EXPECT_EQ(factory->getDurability(), 3);
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_PRODUCING) << "repaired, it takes the waiting portion";

    // Repairing one that works re-rolls without touching its cycle.
    frame(3.0f);
    g_draw = 0.999f;
    factory->repair();
    EXPECT_EQ(factory->getDurability(), 4);
    // 3 of the 10 seconds have passed, and the repair must not start them again.
    EXPECT_FLOAT_EQ(factory->getTimeLeft(), 7.0f);
}

TEST_F(FactoryTest, ADurabilityRangeBelowOneIsRefusedAndSuchAFactoryNeverStarts)
{
    std::string file = FACTORY_FILE;
    // With 0 as the upper end no roll could give a single cycle. The range "0,1" in the table
    // above is still accepted, although it can roll 0.
    file.replace(file.find("durability=\"2,4\""), 16, "durability=\"0,0\"");
    build(file);
    EXPECT_FALSE(factory->isConfigured());
    EXPECT_NE(logText().find("durability"), std::string::npos);
    // A whole recipe is loaded, so the missing configuration is the only reason to stay idle.
    feed();
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_IDLE);
}

TEST_F(FactoryTest, TheUpgradeShortensTheNextCycleAndStretchesTheDurability)
{
    g_draw = 0.0f;
    build();
    // Applied after the build has rolled 2: the maximum goes to 3, and the current value gets the
    // same 1 on top.
    factory->applyUpgrade(UPGRADE_FACTORY);
    EXPECT_EQ(factory->getDurabilityMax(), 3) << "2 x 1.5";
    EXPECT_EQ(factory->getDurability(), 3) << "grows by what the maximum grew";
    feed();
    // The production time of 10 times the upgrade factor 0.5.
    EXPECT_FLOAT_EQ(factory->getTimeLeft(), 5.0f);
}

TEST_F(FactoryTest, FeederCapacitiesHoldWhereTheFileSaysAndTheWoodUpgradeTopsUpAFullBox)
{
    build();
    // An animal that is not ready keeps cycles from starting, so the feeders can be filled without
    // losing anything to the recipe.
    slave->ready = false;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(fruit->canLoad());
        fruit->load();
    }
    EXPECT_FALSE(fruit->canLoad());
    EXPECT_TRUE(fruit->isOkShown());

    // 3 + 3 units: a box one load short of full ends above its capacity.
    wood->load();
    // A load is allowed while the count is below the capacity, here 3 of 4, even if the whole load
    // does not fit.
    ASSERT_TRUE(wood->canLoad());
    wood->load();
    EXPECT_EQ(wood->getCount(), 6u);
    EXPECT_FALSE(wood->canLoad());
    // Brings the box down to exactly 4 of 4, which counts as full and lets the upgrade top it up.
    wood->takeItems(2);
    EXPECT_EQ(wood->getCount(), 4u);
    wood->applyUpgrade(UPGRADE_WOOD);
    EXPECT_EQ(wood->getCapacity(), 6u);
    EXPECT_EQ(wood->getCount(), 6u) << "full, so filled to the new capacity";
    EXPECT_TRUE(wood->getFillUpgraded()->isVisible());

    // Fruit for the animal: oldest first out, three at most.
    forage->loadForage(ITEM_TANGERINE);
    forage->loadForage(ITEM_MELON);
    forage->loadForage(ITEM_BANANA);
    EXPECT_FALSE(forage->canAcceptForage(ITEM_BANANA));
    // Takes the tangerine and the melon, the two loaded first.
    forage->takeItems(2);
    ASSERT_EQ(forage->getCount(), 1u);
    EXPECT_EQ(forage->getFruits().front(), ITEM_BANANA);
}

TEST_F(FactoryTest, TheTrayPlaysItsReadyCascadeOnlyWhileItHoldsProducts)
{
    build();
    host.mode = iGMObjectHost::MODE_NORMAL;
    // Longer than the period of 4 seconds, so the effects would have played if an empty tray did
    // not hold them back.
    frame(5.0f);
    EXPECT_EQ(tray->getReadyEffects(), 0u) << "empty: no ready animation";
    tray->put(2);
    EXPECT_FLOAT_EQ(tray->getReadyTimer(), 4.0f) << "a put restarts the timer";
    // The pictures appear from the top down and end in the ready effect.
    EXPECT_TRUE(frameUntil(0.1f, 10, [&] { return tray->getReadyEffects() > 0u; }));
    EXPECT_EQ(effects.trayCounts, std::vector<int32_t>{2}) << "the level shows the tray's count";
    // Two more steps let the cascade finish for both products before its effects are counted.
    frame(0.1f);
    frame(0.1f);
    const uint32_t afterPut = tray->getReadyEffects();
    frame(1.0f);
    EXPECT_EQ(tray->getReadyEffects(), afterPut) << "nothing until the period is over";
    // Together with the frames since the put this passes the 4 seconds, so the next cascade is
    // due.
    frame(3.0f);
    EXPECT_TRUE(frameUntil(0.1f, 10, [&] { return tray->getReadyEffects() > afterPut; }));
    int fired = 0;
    struct Counter
    {
        int* n;
        void hit() { ++*n; }
    } counter{&fired};
    // The counter is a local while the tray lives until TearDown, so the delegate has to be
    // removed before the test ends. The removal passes a second delegate with the same target and
    // method, not the one added here.
    tray->getChangeEvent().add(new MethodDelegate0<Counter, void>(&counter, &Counter::hit));
    tray->takeItem();
    tray->takeItem();
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(tray->hasItem());
    EXPECT_FALSE(tray->getItemPictures()[0]->isVisible());
    tray->getChangeEvent().remove(new MethodDelegate0<Counter, void>(&counter, &Counter::hit));
}

TEST_F(FactoryTest, ASavedProducingFactoryRestartsItsCycleWithoutTakingTheRecipeAgain)
{
    build();
    // One banana more than feed brings: the cycle eats it as the oldest, and the melon is left in
    // the trough.
    forage->loadForage(ITEM_BANANA);
    feed();
    // Comes after the cycle has started, so this tangerine stays in the feeder. A load that took
    // the recipe again would show in these leftovers.
    fruit->load();
    frame(4.0f);
    sSerializationRecord record;
    factory->save(record);

    // A fresh factory with empty feeders, so what is checked below comes from the record.
    build();
    record.data.position = 0;
    factory->load(record);
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_PRODUCING);
    EXPECT_FLOAT_EQ(factory->getTimeLeft(), 10.0f) << "from its full time";
    EXPECT_EQ(fruit->getCount(), 1u) << "the tangerine left over, not taken again";
    EXPECT_EQ(forage->getCount(), 1u) << "the fruit left in the trough, not eaten again";
    EXPECT_EQ(wood->getCount(), 2u);
}

// Records of a damaged save: every count is checked against the room and the
// bytes left before anything is built from it; the factory stays usable.
TEST_F(FactoryTest, HostileSavedCountsAreRefusedBeforeAnythingIsBuilt)
{
    // The counts stand in the order they have in the record. The forage count is signed, unlike
    // the others, so a negative one can be written too.
    struct Row
    {
        const char* what;
        uint32_t trayCount;
        uint32_t fruitCount;
        uint32_t woodCount;
        int32_t forageCount;
        std::vector<int32_t> fruits;
        uint32_t expectTray, expectFruit, expectForage;
    };
    // The room is 2 on the tray, 4 for fruit and 3 for forage. What was read before the refused
    // count stays and the rest is left out: a tray count of 9 also costs the single fruit after
    // it, while the fruit before the bad wood count is kept. With a wrong kind in the trough, the
    // melon before it remains.
    const Row rows[] = {
        {"tray above its capacity", 9, 1, 0, 0, {}, 0, 0, 0},
        {"item count above capacity", 1, 0x7fffffff, 0, 0, {}, 1, 0, 0},
        {"wood far above a load", 0, 1, 1000000, 0, {}, 0, 1, 0},
        {"forage count past the bytes left", 0, 0, 0, 3, {}, 0, 0, 0},
        {"forage count negative", 0, 0, 0, -5, {}, 0, 0, 0},
        {"forage count huge", 0, 0, 0, 0x7fffffff, {ITEM_MELON, ITEM_MELON}, 0, 0, 0},
        {"forage kind no fruit", 0, 0, 0, 2, {ITEM_MELON, ITEM_WOOD}, 0, 0, 1},
        {"whole and sane", 2, 3, 4, 2, {ITEM_MELON, ITEM_BANANA}, 2, 3, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Built anew for each row, so no count is left over from the one before.
        build();
        sSerializationRecord record;
        sByteStream& out = record.data;
        out.writeValue(Vector2(5.0f, 6.0f));
        out.writeValue(int32_t(3));
        out.writeValue(row.trayCount);
        out.writeValue(row.fruitCount);
        out.writeValue(row.woodCount);
        // The kinds follow this count, four bytes each. With a count of 3 and no kinds only the
        // state and the time are left, 8 bytes where 12 are needed.
        out.writeValue(row.forageCount);
        for (int32_t item : row.fruits)
            out.writeValue(item);
        out.writeValue(int32_t(cGMFactory::STATE_IDLE));
        out.writeValue(10.0f);
        record.data.position = 0;
        factory->load(record);
        EXPECT_EQ(tray->getCount(), row.expectTray);
        EXPECT_EQ(fruit->getCount(), row.expectFruit);
        EXPECT_EQ(forage->getCount(), row.expectForage);
        // Holds for each row, whatever the record claimed.
        EXPECT_LE(tray->getCount(), tray->getCapacity());
        EXPECT_LE(forage->getCount(), forage->getCapacity());
    }
    // A state beyond the three is not entered.
    build();
    sSerializationRecord record;
    record.data.writeValue(Vector2(0.0f, 0.0f));
    record.data.writeValue(int32_t(2));
    record.data.writeValue(uint32_t(0));
    for (int i = 0; i < 2; ++i)
        record.data.writeValue(uint32_t(0));
    record.data.writeValue(int32_t(0));
    // The counts before it are all zero, so the state is the only value that can be refused.
    record.data.writeValue(int32_t(77));
    record.data.position = 0;
    factory->load(record);
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_IDLE);
}

// Before the level where tools can be bought a worn factory keeps working at
// durability 1; from that level on it breaks.
TEST_F(FactoryTest, AFactoryNeverBreaksBeforeTheToolsCanBeBought)
{
    using Progression::workbook;
    auto prefs = std::make_unique<cPrefs>(false);
    auto progress = std::make_unique<cUserData>();
    // Adds a TOOLS column to the usual header; the x in the row of level 2 is what unlocks the
    // tools there.
    std::vector<std::string> unlock = Progression::UNLOCK_HEADER;
    unlock.push_back("TOOLS");
    const Progression::Sheet tasks = {Progression::tasksHeader({"tangerine"}),
                                      {"1", "100", "150", "600", "300", "1"},
                                      {"2", "100", "150", "600", "300", "1"}};
    const std::string book = workbook({{"Tasks", tasks},
                                       {"Unlock", {unlock, {"1", "0", "0", "0", "0", ""}, {"2", "0", "0", "0", "0", "x"}}}});
    files.put(cGMLevelTaskManager::TASKS_FILE, book);
    files.put(cGMLevelTaskManager::FREEPLAY_TASKS_FILE, book);
    resources->load(cGMLevelTaskManager::TASKS_FILE, 0);
    resources->load(cGMLevelTaskManager::FREEPLAY_TASKS_FILE, 0);
    auto goals = std::make_unique<cGMLevelTaskManager>();
    const InstalledHost<iGMProgressGoal> goal(goals.get());
    // Makes sure the workbook was read as meant, since the rest of the test depends on this level.
    ASSERT_EQ(goals->getUnlockLevel(u"TOOLS"), 2u);

    g_draw = 0.0f;
    build();
    progress->setLevel(1);
    // From durability 2 the three cycles leave 1, 1 and 1: the first wears it down and the others
    // must not take the last point.
    for (int cycle = 0; cycle < 3; ++cycle) {
        feed();
        ASSERT_EQ(factory->getState(), cGMFactory::STATE_PRODUCING);
        factory->finishProduction();
        tray->takeItem();
        EXPECT_FALSE(factory->isBroken()) << "cycle " << cycle;
    }
    EXPECT_EQ(factory->getDurability(), 1);

    // The same factory is used on, so the level is looked up when a cycle ends and not fixed when
    // the factory is built.
    progress->setLevel(2);
    feed();
    factory->finishProduction();
    EXPECT_TRUE(factory->isBroken());
    // Released here because TearDown would do it only after the goals, the progress and the
    // preferences of this test are gone.
    factory.reset();
    goals.reset();
}
