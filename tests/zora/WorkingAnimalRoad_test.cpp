// A factory driven by a donkey on the shipped farm, as the running level
// drives it: the donkey eats a fruit of its trough before every cycle, falls
// asleep once the trough is empty, stays asleep when fruit comes again, and
// goes back to work only after the player clicks it.

#include "shell/ObjectTypes.h"
#include "zora/Factory.h"
#include "zora/FeederForage.h"
#include "zora/Slave.h"
#include "zora/StandStage.h"
#include "zora/TrayItem.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
class WorkingAnimalRoad : public Fixtures::StandStage
{
protected:
    // A day without thieves or night, with tools for the factory.
    static constexpr int LEVEL = 6;
    // Frames of 16 ms at the game speed below.
    static constexpr float SPEED = 4.0f;
    static int frames(float seconds) { return static_cast<int>(seconds / (0.016f * SPEED)) + 1; }

    // The day open and a yarn factory stood on it (null when either fails).
    cGMFactory* openWithFactory()
    {
        startWithPlayer();
        enterLevel(LEVEL);
        if (!inState(cGMGameLoop::STATE_PLAY)) {
            ADD_FAILURE() << "the level did not start";
            return nullptr;
        }
        iTime::getInstance()->setGameSpeed(SPEED);
        auto* factory = dynamic_cast<cGMFactory*>(stand(OBJECT_TYPE_FACTORY_YARN, 30, 40));
        EXPECT_TRUE(factory != nullptr && factory->isConfigured()) << gameLog();
        return factory != nullptr && factory->isConfigured() ? factory : nullptr;
    }

    std::string describe(const cGMFactory* factory, const cGMFeederForage* trough, const iGMSlave* donkey) const
    {
        std::ostringstream out;
        out << "factory state " << factory->getState() << " trough " << trough->getCount();
        if (donkey != nullptr)
            out << " donkey state " << donkey->getState() << " ready " << donkey->isReadyToWork();
        return out.str();
    }
};
} // namespace

TEST_F(WorkingAnimalRoad, TheDonkeyEatsItsTroughEmptySleepsAndWorksAgainOnlyOnceClicked)
{
    cGMFactory* factory = openWithFactory();
    ASSERT_NE(factory, nullptr);
    iGMFeeder* wool = factory->getFeeder(ITEM_WOOL);
    auto* trough = dynamic_cast<cGMFeederForage*>(factory->getFeeder(ITEM_NONE));
    ASSERT_TRUE(wool != nullptr && trough != nullptr);
    ASSERT_EQ(factory->getRecipeCount(ITEM_NONE), 1u) << "a meal is one fruit";
    const auto fillWool = [&] {
        for (uint32_t n = 0; n < factory->getRecipeCount(ITEM_WOOL); ++n)
            wool->load();
    };

    // Wool and one fruit: the donkey eats the fruit and the cycle runs.
    fillWool();
    trough->loadForage(ITEM_MELON);
    frame();
    iGMSlave* donkey = trough->getSlave();
    ASSERT_NE(donkey, nullptr);
    ASSERT_TRUE(frameUntil(frames(60.0f), [&] { return factory->getState() == cGMFactory::STATE_PRODUCING; }))
        << describe(factory, trough, donkey);
    EXPECT_EQ(trough->getCount(), 0u) << "the meal took the fruit";
    ASSERT_TRUE(frameUntil(frames(60.0f), [&] { return factory->getState() == cGMFactory::STATE_IDLE; }));
    EXPECT_EQ(factory->getTray()->getCount(), 1u);

    // Wool for another cycle but nothing to eat: the donkey waits, then
    // falls asleep, and the factory stands still.
    fillWool();
    ASSERT_TRUE(frameUntil(frames(60.0f), [&] { return donkey->isSleeping(); })) << describe(factory, trough, donkey);
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_IDLE);

    // Fruit again: the sleeper does not wake by itself.
    trough->loadForage(ITEM_BANANA);
    frameUntil(frames(40.0f), [] { return false; });
    EXPECT_TRUE(donkey->isSleeping()) << describe(factory, trough, donkey);
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_IDLE);

    // The player's click wakes it; it eats and the next cycle runs.
    ASSERT_TRUE(clickObject(donkey)) << describe(factory, trough, donkey);
    EXPECT_FALSE(donkey->isSleeping());
    ASSERT_TRUE(frameUntil(frames(60.0f), [&] { return factory->getState() == cGMFactory::STATE_PRODUCING; }))
        << describe(factory, trough, donkey);
    EXPECT_EQ(trough->getCount(), 0u);
}

// The donkey lies down wherever its stroll ends, also right behind a
// building whose picture hides all of it: the player's click on it still
// reaches the donkey and wakes it, or a hint waiting for that click would
// hold the day for ever.
TEST_F(WorkingAnimalRoad, ADonkeyAsleepBehindABuildingStillWakesOnAClick)
{
    cGMFactory* factory = openWithFactory();
    ASSERT_NE(factory, nullptr);
    auto* trough = dynamic_cast<cGMFeederForage*>(factory->getFeeder(ITEM_NONE));
    ASSERT_NE(trough, nullptr);
    frame();
    iGMSlave* donkey = trough->getSlave();
    ASSERT_NE(donkey, nullptr);
    // Nothing to eat: it waits, strolls off and lies down.
    ASSERT_TRUE(frameUntil(frames(60.0f), [&] { return donkey->isSleeping(); })) << describe(factory, trough, donkey);
    frameUntil(frames(10.0f), [] { return false; });
    ASSERT_TRUE(donkey->isSleeping());

    iGMTerrainObject* storehouse = objectOfType(OBJECT_TYPE_STOREHOUSE);
    ASSERT_NE(storehouse, nullptr);
    donkey->setPosition(storehouse->getPosition() - Vector2(0.0f, 60.0f));
    frame();
    Poly house;
    ASSERT_TRUE(storehouse->getClickPoly(house));
    ASSERT_GT(storehouse->getDeep(), donkey->getDeep()) << "the storehouse is drawn over the donkey";
    for (const Vector2 corner : {Vector2(-30.0f, -66.0f), Vector2(30.0f, -66.0f), Vector2(-30.0f, 0.0f),
                                 Vector2(30.0f, 0.0f)})
        ASSERT_TRUE(Math::pointInPolygon(donkey->getPosition() + corner, house)) << "the storehouse hides the donkey";

    ASSERT_TRUE(clickObject(donkey)) << "the hidden donkey never answers the cursor";
    EXPECT_FALSE(donkey->isSleeping());
}
