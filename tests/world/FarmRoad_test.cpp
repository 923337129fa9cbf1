// The first level played by clicks, as a player plays it: the farmer waters
// the beds, harvests in crates and delivers to the storehouse until the goal
// is met, the win panel leads on, and the map shows the next level open.

#include "frontend/MapScreen.h"
#include "shell/WindowManager.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/WaypointManager.h"
#include "level/LevelStage.h"
#include "shell/ObjectTypes.h"
#include "progression/TutorialSteps.h"
#include "world/Task.h"
#include "zora/Animal.h"
#include "zora/DrinkingBowl.h"
#include "zora/Plant.h"
#include "zora/Soil.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
class FarmRoadTest : public Fixtures::LevelStage
{
protected:
    // In play and the goal not met yet.
    bool playing() const
    {
        return game()->getState() == cGMGameLoop::STATE_PLAY && !goal().neededItems.empty();
    }
    cGMCharacter* farmer() const { return dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter()); }
    // Frames until the farmer has done every order.
    bool farmerDone(int frames = 3000)
    {
        return frameUntil(frames, [&] {
            return game()->getWaypointManager()->countWaypoints(farmer()) == 0 && farmer()->isIdle();
        });
    }
    std::string describe() const
    {
        std::ostringstream out;
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects()) {
            out << "kind " << object->getKind();
            if (auto* bed = dynamic_cast<cGMSoil*>(object); bed != nullptr && bed->getPlant() != nullptr)
                out << " plant state " << bed->getPlant()->getState();
            if (auto* animal = dynamic_cast<iGMAnimal*>(object))
                out << " animal state " << animal->getState() << " ready " << animal->isReady() << " hungry "
                    << animal->isHungry() << " thirsty " << animal->isThirsty() << " task "
                    << (animal->getTask() != nullptr ? animal->getTask()->getType() : -1) << " at " << animal->getPosition().x
                    << "," << animal->getPosition().y;
            if (auto* bowl = dynamic_cast<cGMDrinkingBowl*>(object))
                out << " water " << bowl->getWater() << " at " << bowl->getPosition().x << "," << bowl->getPosition().y;
            out << "\n";
        }
        out << "needed " << goal().getNeeded(ITEM_TANGERINE) << " state " << game()->getState();
        return out.str();
    }
};

TEST_F(FarmRoadTest, LevelOneByClicksToTheWinAndTheMapWithLevelTwoOpen)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    ASSERT_NE(farmer(), nullptr);
    iGMTerrainObject* crates = objectOfKind(OBJECT_KIND_CRATES);
    iGMTerrainObject* storehouse = objectOfKind(OBJECT_KIND_STOREHOUSE);
    iGMTerrainObject* well = objectOfKind(OBJECT_KIND_WELL);
    iGMTerrainObject* buckets = objectOfKind(OBJECT_KIND_BUCKETS);
    ASSERT_TRUE(crates && storehouse && well && buckets) << describe();
    iGMTerrainObject* bag = objectOfType(OBJECT_TYPE_BAG_TANGERINE);
    ASSERT_NE(bag, nullptr) << describe();
    // The empty beds are the crop's; the grass bed is the goat's.
    std::vector<cGMSoil*> beds;
    for (size_t n = 0; auto* bed = dynamic_cast<cGMSoil*>(objectOfKind(OBJECT_KIND_SOIL, n)); ++n) {
        if (bed->getPlant() == nullptr)
            beds.push_back(bed);
    }
    ASSERT_GE(beds.size(), 2u) << describe();

    // Seeds from the bag into each empty bed.
    for (cGMSoil* bed : beds) {
        ASSERT_TRUE(clickObject(bag)) << describe();
        ASSERT_TRUE(clickObject(bed)) << describe();
        ASSERT_TRUE(farmerDone()) << describe();
        ASSERT_NE(bed->getPlant(), nullptr) << describe();
        EXPECT_EQ(bed->getPlant()->getCropKind(), ITEM_TANGERINE);
    }
    ASSERT_GT(goal().getNeeded(ITEM_TANGERINE), 0);
    const int money = int(progress()->getBalance());
    const int reward = goal().reward;

    // The goat's milk: a bucket, the goat once it is ready, the storehouse.
    auto* goat = dynamic_cast<iGMAnimal*>(objectOfKind(OBJECT_KIND_ANIMAL));
    ASSERT_NE(goat, nullptr) << describe();
    ASSERT_GT(goal().getNeeded(ITEM_MILK), 0);
    iGMTerrainObject* bowl = objectOfKind(OBJECT_KIND_DRINKING_BOWL);
    ASSERT_NE(bowl, nullptr) << describe();
    for (int errand = 0; errand < 10 && !goat->isReady(); ++errand) {
        // A thirsty goat gets water in its bowl.
        ASSERT_TRUE(frameUntil(6000, [&] {
            return goat->isReady() || goat->getState() == iGMAnimal::STATE_WANTS_WATER;
        })) << describe();
        if (goat->getState() == iGMAnimal::STATE_WANTS_WATER) {
            ASSERT_TRUE(clickObject(buckets)) << describe();
            ASSERT_TRUE(clickObject(well)) << describe();
            ASSERT_TRUE(clickObject(bowl)) << describe();
            ASSERT_TRUE(farmerDone()) << describe();
        }
    }
    ASSERT_TRUE(goat->isReady()) << describe();
    // The goat answers a click once the farmer has an empty bucket coming.
    EXPECT_FALSE(goat->canBeCollected());
    ASSERT_TRUE(clickObject(buckets)) << describe();
    EXPECT_TRUE(goat->canBeCollected());
    ASSERT_TRUE(clickObject(goat)) << describe();
    ASSERT_TRUE(clickObject(storehouse)) << describe();
    ASSERT_TRUE(farmerDone()) << describe();
    EXPECT_EQ(goal().getNeeded(ITEM_MILK), 0) << describe();

    int delivered = 0;
    for (int round = 0; round < 60 && playing(); ++round) {
        // Wait for a bed that asks for something.
        ASSERT_TRUE(frameUntil(3000, [&] {
            for (cGMSoil* bed : beds) {
                const cGMPlant* plant = bed->getPlant();
                if (plant != nullptr && (plant->getState() == cGMPlant::RIPE || plant->getState() == cGMPlant::NEED_WATER))
                    return true;
            }
            return !playing();
        })) << describe();
        for (cGMSoil* bed : beds) {
            const cGMPlant* plant = bed->getPlant();
            if (plant == nullptr || !playing())
                continue;
            // The trees are clicked, as the hints ask: a click on a tree
            // is one on its bed.
            if (plant->getState() == cGMPlant::NEED_WATER) {
                ASSERT_TRUE(clickObject(buckets)) << describe();
                ASSERT_TRUE(clickObject(well)) << describe();
                ASSERT_TRUE(clickObject(plant)) << describe();
                ASSERT_TRUE(farmerDone()) << describe();
            } else if (plant->getState() == cGMPlant::RIPE) {
                ASSERT_TRUE(clickObject(crates)) << describe();
                ASSERT_TRUE(clickObject(plant)) << describe();
                ASSERT_TRUE(clickObject(storehouse)) << describe();
                const int32_t before = goal().getNeeded(ITEM_TANGERINE);
                ASSERT_TRUE(frameUntil(3000, [&] { return !playing() || (game()->getWaypointManager()->countWaypoints(farmer()) == 0 && farmer()->isIdle()); })) << describe();
                EXPECT_LT(goal().getNeeded(ITEM_TANGERINE), before) << "the harvest reached the storehouse";
                ++delivered;
            }
        }
    }
    EXPECT_EQ(goal().getNeeded(ITEM_TANGERINE), 0) << describe();
    EXPECT_GE(delivered, 1);
    // The win panel (and any trophy panel) pressed on: level 2 in the same
    // loop, the reward paid.
    ASSERT_TRUE(frameUntil(600, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; })) << describe();
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 1500)) << describe();
    EXPECT_EQ(progress()->getColumn(0).level, 2);
    EXPECT_GE(int(progress()->getBalance()), money + reward);
    game()->confirmMap();
    answer(true);
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    EXPECT_EQ(m_loop->getMenuLoop()->getWindowManager()->getTopWindow(), m_loop->getMenuLoop()->getMapScreen());
}

// The first lesson as a new player meets it: each step points at one object
// and only that object answers; the farmer plants, harvests, stores and
// milks as the hints ask, and the chain ends with the lesson done.
TEST_F(FarmRoadTest, TheFirstLessonLeadsFromTheSeedBagToTheMilkInTheStorehouse)
{
    startWithPlayer(false);
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMTutorialManager* lesson = cGMTutorialManager::getInstance();
    ASSERT_NE(lesson, nullptr);
    ASSERT_TRUE(lesson->isActive());
    ASSERT_TRUE(frameUntil(900, [&] { return lesson->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false); }))
        << "the welcome ends with Got it; step " << lesson->currentStep;

    // An object the step does not point at is refused: the crates while the
    // bag is asked for.
    iGMTerrainObject* crates = objectOfKind(OBJECT_KIND_CRATES);
    ASSERT_TRUE(clickObject(crates));
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer()), 0u);
    EXPECT_EQ(lesson->currentStep, STEP_L1_TAKE_CORN_SEED);

    struct sRow
    {
        int32_t step;
        eTutorialTarget target;
    };
    const sRow rows[] = {
        {STEP_L1_TAKE_CORN_SEED, TARGET_FRUIT_BAG}, {STEP_L1_PLANT_CORN_1, TARGET_BED_A},
        {STEP_L1_PLANT_CORN_2, TARGET_BED_B},       {STEP_L1_TAKE_CRATE, TARGET_CRATE},
        {STEP_L1_HARVEST_CORN, TARGET_BED_B},       {STEP_L1_CORN_TO_STOREHOUSE, TARGET_STOREHOUSE},
        {STEP_L1_TAKE_BUCKET, TARGET_BUCKET},       {STEP_L1_MILK_COW, TARGET_GOAT},
        {STEP_L1_MILK_TO_STOREHOUSE, TARGET_STOREHOUSE},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.step);
        ASSERT_TRUE(frameUntil(3000, [&] { return lesson->currentStep == row.step; }))
            << "step " << lesson->currentStep << "\n" << describe();
        iGMTerrainObject* target = lesson->getTarget(row.target);
        ASSERT_NE(target, nullptr) << describe();
        if (row.step == STEP_L1_HARVEST_CORN) {
            // The beds grow fast in this step; the harvest waits for ripe fruit.
            auto* bed = dynamic_cast<cGMSoil*>(target);
            ASSERT_NE(bed, nullptr);
            ASSERT_TRUE(frameUntil(3000, [&] {
                return bed->getPlant() != nullptr && bed->getPlant()->getState() == cGMPlant::RIPE;
            })) << describe();
        }
        if (row.step == STEP_L1_MILK_COW) {
            auto* goat = dynamic_cast<iGMAnimal*>(target);
            ASSERT_NE(goat, nullptr);
            ASSERT_TRUE(frameUntil(600, [&] { return goat->canBeCollected(); }))
                << "the lesson goat has milk at once\n" << describe();
        }
        // A step may ask for more than one errand (two seeds from the bag,
        // the harvest of both beds).
        bool done = false;
        for (int errand = 0; errand < 3 && !done; ++errand) {
            if (row.step == STEP_L1_HARVEST_CORN && errand == 1)
                target = lesson->getTarget(TARGET_BED_A);
            ASSERT_TRUE(clickObject(target)) << describe();
            done = frameUntil(3000, [&] {
                return lesson->currentStep != row.step ||
                       (game()->getWaypointManager()->countWaypoints(farmer()) == 0 && farmer()->isIdle());
            }) && frameUntil(10, [&] { return lesson->currentStep != row.step; });
        }
        ASSERT_TRUE(done) << "step " << lesson->currentStep << "\n" << describe();
    }
    EXPECT_LT(goal().getNeeded(ITEM_TANGERINE), 3);
    EXPECT_EQ(goal().getNeeded(ITEM_MILK), 0);
}
} // namespace
