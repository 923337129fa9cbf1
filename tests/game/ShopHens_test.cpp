// The shop sells no bird a hen house has no room for: a hen bought while
// every house is full could not be put down and stayed on the cursor until
// the right button took it back. Played by clicks on the shipped data.

#include "game/CampaignPlayer.h"

#include <gtest/gtest.h>

namespace
{
class ShopHensTest : public Fixtures::CampaignPlayer
{
protected:
    static constexpr int ANIMALS_DAY = 7;
};

TEST_F(ShopHensTest, AFullHenHouseTakesNoMoreHensAndTheShopSaysSo)
{
    // The animals' day: hens and poults in the shop, no lesson holding it.
    startWithPlayer();
    enterLevel(ANIMALS_DAY);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    ASSERT_LE(game()->getLevelTaskManager()->getUnlockLevel(u"ANIMAL_POULT"), unsigned(ANIMALS_DAY));
    progress()->restoreBalance(5000);

    // No house yet: nowhere for a hen to sleep.
    ASSERT_NE(product(u"ANIMAL_CHICKEN"), nullptr);
    EXPECT_FALSE(buy(u"ANIMAL_CHICKEN"));
    EXPECT_EQ(product(u"ANIMAL_CHICKEN")->getState(), cSHShopButton::LIMITED);
    EXPECT_EQ(game()->getObjectManager()->getCarried(), nullptr);
    closeShop();

    if (objectOfType(OBJECT_TYPE_HEN_HOUSE) == nullptr) {
        ASSERT_TRUE(buyAndPlace(u"HEN_HOUSE")) << describe();
    }
    // Hens bought and put down until the house is full, each paid.
    int bought = 0;
    while (game()->getObjectManager()->findHenHouseWithPlace() != nullptr && bought < 8) {
        const int money = int(progress()->getBalance());
        ASSERT_TRUE(buyAndPlace(u"ANIMAL_CHICKEN")) << describe();
        EXPECT_LT(int(progress()->getBalance()), money);
        ++bought;
        // A hen moves into its house once it is on the field.
        frameUntil(10, [] { return false; });
    }
    ASSERT_GT(bought, 0);
    ASSERT_EQ(game()->getObjectManager()->findHenHouseWithPlace(), nullptr);

    // The house is full: the shop offers no further hen nor poult, says
    // why, and nothing comes onto the cursor.
    const int money = int(progress()->getBalance());
    for (const char16_t* bird : {u"ANIMAL_CHICKEN", u"ANIMAL_POULT"}) {
        SCOPED_TRACE(toUTF8(WString(bird)));
        EXPECT_FALSE(buy(bird));
        EXPECT_EQ(product(bird)->getState(), cSHShopButton::LIMITED);
        EXPECT_EQ(game()->getObjectManager()->getCarried(), nullptr);
    }
    closeShop();
    EXPECT_EQ(int(progress()->getBalance()), money);
}
} // namespace
