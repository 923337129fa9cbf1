// The bubble over a wanting animal on the shipped data in a running level:
// it shows what holds the animal back now, so that a player who brings
// what it shows gets the animal going. A goat without grass whose bowl is
// empty as well shows the water: grass alone would not carry it past its
// next drink.

#include "level/LevelStage.h"
#include "shell/ObjectTypes.h"
#include "ui/Picture.h"
#include "world/FieldQueries.h"
#include "zora/GrazingAnimal.h"
#include "zora/Plant.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class NeedBubbleRoadTest : public Fixtures::LevelStage
{
protected:
    std::vector<iGMWaterHolder*> bowls() const
    {
        std::vector<iGMWaterHolder*> found;
        for (iGMTerrainObject* bowl : game()->getObjectManager()->getDrinkingBowls())
            if (auto* water = dynamic_cast<iGMWaterHolder*>(bowl))
                found.push_back(water);
        return found;
    }
    void setBowls(int32_t water) const
    {
        for (iGMWaterHolder* bowl : bowls())
            bowl->setWater(water);
    }
};

// The goat's grass is not grown (it waits for water of its own) and its
// bowl is full: it wants grass. A thief empties the bowl: the bubble shows
// water. The bowl filled again, it shows grass; the grass grown, none.
TEST_F(NeedBubbleRoadTest, AWantingGoatShowsWaterWhileItsBowlIsEmpty)
{
    startWithPlayer();
    enterLevel(5);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    auto* goat = dynamic_cast<iGMGrazingAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_GOAT));
    ASSERT_NE(goat, nullptr);
    ASSERT_FALSE(bowls().empty()) << "the farm has a drinking bowl";
    const std::vector<iGMTerrainObject*> grass = game()->getObjectManager()->getGrassPlants();
    ASSERT_FALSE(grass.empty()) << "the farm grows grass";
    for (iGMTerrainObject* plant : grass)
        dynamic_cast<cGMPlant*>(plant)->setState(cGMPlant::NEED_WATER);
    setBowls(4);

    ASSERT_TRUE(frameUntil(20000, [&] { return goat->getState() == iGMAnimal::STATE_WANTS_FOOD; }));
    frame();
    EXPECT_EQ(goat->getNeedBubble(), goat->getEatIcon()) << "it wants grass, and has water";

    for (iGMWaterHolder* bowl : bowls())
        bowl->empty();
    frame();
    EXPECT_EQ(goat->getNeedBubble(), goat->getDrinkIcon()) << "grass shown while the bowl is empty";
    EXPECT_FALSE(goat->getEatIcon()->isVisible()) << "one bubble at a time";

    setBowls(4);
    frame();
    EXPECT_EQ(goat->getNeedBubble(), goat->getEatIcon()) << "the bowl is full again, the grass still lacks";
    EXPECT_FALSE(goat->getDrinkIcon()->isVisible());

    game()->cheatRipenPlants();
    EXPECT_TRUE(frameUntil(60, [&] { return goat->getNeedBubble() == nullptr; })) << "the grass has grown";
}
} // namespace
