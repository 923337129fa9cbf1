// The helper hired in the shop, played by clicks on the shipped data: a
// player on a level that offers it buys it in the buildings tab and puts it
// down; it rests at its place until the player spends skill points on a
// helper skill at the skill bar, then works the farm by itself for the
// skill's time (its jobs serve the day's goal) and rests again.

#include "game/CampaignPlayer.h"
#include "hud/RatingProgress.h"
#include "progression/SkillManager.h"
#include "workers/Helper.h"
#include "world/Task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace
{
class HelperRoadTest : public Fixtures::CampaignPlayer
{
protected:
    cGMHelper* helper() const { return dynamic_cast<cGMHelper*>(game()->getObjectManager()->getHelper()); }
    cSkillManager* skills() const { return cSkillManager::getInstance(); }
    bool asleep() const
    {
        return helper()->getTask() != nullptr && helper()->getTask()->getPhase() == cGMHelper::PHASE_SLEEP;
    }
    // The goods the goal still wants, all kinds together.
    int stillNeeded() const
    {
        int sum = 0;
        for (int32_t item = 0; item < ITEM_TYPE_COUNT; ++item)
            sum += needed(item);
        return sum;
    }
    // A player who has come to the day.
    void enterDay(int level)
    {
        enterLevel(level);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    }
    // The helper bought by clicks and put down beside the storehouse.
    void hire()
    {
        ASSERT_TRUE(buy(u"HELPER")) << describe();
        ASSERT_NE(game()->getObjectManager()->getCarried(), nullptr);
        ASSERT_TRUE(putDown(objectOfType(OBJECT_TYPE_STOREHOUSE)->getPosition() + Vector2(200.0f, 200.0f)));
        closeShop();
        ASSERT_NE(helper(), nullptr);
    }
    // A player with savings on the day, the helper hired and gone to sleep.
    void hiredAsleep(int level, int money)
    {
        startWithPlayer();
        ASSERT_NO_FATAL_FAILURE(enterDay(level));
        progress()->restoreBalance(money);
        ASSERT_NO_FATAL_FAILURE(hire());
        ASSERT_TRUE(frameUntil(2000, [&] { return asleep(); }));
    }
};

TEST_F(HelperRoadTest, HiredInTheShopTheHelperRestsUntilAHelperSkillSendsItToWork)
{
    startWithPlayer();
    ASSERT_NO_FATAL_FAILURE(enterDay(5));
    ASSERT_EQ(helper(), nullptr);
    // Savings of the levels before.
    progress()->restoreBalance(1000);

    // Without a helper the helper skills are not offered, whatever the
    // points: they would take them and wake nobody.
    skills()->points = skills()->maxPoints;
    EXPECT_FALSE(skills()->isReady(HELPER_GARDENER));
    skills()->points = 0;

    ASSERT_NO_FATAL_FAILURE(hire());
    EXPECT_EQ(int(progress()->getBalance()), 1000 - 250);
    // One helper works a farm: the shop sells no second one.
    EXPECT_FALSE(buy(u"HELPER"));
    closeShop();
    EXPECT_EQ(int(progress()->getBalance()), 750);

    // It walks to its place and sleeps; no job of its own.
    ASSERT_TRUE(frameUntil(2000, [&] { return asleep(); }));
    EXPECT_FALSE(helper()->isAIEnabled());
    EXPECT_EQ(game()->getWaypointManager()->countWaypoints(helper()), 0u);

    // The player sows what the goal needs (buying its seeds) until a tree of
    // it bears or thirsts; the points the farmer's combos would have
    // brought by then fill the skill bar, and the gardener's button wakes
    // the helper.
    const auto treeWantsWork = [&] {
        for (cGMSoil* bed : beds())
            if (cGMPlant* plant = plantOf(bed); plant != nullptr && !plant->isGrass() && wanted(plant->getCropKind()) &&
                                                (plant->hasItem() || plant->getState() == cGMPlant::NEED_WATER))
                return true;
        return false;
    };
    for (int i = 0; i < 3000 && playing() && !treeWantsWork(); ++i) {
        if (farmerIdle() && farmErrand())
            continue;
        for (int n = 0; n < 10; ++n)
            frame();
    }
    ASSERT_TRUE(treeWantsWork()) << describe();
    ASSERT_TRUE(farmerDone());
    const float cost = skills()->need[HELPER_GARDENER];
    if (skills()->points < cost)
        skills()->addPoints(unsigned(std::ceil(cost - skills()->points)));
    const float points = skills()->points;
    ASSERT_TRUE(frameUntil(30, [&] { return game()->getStatusPanel()->getRating()->getButton(HELPER_GARDENER)->isEnabled(); }));
    click(game()->getStatusPanel()->getRating()->getButton(HELPER_GARDENER));
    ASSERT_EQ(skills()->activeHelperSkill, HELPER_GARDENER);
    EXPECT_TRUE(helper()->isAIEnabled());

    // The player leaves the farm to the helper for the skill's time: what
    // the goal gets now, the helper brought, and its jobs are a gardener's.
    EXPECT_EQ(skills()->points, points - cost);
    const int before = stillNeeded();
    std::set<int32_t> jobs;
    frameUntil(4000, [&] {
        if (iGMTask* task = helper()->getTask())
            jobs.insert(task->getType());
        return skills()->activeHelperSkill == HELPER_NONE;
    });
    EXPECT_TRUE(jobs.count(TASK_TYPE_HARVESTING) > 0 || jobs.count(TASK_TYPE_WATERING) > 0 ||
                jobs.count(TASK_TYPE_PLANTING) > 0)
        << describe();
    EXPECT_LT(stillNeeded(), before) << describe();
    for (int32_t job : {TASK_TYPE_MILKING, TASK_TYPE_REPAIR})
        EXPECT_EQ(jobs.count(job), 0u) << "not a gardener's job: " << job;

    // The skill ran out: the helper ends its orders and goes back to sleep.
    ASSERT_TRUE(frameUntil(4000, [&] { return asleep(); })) << describe();
    EXPECT_FALSE(helper()->isAIEnabled());
}

// Later on the helper upgrade makes it work faster and walk faster from its
// next start on, and the herder's skill sends it to the animals with the
// herder's permissions instead of the gardener's.
TEST_F(HelperRoadTest, TheUpgradeSpeedsTheHelperAndTheHerderSkillGivesItTheHerdersJobs)
{
    ASSERT_NO_FATAL_FAILURE(hiredAsleep(8, 2000));
    const float plainWork = helper()->getBaseWorkSpeed();
    ASSERT_NE(plainWork, helper()->getUpgradedWorkSpeed());

    const int money = int(progress()->getBalance());
    ASSERT_TRUE(buy(u"UPG_HELPER")) << describe();
    closeShop();
    EXPECT_EQ(int(progress()->getBalance()), money - int(product(u"UPG_HELPER")->getCost()));
    EXPECT_EQ(helper()->getBaseWorkSpeed(), helper()->getUpgradedWorkSpeed());

    const float cost = skills()->need[HELPER_HERDER];
    skills()->addPoints(unsigned(std::ceil(cost)));
    UI::iButton* herder = game()->getStatusPanel()->getRating()->getButton(HELPER_HERDER);
    ASSERT_TRUE(frameUntil(30, [&] { return herder->isEnabled(); }));
    click(herder);
    ASSERT_EQ(skills()->activeHelperSkill, HELPER_HERDER);
    EXPECT_TRUE(helper()->isAIEnabled());
    EXPECT_EQ(&helper()->getAI().getPermissions(), &helper()->getHarvesterPermissions());
    EXPECT_FLOAT_EQ(helper()->getSpeed(), helper()->getHarvesterSpeed() * helper()->getUpgradeSpeedFactor());
    // The herder milks and waters the animals; the beds are the gardener's.
    const sAIPermissions& allowed = helper()->getAI().getPermissions();
    EXPECT_TRUE(allowed.can(sAIPermissions::CAN_TAKE_PRODUCTS));
    EXPECT_TRUE(allowed.can(sAIPermissions::CAN_FILL_WATER));
    EXPECT_FALSE(allowed.can(sAIPermissions::CAN_CREATE_PLANTS));
    EXPECT_FALSE(allowed.can(sAIPermissions::CAN_WATERING));
}
// As seen in play: the player clicks a thirsty tree with no water in the
// hands (the farmer walks there and can do nothing for it) and wakes the
// gardener; the farmer's order on the tree's bed ends with his errand, and
// the helper brings the tree its water within the skill's time.
TEST_F(HelperRoadTest, TheGardenerWatersATreeThePlayerClickedWithoutWater)
{
    ASSERT_NO_FATAL_FAILURE(hiredAsleep(5, 1000));
    const auto thirsty = [&]() -> cGMPlant* {
        for (cGMSoil* bed : beds())
            if (cGMPlant* plant = plantOf(bed);
                plant != nullptr && !plant->isGrass() && plant->getState() == cGMPlant::NEED_WATER)
                return plant;
        return nullptr;
    };
    // The player sows and harvests but leaves the watering.
    for (int i = 0; i < 3000 && playing() && thirsty() == nullptr; ++i) {
        if (farmerIdle() && (harvest() || plant() || shopForGoal() || emptyHands()))
            continue;
        for (int n = 0; n < 10; ++n)
            frame();
    }
    cGMPlant* tree = thirsty();
    ASSERT_NE(tree, nullptr) << describe();
    ASSERT_TRUE(farmerDone());
    ASSERT_EQ(hands().countItems(ITEM_WATER), 0u);
    click(tree);
    const float cost = skills()->need[HELPER_GARDENER];
    if (skills()->points < cost)
        skills()->addPoints(unsigned(std::ceil(cost - skills()->points)));
    UI::iButton* gardener = game()->getStatusPanel()->getRating()->getButton(HELPER_GARDENER);
    ASSERT_TRUE(frameUntil(30, [&] { return gardener->isEnabled(); }));
    click(gardener);
    ASSERT_EQ(skills()->activeHelperSkill, HELPER_GARDENER);

    bool helperWateredIt = false;
    frameUntil(4000, [&] {
        helperWateredIt = helperWateredIt || (helper()->getTask() != nullptr &&
                                              helper()->getTask()->getType() == TASK_TYPE_WATERING &&
                                              helper()->getCurrentTarget() == tree->getBed());
        return tree->getState() != cGMPlant::NEED_WATER || skills()->activeHelperSkill == HELPER_NONE;
    });
    EXPECT_NE(tree->getState(), cGMPlant::NEED_WATER) << describe();
    EXPECT_TRUE(helperWateredIt) << describe();
}
} // namespace
