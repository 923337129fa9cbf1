// The base classes the tasks and the helpers' AI talk to: what they answer
// before a farm object class adds its own behaviour.

#include "support/FakeAnimal.h"
#include "support/FakeSlave.h"
#include "world/ObjectFixtures.h"

#include <gtest/gtest.h>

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

    Fixtures::FakeAnimal goat;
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
