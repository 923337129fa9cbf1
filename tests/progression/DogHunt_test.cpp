// The guard dog at night on the shipped farm with the real thieves: it
// hunts a thief that steals near its house, scares it away and may earn a
// star; it ignores thieves beyond its reach, leaves a thief that stops
// stealing, and lets go of the hunt when the level ends mid-chase.

#include "progression/Dog.h"
#include "progression/DogHouse.h"
#include "progression/Thief.h"
#include "progression/ThiefManager.h"
#include "progression/DogTasks.h"
#include "workers/TaskWait.h"
#include "world/Overlay.h"

#include "workers/FieldStage.h"
#include "DogStage.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class DogHunt : public Workers::FieldStage
{
protected:
    void SetUp() override
    {
        FieldStage::SetUp();
        // The shipped dog with the fixed ranges of the dog tests (every
        // successful hunt lights a star).
        resources->release(cGMDog::CONFIG_FILE);
        addIniText(cGMDog::CONFIG_FILE, Dog::DOG_INI);
        overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
        // The clock stands still: a night, once begun, lasts.
        overlay->setNightLevel(false);
        overlay->toggleNight();
        thieves = std::make_unique<cThiefManager>(terrain.get());
        thieves->allowance = 3;
        house = add<cGMDogHouse>(OBJECT_TYPE_DOG_HOUSE, centre());
        ASSERT_NE(house, nullptr);
        step(1);
        ASSERT_NE(house->getDog(), nullptr);
    }
    void TearDown() override
    {
        thieves.reset();
        overlay.reset();
        FieldStage::TearDown();
    }

    // Frames of the house and its dog (the thieves stand still where the
    // test puts them).
    void step(int n, float dt = 0.1f)
    {
        time->tickGame = dt;
        for (int i = 0; i < n; ++i) {
            house->process();
            if (cGMDog* dog = house->getDog())
                dog->process();
        }
    }
    // A thief of the manager stealing at the point.
    iThief* stealingAt(const Vector2& point)
    {
        iThief* thief = thieves->spawn();
        EXPECT_NE(thief, nullptr);
        if (thief == nullptr)
            return nullptr;
        thief->finishTask();
        thief->setState(iThief::STATE_STEALING);
        thief->setPosition(freeNear(point));
        return thief;
    }
    int32_t taskType() const
    {
        const iGMTask* task = house->getDog()->getTask();
        return task != nullptr ? task->getType() : -1;
    }
    int32_t phase() const
    {
        const iGMTask* task = house->getDog()->getTask();
        return task != nullptr ? task->getPhase() : -1;
    }

    std::unique_ptr<cGMOverlay> overlay;
    std::unique_ptr<cThiefManager> thieves;
    cGMDogHouse* house = nullptr;
};
} // namespace

TEST_F(DogHunt, TheDogScaresAStealingThiefAwayAndEarnsAStar)
{
    cGMDog* dog = house->getDog();
    EXPECT_EQ(phase(), cGMDog::PHASE_STAND) << "at night the dog stands guard, even at home";
    iThief* thief = stealingAt(house->getHomePoint() + Vector2(200.0f, 60.0f));
    ASSERT_NE(thief, nullptr);

    // The watch is cut short; the dog looks first, then runs.
    step(1);
    ASSERT_EQ(taskType(), cGMTaskThiefHunting::TYPE);
    EXPECT_EQ(phase(), cGMDog::PHASE_STAND);
    EXPECT_EQ(static_cast<const cGMTaskThiefHunting*>(dog->getTask())->getThief(), thief);
    step(7);
    EXPECT_EQ(phase(), cGMDog::PHASE_RUN);

    for (int i = 0; i < 60 && thief->isStealing(); ++i)
        step(1);
    EXPECT_EQ(thief->getState(), iThief::STATE_SCARED);
    EXPECT_LE((dog->getPosition() - thief->getPosition()).length(), dog->getThiefWorkRadius());
    EXPECT_EQ(house->countLitStars(), 1u);
    EXPECT_NE(taskType(), cGMTaskThiefHunting::TYPE);
}

TEST_F(DogHunt, OnlyAThiefStealingWithinReachOfTheHouseIsHunted)
{
    cGMDog* dog = house->getDog();
    const Vector2 home = house->getHomePoint();
    // Beyond the seek radius (300) of the home point: ignored.
    iThief* far = stealingAt(home + Vector2(0.0f, 340.0f));
    ASSERT_GT((far->getPosition() - home).length(), dog->getSeekRadius());
    EXPECT_EQ(dog->findThief(), nullptr);
    step(3);
    EXPECT_NE(taskType(), cGMTaskThiefHunting::TYPE);

    // Inside it, though far from where the dog happens to stand: hunted.
    dog->setPosition(freeNear(home - Vector2(250.0f, 0.0f)));
    iThief* near = stealingAt(home + Vector2(250.0f, 0.0f));
    ASSERT_LE((near->getPosition() - home).length(), dog->getSeekRadius());
    ASSERT_GT((near->getPosition() - dog->getPosition()).length(), dog->getSeekRadius());
    EXPECT_EQ(dog->findThief(), near);

    // A thief that is not stealing (coming or running off) is not.
    near->setState(iThief::STATE_APPEARING);
    EXPECT_EQ(dog->findThief(), nullptr);

    // By day thieves are not the dog's business.
    near->setState(iThief::STATE_STEALING);
    overlay->toggleNight();
    step(2);
    EXPECT_NE(taskType(), cGMTaskThiefHunting::TYPE);
}

TEST_F(DogHunt, AThiefThatStopsStealingEndsTheHuntWithoutAStar)
{
    iThief* thief = stealingAt(house->getHomePoint() + Vector2(260.0f, 0.0f));
    step(9);
    ASSERT_EQ(taskType(), cGMTaskThiefHunting::TYPE);
    ASSERT_EQ(phase(), cGMDog::PHASE_RUN);
    // The farmer scares it off first.
    thief->scare(false);
    step(1);
    EXPECT_NE(taskType(), cGMTaskThiefHunting::TYPE);
    EXPECT_EQ(house->countLitStars(), 0u);
    // The dog rests where it is, then walks home.
    EXPECT_EQ(taskType(), cGMTaskWait::TYPE);
}

TEST_F(DogHunt, TheLevelsEndMidChaseLeavesTheDogNothingToReach)
{
    stealingAt(house->getHomePoint() + Vector2(260.0f, 0.0f));
    step(9);
    ASSERT_EQ(taskType(), cGMTaskThiefHunting::TYPE);
    // The level deletes its thieves before its objects; the hunt then ends
    // with the dog's house without a star.
    thieves.reset();
    house->endOwnedTasks();
    EXPECT_EQ(house->getDog()->getTask(), nullptr);
    EXPECT_EQ(house->countLitStars(), 0u);
    manager.reset();
}
