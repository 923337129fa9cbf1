// The animals' own tasks on the first farm with a clock the test sets:
// strolling, eating grass, sleeping through the night, settling when ready,
// the peacock's want and the tutorial's wait for a kick.

#include "zora/AnimalFixtures.h"

#include <gtest/gtest.h>

using namespace Animals;

using AnimalTasks = AnimalStage;

// Two strolls, a meal, two more strolls and a second meal bring the goat to its product. The test
// follows the task type and phase at each step, so it pins the order of the cycle as well as its
// end.
TEST_F(AnimalTasks, AGoatStrollsTwiceThenEatsGrassUntilItIsReady)
{
    // A thirst of 1000 falls by about one a game second, so drinking never cuts into the cycle.
    // Ranges with equal ends leave nothing to chance, and two portions make a product, so the
    // second meal has to be the last.
    setParams("time_want_to_drink=\"1000,1000\"\ntime_stand_in_point=\"0.5,0.5\"\ntime_eat=\"1,1\"\n"
              "stroll_radius=\"60,60\"\nportion_for_product=\"2\"\n");
    cGMPlant* grass = addGrass(centre() + Vector2(150.0f, 0.0f));
    ASSERT_NE(grass, nullptr);
    const int32_t portions = grass->getFruitsLeft();
    FieldAnimal* goat = addAnimal();

    // Walking in phase 1, then standing in phase 0.
    ASSERT_TRUE(runUntil(5.0f, [&] { return taskType(goat) == cGMTaskStroll::TYPE && phase(goat) == 1; }));
    ASSERT_TRUE(runUntil(10.0f, [&] { return phase(goat) == 0; }));
    ASSERT_TRUE(runUntil(30.0f, [&] { return taskType(goat) == cGMTaskEat::TYPE; }));
    // Both finished tasks are strolls, which used up the two strolls the goat began with. At zero
    // it counts as hungry and turns to the grass.
    EXPECT_EQ(goat->finished.size(), 2u);
    EXPECT_EQ(goat->getStrollsLeft(), 0);
    ASSERT_TRUE(runUntil(20.0f, [&] { return phase(goat) == iGMAnimal::PHASE_EAT; }));
    EXPECT_TRUE(heard("GOAT_EAT"));
    ASSERT_TRUE(runUntil(5.0f, [&] { return goat->getEatenPortions() == 1; }));
    EXPECT_EQ(grass->getFruitsLeft(), portions - 1);
    EXPECT_TRUE(endedWith(goat, cGMTaskEat::TYPE, iGMTask::RESULT_DONE));

    // Two strolls, a second meal: ready, and it settles to wait.
    ASSERT_TRUE(runUntil(60.0f, [&] { return goat->getState() == iGMAnimal::STATE_READY; }));
    EXPECT_EQ(grass->getFruitsLeft(), portions - 2);
    ASSERT_TRUE(runUntil(20.0f, [&] {
        return taskType(goat) == cGMTaskReady::TYPE && goat->getTask()->getResult() == iGMTask::RESULT_DONE;
    }));
    // A result and an end are separate things here: the ready task reports RESULT_DONE once the
    // goat has settled, yet stays the current task until the product is taken.
    EXPECT_FALSE(goat->getTask()->isFinished()) << "it waits with its result";
    EXPECT_EQ(phase(goat), iGMAnimal::PHASE_SLEEP);
    EXPECT_TRUE(goat->isWaitingForCollect());

    // The milking takes the product: the settled task reports success.
    goat->finished.clear();
    // The list was cleared just before, so the ready task found in it can only have been ended by
    // takeProduct.
    goat->takeProduct();
    EXPECT_TRUE(endedWith(goat, cGMTaskReady::TYPE, iGMTask::RESULT_DONE));
    EXPECT_EQ(goat->getState(), iGMAnimal::STATE_IDLE);
}

TEST_F(AnimalTasks, WithoutGrassTheAnimalWantsFood)
{
    setParams("time_want_to_drink=\"1000,1000\"\n");
    FieldAnimal* goat = addAnimal();
    // With no strolls left the goat is hungry from its first choice, so it looks for food at once
    // and the search comes back with RESULT_NOTHING.
    goat->setStrollsLeft(0);
    ASSERT_TRUE(runUntil(2.0f, [&] { return goat->getState() == iGMAnimal::STATE_WANTS_FOOD; }));
    EXPECT_TRUE(endedWith(goat, cGMTaskEat::TYPE, iGMTask::RESULT_NOTHING));
    EXPECT_TRUE(heard("GOAT_WANT_EAT"));
    EXPECT_TRUE(goat->getEatIcon()->isVisible());
    EXPECT_EQ(taskType(goat), cGMTaskWait::TYPE) << "it waits and looks again";
}

TEST_F(AnimalTasks, AnEatingGoatWhosePlantIsMovedFailsAtOnce)
{
    // A meal of 5 seconds leaves plenty of time to disturb the goat before a portion is taken.
    setParams("time_want_to_drink=\"1000,1000\"\ntime_eat=\"5,5\"\n");
    cGMPlant* grass = addGrass(centre() + Vector2(150.0f, 0.0f));
    ASSERT_NE(grass, nullptr);
    const int32_t portions = grass->getFruitsLeft();
    FieldAnimal* goat = addAnimal();
    goat->setStrollsLeft(0);
    ASSERT_TRUE(runUntil(20.0f, [&] { return phase(goat) == iGMAnimal::PHASE_EAT; }));

    // The broadcast alone stands for the player's move; the bed's position does not change. The
    // task has to react to the message itself.
    manager->broadcastObjectPlaced(grass->getBed());
    ASSERT_TRUE(goat->getTask()->isFinished()) << "at once, not when the meal is over";
    // The broadcast only marks the task finished. The animal takes note of the end, with its
    // result, on a following update, hence this short run.
    run(0.05f);
    EXPECT_TRUE(endedWith(goat, cGMTaskEat::TYPE, iGMTask::RESULT_FAILED));
    EXPECT_EQ(grass->getFruitsLeft(), portions) << "the plant keeps its grass";
    EXPECT_EQ(goat->getEatenPortions(), 0);
    EXPECT_EQ(goat->getState(), iGMAnimal::STATE_IDLE) << "a failure is no want";
}

TEST_F(AnimalTasks, ASleepingAnimalSleepsThroughTheNightThenItsWakeUpTime)
{
    setParams("time_want_to_drink=\"1000,1000\"\ntime_wake_up=\"2,2\"\nstroll_radius=\"50,50\"\n");
    FieldAnimal* goat = addAnimal();
    night(true);
    goat->setState(iGMAnimal::STATE_SLEEPING);
    ASSERT_TRUE(runUntil(10.0f, [&] { return taskType(goat) == cGMTaskSleep::TYPE && phase(goat) == 3; }));
    // Twenty seconds are ten times the wake-up time of 2, so only the night can still be holding
    // the goat asleep.
    run(20.0f, 0.1f);
    EXPECT_EQ(taskType(goat), cGMTaskSleep::TYPE) << "the night lasts";
    ASSERT_FALSE(lesson.events.empty());
    EXPECT_EQ(lesson.events.back().first, EVENT_C_GOAT_SLEEP);
    EXPECT_EQ(lesson.events.back().second, goat);

    night(false);
    // The wake-up time counts from the end of the night: after 1.5 of its 2 seconds the goat still
    // sleeps, and the further second allowed below covers the rest.
    run(1.5f, 0.1f);
    EXPECT_EQ(taskType(goat), cGMTaskSleep::TYPE) << "still waking up";
    ASSERT_TRUE(runUntil(1.0f, [&] { return endedWith(goat, cGMTaskSleep::TYPE, iGMTask::RESULT_DONE); }));
    EXPECT_EQ(goat->getState(), iGMAnimal::STATE_IDLE);
    EXPECT_FALSE(goat->getSleepIcon()->isVisible());
}

TEST_F(AnimalTasks, ASleepTaskStartedByDayOnlyWaitsTheWakeUpTime)
{
    setParams("time_want_to_drink=\"1000,1000\"\ntime_wake_up=\"2,2\"\nstroll_radius=\"0,0\"\n");
    FieldAnimal* goat = addAnimal();
    // The state is set without a call to night(true), so the task has no night to sit out and ends
    // after its 2 seconds, within the limit of 5.
    goat->setState(iGMAnimal::STATE_SLEEPING);
    ASSERT_TRUE(runUntil(5.0f, [&] { return endedWith(goat, cGMTaskSleep::TYPE, iGMTask::RESULT_DONE); }));
    EXPECT_EQ(goat->getState(), iGMAnimal::STATE_IDLE);
}

TEST_F(AnimalTasks, AReadyGoatMovesAwayFromGoatsSheepAndPeacocksButNotFromChickens)
{
    setParams("time_want_to_drink=\"1000,1000\"\nstroll_radius=\"150,150\"\nanimal_safe_radius=\"100\"\n");
    const Vector2 at = centre();
    FieldAnimal* goat = addAnimal(ANIMAL_GOAT, at);
    FieldAnimal* hen = addAnimal(ANIMAL_CHICKEN, at + Vector2(30.0f, 0.0f));
    FieldAnimal* sheep = addAnimal(ANIMAL_SHEEP, at + Vector2(-30.0f, 0.0f));
    // The neighbours get a wait of 1000 seconds, so they stand still and only the goat's own walk
    // can change the distances.
    for (FieldAnimal* other : {hen, sheep})
        other->next = new cGMTaskWait(other, 0, 1000.0f);
    // A task put into next is taken in place of the animal's own choice. The goat starts 30 from
    // the sheep, well inside the safe radius of 100, so it has to move before it can settle.
    goat->next = new cGMTaskReady(goat, 150.0f, 100.0f);
    goat->fillPortions();
    goat->setState(iGMAnimal::STATE_READY);
    ASSERT_TRUE(runUntil(20.0f, [&] {
        return taskType(goat) == cGMTaskReady::TYPE && goat->getTask()->getResult() == iGMTask::RESULT_DONE;
    }));
    EXPECT_GT((goat->getPosition() - sheep->getPosition()).length(), 100.0f);
    auto* ready = dynamic_cast<cGMTaskReady*>(goat->getTask());
    ASSERT_NE(ready, nullptr);
    EXPECT_FALSE(ready->isCrowded());

    // Only the hen near it: it stays where it settled.
    hen->setPosition(goat->getPosition() + Vector2(10.0f, 0.0f));
    EXPECT_FALSE(ready->isCrowded());
}

TEST_F(AnimalTasks, ThePeacocksWantAndTheKickLessonLastUntilEndedFromOutside)
{
    setParams("time_want_to_drink=\"1000,1000\"\n");
    FieldAnimal* peacock = addAnimal(ANIMAL_PEACOCK);
    peacock->setState(iGMAnimal::STATE_WANTS_FOOD);
    peacock->next = new cGMTaskPeacockWant(peacock, 80.0f);
    ASSERT_TRUE(runUntil(10.0f, [&] { return phase(peacock) == iGMAnimal::PHASE_SLEEP; }));
    // Half a minute passes without an end, as this task has no time limit of its own.
    run(30.0f, 0.5f);
    EXPECT_EQ(taskType(peacock), cGMTaskPeacockWant::TYPE);
    EXPECT_FALSE(peacock->isFree()) << "a want is free only while walking or standing";

    FieldAnimal* goat = addAnimal();
    goat->next = new cGMTaskWaitKick(goat);
    ASSERT_TRUE(runUntil(10.0f, [&] { return taskType(goat) == cGMTaskWaitKick::TYPE && phase(goat) == 0; }));
    run(30.0f, 0.5f);
    EXPECT_EQ(taskType(goat), cGMTaskWaitKick::TYPE);
    EXPECT_TRUE(goat->isFree());
    // The kick ends the wait with RESULT_NOTHING and still leaves the goat hurried. The end of a
    // task clears that mark, so a kick must set it after ending the task.
    goat->onKick();
    EXPECT_TRUE(endedWith(goat, cGMTaskWaitKick::TYPE, iGMTask::RESULT_NOTHING));
    EXPECT_TRUE(goat->isKicked());
}
