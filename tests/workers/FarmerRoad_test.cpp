// The farmer on the first farm, sent by the player's orders as a level
// would queue them, with every object of the field running its frames: he
// takes soil, digs a bed, takes seeds and plants them, fetches a bucket of
// water and waters the crop, takes a crate, harvests the ripe fruit and
// delivers it to the storehouse.

#include "shell/ObjectTypes.h"
#include "zora/Bag.h"
#include "world/ItemSource.h"
#include "zora/Storehouse.h"
#include "FieldStage.h"
#include "support/FakeSource.h"

#include <gtest/gtest.h>

using namespace Workers;

class FarmerRoad : public FieldStage
{
protected:
    // Frames of the whole field until the farmer has done every order.
    bool work(float seconds = 60.0f)
    {
        return frameUntil(0.05f, static_cast<int>(seconds / 0.05f), [&] {
            return countOrders(farmer) == 0 && farmer->isIdle();
        });
    }
    void click(iGMTerrainObject* target) { order(farmer, target, target->getPosition()); }
    // An endless pile or the well (their classes come with later farm
    // objects).
    Fixtures::FakeSource* pile(int32_t kind, int32_t item, const Vector2& offset)
    {
        auto* p = keep(new Fixtures::FakeSource(kind, item));
        terrain->pinChild(p, false);
        p->setPosition(freeNear(farmer->getPosition() + offset));
        return p;
    }

    cGMCharacter* farmer = nullptr;
};

TEST_F(FarmerRoad, TheFarmerPlantsWatersAndHarvestsABedOnTheClicksOfThePlayer)
{
    farmer = makeFarmer(centre());
    ASSERT_NE(farmer, nullptr);
    cGMCharacterHands& hands = farmer->getHands();
    auto* soilBag = add<cGMBag>(OBJECT_TYPE_BAG_SOIL, freeNear(farmer->getPosition() + Vector2(-256.0f, -96.0f)));
    auto* seedBag = add<cGMBag>(OBJECT_TYPE_BAG_TANGERINE, freeNear(farmer->getPosition() + Vector2(-256.0f, 96.0f)));
    auto* storehouse = add<cGMStorehouse>(OBJECT_TYPE_STOREHOUSE, freeNear(farmer->getPosition() + Vector2(320.0f, 200.0f)));
    ASSERT_TRUE(soilBag && seedBag && storehouse);
    Fixtures::FakeSource* buckets = pile(OBJECT_KIND_BUCKETS, ITEM_BUCKET, Vector2(200.0f, -160.0f));
    Fixtures::FakeSource* well = pile(OBJECT_KIND_WELL, ITEM_WATER, Vector2(300.0f, -120.0f));
    Fixtures::FakeSource* crates = pile(OBJECT_KIND_CRATES, ITEM_CRATE, Vector2(-320.0f, 0.0f));

    // Soil from its bag, then a click on open ground digs a bed there.
    click(soilBag);
    ASSERT_TRUE(work());
    EXPECT_EQ(hands.countItems(ITEM_SOIL), 1u);
    const Vector2 field = freeNear(farmer->getPosition() + Vector2(128.0f, 64.0f));
    order(farmer, nullptr, field);
    ASSERT_TRUE(work());
    ASSERT_EQ(manager->getSoils().size(), 1u);
    auto* bed = dynamic_cast<cGMSoil*>(manager->getSoils()[0]);
    ASSERT_NE(bed, nullptr);
    EXPECT_EQ(hands.countItems(ITEM_SOIL), 0u);

    // Seeds, then a click on the bed plants them.
    click(seedBag);
    ASSERT_TRUE(work());
    EXPECT_EQ(hands.countItems(ITEM_TANGERINE_SEED), 1u);
    click(bed);
    ASSERT_TRUE(work());
    ASSERT_NE(bed->getPlant(), nullptr);
    EXPECT_EQ(bed->getPlant()->getItemType(), ITEM_TANGERINE);
    EXPECT_TRUE(hands.getItems().empty());

    // A bucket, water from the well, then the bed: watering.
    click(buckets);
    click(well);
    click(bed);
    ASSERT_TRUE(work());
    EXPECT_EQ(hands.countItems(ITEM_WATER), 0u) << "the water went on the bed";
    EXPECT_TRUE(hands.getItems().empty());

    // A crate, the crop ripens, the bed again: harvesting.
    click(crates);
    ASSERT_TRUE(work());
    ASSERT_TRUE(frameUntil(0.1f, 600, [&] { return bed->getPlant() != nullptr && bed->getPlant()->hasItem(); }))
        << "the crop ripens";
    click(bed);
    ASSERT_TRUE(work());
    EXPECT_EQ(hands.countItems(ITEM_TANGERINE), 1u);

    // And the fruit to the storehouse.
    click(storehouse);
    ASSERT_TRUE(work());
    EXPECT_TRUE(hands.getItems().empty());
}
