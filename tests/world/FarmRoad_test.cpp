// The first level played by clicks, as a player plays it: the farmer waters
// the beds, harvests in crates and delivers to the storehouse until the goal
// is met, the win panel leads on, and the map shows the next level open.

#include "frontend/MapScreen.h"
#include "shell/WindowManager.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/WaypointManager.h"
#include "world/LevelStage.h"
#include "zora/Animal.h"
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
    iGMTerrainObject* bag = objectOfKind(OBJECT_KIND_BAG);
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
    const int money = progress()->money[0];
    const int reward = goal().reward;

    // The goat's milk: a bucket, the goat once it is ready, the storehouse.
    auto* goat = dynamic_cast<iGMAnimal*>(objectOfKind(OBJECT_KIND_ANIMAL));
    ASSERT_NE(goat, nullptr) << describe();
    ASSERT_GT(goal().getNeeded(ITEM_MILK), 0);
    ASSERT_TRUE(frameUntil(6000, [&] { return goat->canBeCollected(); })) << describe();
    ASSERT_TRUE(clickObject(buckets)) << describe();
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
            if (plant->getState() == cGMPlant::NEED_WATER) {
                ASSERT_TRUE(clickObject(buckets)) << describe();
                ASSERT_TRUE(clickObject(well)) << describe();
                ASSERT_TRUE(clickObject(bed)) << describe();
                ASSERT_TRUE(farmerDone()) << describe();
            } else if (plant->getState() == cGMPlant::RIPE) {
                ASSERT_TRUE(clickObject(crates)) << describe();
                ASSERT_TRUE(clickObject(bed)) << describe();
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
    EXPECT_EQ(progress()->level[0], 2);
    EXPECT_GE(progress()->money[0], money + reward);
    game()->confirmMap();
    answer(true);
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    EXPECT_EQ(m_loop->getMenuLoop()->getWindowManager()->getTopWindow(), m_loop->getMenuLoop()->getMapScreen());
}
} // namespace
