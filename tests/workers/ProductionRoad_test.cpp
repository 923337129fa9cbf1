// A production chain on the shipped farm, run by the farmer on the player's
// orders: tangerines and wood into the jam maker, the jam off its tray and
// into the storehouse.

#include "workers/Character.h"
#include "shell/ObjectTypes.h"
#include "zora/Factory.h"
#include "world/Feeder.h"
#include "zora/Storehouse.h"
#include "zora/TrayItem.h"
#include "FieldStage.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Workers;

class ProductionRoad : public FieldStage
{
protected:
    bool work(float seconds = 60.0f)
    {
        return frameUntil(0.05f, static_cast<int>(seconds / 0.05f), [&] {
            return countOrders(farmer) == 0 && farmer->isIdle();
        });
    }
    void click(iGMTerrainObject* target) { order(farmer, target, target->getPosition()); }

    cGMCharacter* farmer = nullptr;
};

TEST_F(ProductionRoad, TangerinesAndWoodBecomeJamThatReachesTheStorehouse)
{
    farmer = makeFarmer(centre());
    ASSERT_NE(farmer, nullptr);
    auto* factory = add<cGMFactory>(OBJECT_TYPE_FACTORY_TANGERINE_JAM,
                                    freeNear(farmer->getPosition() + Vector2(-260.0f, -60.0f)));
    auto* storehouse =
        add<cGMStorehouse>(OBJECT_TYPE_STOREHOUSE, freeNear(farmer->getPosition() + Vector2(300.0f, 160.0f)));
    ASSERT_TRUE(factory && storehouse);
    ASSERT_TRUE(factory->isConfigured()) << logText();
    iGMFeeder* fruit = factory->getFeeder(ITEM_TANGERINE);
    iGMFeeder* wood = factory->getFeeder(ITEM_WOOD);
    cGMTrayItem* tray = factory->getTray();
    ASSERT_TRUE(fruit && wood && tray);
    const uint32_t portion = factory->getRecipeCount(ITEM_TANGERINE);
    ASSERT_GT(portion, 0u);
    cGMCharacterHands& hands = farmer->getHands();

    // A crate of harvested tangerines into the factory.
    hands.clear();
    hands.addItem(ITEM_CRATE);
    for (uint32_t i = 0; i < portion; ++i)
        hands.addItem(ITEM_TANGERINE);
    ASSERT_EQ(hands.countItems(ITEM_TANGERINE), portion);
    click(factory);
    ASSERT_TRUE(work());
    EXPECT_EQ(fruit->getCount(), portion);
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_IDLE) << "the fire box is still cold";

    // Wood for the fire: the cycle starts and takes the recipe.
    give(hands, ITEM_WOOD, 1);
    click(factory);
    ASSERT_TRUE(work());
    ASSERT_EQ(factory->getState(), cGMFactory::STATE_PRODUCING);
    EXPECT_EQ(fruit->getCount(), 0u);

    // The jam comes out on the tray; the farmer takes it to the storehouse.
    ASSERT_TRUE(frameUntil(0.1f, 600, [&] { return tray->hasItem(); })) << "a cycle ends";
    EXPECT_EQ(tray->getItemType(), ITEM_JAM_TANGERINE);
    hands.clear();
    click(tray);
    ASSERT_TRUE(work());
    EXPECT_EQ(hands.countItems(ITEM_JAM_TANGERINE), 1u);
    EXPECT_FALSE(tray->hasItem());
    click(storehouse);
    ASSERT_TRUE(work());
    EXPECT_TRUE(hands.getItems().empty());
    ASSERT_FALSE(effects.deliveries.empty());
    const auto& [accepted, refused] = effects.deliveries.back();
    EXPECT_EQ(std::count(accepted.begin(), accepted.end(), ITEM_JAM_TANGERINE) +
                  std::count(refused.begin(), refused.end(), ITEM_JAM_TANGERINE),
              1);
}
