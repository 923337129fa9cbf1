// The purse on a real day of the shipped game: what the shop sells is paid
// and what the sell mode sells is paid out, each through the purse's owner
// under its reason, and the level kept when the program closes brings the
// balance back when it is continued (the progress record does not hold it).

#include "game/CampaignPlayer.h"

#include <gtest/gtest.h>

namespace
{
class PurseRoadTest : public Fixtures::CampaignPlayer
{
protected:
    // A day past the lessons whose shop sells the hen house.
    static constexpr int DAY = 5;
    static constexpr int NEW_PLAYERS_PURSE = 200;
};

TEST_F(PurseRoadTest, APurchaseAndASaleMoveThePurseAndTheKeptLevelBringsItBack)
{
    startWithPlayer();
    enterLevel(DAY, 0, 3, true);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    const int before = progress()->getBalance();
    ASSERT_TRUE(openShop());
    const cSHShopButton* offered = product(u"HEN_HOUSE");
    ASSERT_NE(offered, nullptr);
    const int cost = int(offered->getCost());
    ASSERT_GE(before, cost) << "a player who won every day before can pay for it";
    closeShop();

    size_t houses = 0;
    while (objectOfType(OBJECT_TYPE_HEN_HOUSE, houses) != nullptr)
        ++houses;
    ASSERT_TRUE(buyAndPlace(u"HEN_HOUSE")) << describe();
    iGMTerrainObject* house = objectOfType(OBJECT_TYPE_HEN_HOUSE, houses);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(progress()->getBalance(), before - cost);
    EXPECT_EQ(progress()->getMoved(eMoneyReason::PURCHASE), -cost);

    // Sold again in the sell mode, for what it fetches now.
    const int price = int(house->getCost(false));
    ASSERT_GT(price, 0);
    UI::cCheckButton* sell = game()->getStatusPanel()->getSellButton();
    click(sell);
    frame();
    ASSERT_EQ(game()->getInteractionMode(), cGMGameLoop::MODE_SELL);
    ASSERT_TRUE(clickObject(house));
    ASSERT_TRUE(frameUntil(120, [&] { return objectOfType(OBJECT_TYPE_HEN_HOUSE, houses) == nullptr; }));
    if (game()->getInteractionMode() == cGMGameLoop::MODE_SELL)
        click(sell);
    frame();
    const int kept = progress()->getBalance();
    EXPECT_EQ(kept, before - cost + price);
    EXPECT_EQ(progress()->getMoved(eMoneyReason::SALE), price);

    // Closed midway and continued: the level's snapshot puts the purse back.
    stop();
    start();
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    ASSERT_EQ(progress()->getBalance(), NEW_PLAYERS_PURSE) << "the purse is kept by the level, not the profile";
    ASSERT_NE(kept, NEW_PLAYERS_PURSE);
    enterLevel(DAY, 0, 2);
    ASSERT_TRUE(frameUntil(600, [&] {
        return game() != nullptr && (game()->getState() == cGMGameLoop::STATE_START_PANEL ||
                                     game()->getState() == cGMGameLoop::STATE_PLAY);
    }));
    EXPECT_EQ(goal().level, DAY);
    EXPECT_EQ(progress()->getBalance(), kept);
    EXPECT_EQ(progress()->getMoved(eMoneyReason::RESTORE), kept - NEW_PLAYERS_PURSE);
}
} // namespace
