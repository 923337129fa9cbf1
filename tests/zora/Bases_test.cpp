// The base classes the tasks and the helpers' AI talk to: what they answer
// before a farm object class adds its own behaviour.

#include "support/FakeSlave.h"
#include "world/ObjectFixtures.h"
#include "world/Feeder.h"
#include "workers/Tray.h"

#include <gtest/gtest.h>

namespace
{

class WoodFeeder : public iGMFeeder
{
public:
    WoodFeeder() : iGMFeeder(nullptr) { m_item_type = ITEM_WOOD; }
    int32_t getKind() const override { return OBJECT_KIND_FEEDER_ITEM; }
    void startWork() override {}
    void stopWork() override {}
    bool canLoad() override { return count < 8; }
    void load() override { count += 4; }
    bool hasItems(uint32_t n) override { return count >= n; }
    void takeItems(uint32_t n) override { count -= n; }
    uint32_t getCount() const override { return count; }
    uint32_t getCapacity() const override { return 8; }
    uint32_t count = 0;
};
} // namespace

TEST(ZoraBasesTest, TheBasesAnswerWhatTasksAndTheAIBranchOn)
{
    Fixtures::FakeSlave donkey;
    EXPECT_EQ(donkey.getKind(), OBJECT_KIND_SLAVE);
    EXPECT_FALSE(donkey.isSleeping());
    donkey.setState(iGMSlave::STATE_SLEEP);
    EXPECT_TRUE(donkey.isSleeping());
    donkey.wakeUp();
    EXPECT_EQ(donkey.getState(), iGMSlave::STATE_STAND);
    EXPECT_FLOAT_EQ(donkey.getSpeedFactor(), 1.0f);

    WoodFeeder feeder;
    EXPECT_EQ(feeder.getItemType(), ITEM_WOOD);
    feeder.setPortion(2);
    EXPECT_EQ(feeder.getPortion(), 2u);
    feeder.wakeSlave();
    feeder.load();
    EXPECT_TRUE(feeder.hasItems(feeder.getPortion()));

    World::TestAnimal goat;
    EXPECT_EQ(goat.getKind(), OBJECT_KIND_ANIMAL);
    EXPECT_FALSE(goat.canBeCollected());
    goat.ready = true;
    EXPECT_TRUE(goat.canBeCollected());
    EXPECT_FALSE(goat.isBare());
    EXPECT_FALSE(goat.isUpgraded());
    goat.applyUpgrade(UPGRADE_ANIMAL);
    EXPECT_TRUE(goat.isUpgraded());
    goat.setKicked(true);
    goat.setTakenByDog(true);
    EXPECT_TRUE(goat.isKicked());
    EXPECT_TRUE(goat.isTakenByDog());
}
