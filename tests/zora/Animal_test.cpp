// The animal base on the first farm: what it chooses to do from its state
// and wants, how it reacts to the end of a task, kicks, its freedom for a
// worker, the watchdog, the night stall hooks, its look, its save record and
// the animal upgrade.

#include "core/Math.h"
#include "shell/ByteStream.h"
#include "shell/PictureHL.h"
#include "world/AnimationSet.h"
#include "world/Progress.h"
#include "world/TutorialStep.h"
#include "AnimalFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Animals;

// Adds two ways to drive the choice of a task to the common stage: chosen() asks what the animal
// would do and throws the task away, while start() lets the animal take the task and keep it
// running.
class AnimalBase : public AnimalStage
{
protected:
    // The task the animal chooses now (its type), deleted at once.
    int32_t chosen(FieldAnimal* animal)
    {
        // The caller owns the task that createTask returns. Asking is not free of effects: the
        // call also uses up a bell call and plays the ready sound, and tests below rely on that. A
        // missing task gives 0.
        iGMTask* task = animal->createTask();
        const int32_t type = task != nullptr ? task->getType() : 0;
        delete task;
        return type;
    }
    // The animal starts the task of its state and wants.
    void start(FieldAnimal* animal)
    {
        // With a game tick of zero the animal takes up its task without any time passing for it.
        // The tick stays at zero until something sets it again.
        time->tickGame = 0.0f;
        animal->updateTask();
    }
};

// The table fixes the order of the rules: a bell call goes before a request to run away, that
// before the state, and in the idle state thirst goes before hunger.
TEST_F(AnimalBase, ChoosesItsTaskFromStallBellRunAwayThenState)
{
    struct Case
    {
        const char* name;
        std::function<void(FieldAnimal*)> setup;
        int32_t type;
    };
    // Each row gives the type expected after its setup. The limits matter: a thirst of exactly 0
    // already counts as thirsty, and no strolls left means hungry.
    const Case cases[] = {
        {"idle, neither thirsty nor hungry", [](FieldAnimal* a) { a->setThirst(10.0f); }, cGMTaskStroll::TYPE},
        {"idle and thirsty", [](FieldAnimal* a) { a->setThirst(0.0f); }, cGMTaskDrink::TYPE},
        {"idle, thirsty and hungry: drinks first",
         [](FieldAnimal* a) {
             a->setThirst(-1.0f);
             a->setStrollsLeft(0);
         },
         cGMTaskDrink::TYPE},
        {"idle and hungry",
         [](FieldAnimal* a) {
             a->setThirst(10.0f);
             a->setStrollsLeft(0);
         },
         cGMTaskEat::TYPE},
        {"sleeping", [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_SLEEPING); }, cGMTaskSleep::TYPE},
        {"held", [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_HELD); }, cGMTaskWait::TYPE},
        {"ready", [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_READY); }, cGMTaskReady::TYPE},
        {"wants food", [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_WANTS_FOOD); }, cGMTaskWait::TYPE},
        {"wants water", [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_WANTS_WATER); }, cGMTaskWait::TYPE},
        {"asked to run away, even when ready",
         [](FieldAnimal* a) {
             a->setState(iGMAnimal::STATE_READY);
             a->requestRunAway();
         },
         cGMTaskMove::TYPE},
        {"called by a bell before running away",
         [](FieldAnimal* a) {
             a->requestRunAway();
             a->setBellTarget(reinterpret_cast<cGMBell*>(a));
         },
         cGMTaskWait::TYPE},
    };
    for (const Case& c : cases) {
        FieldAnimal* animal = addAnimal();
        // A thirst of 10 is set before the setup, so an animal drinks only in the rows that ask
        // for it.
        animal->setThirst(10.0f);
        c.setup(animal);
        EXPECT_EQ(chosen(animal), c.type) << c.name;
        // The animal is removed after its row, so the next one is not influenced by a neighbour.
        manager->removeObject(animal, true);
    }
}

TEST_F(AnimalBase, ABellCallIsAnsweredOnceAndHurriesTheAnimal)
{
    FieldAnimal* animal = addAnimal();
    cGMBell* bell = reinterpret_cast<cGMBell*>(animal); // never reached through
    animal->requestRunAway();
    animal->setBellTarget(bell);
    // This one choice does everything checked below: it hands the bell to the animal, clears the
    // target, drops the request to run and sets the hurry.
    ASSERT_EQ(chosen(animal), cGMTaskWait::TYPE);
    EXPECT_EQ(animal->bellCalls, std::vector<cGMBell*>{bell});
    EXPECT_EQ(animal->getBellTarget(), nullptr);
    EXPECT_FALSE(animal->isRunAwayRequested()) << "the bell's call replaces the run";
    EXPECT_TRUE(animal->isKicked());

    // A kind of animal without a bell task goes on with the next rule.
    animal->bellTask = false;
    animal->setThirst(10.0f);
    // The target has to be set again, because the first choice used it up. Without a bell task the
    // choice falls through to the idle rules, where a thirst of 10 leads to a stroll.
    animal->setBellTarget(bell);
    EXPECT_EQ(chosen(animal), cGMTaskStroll::TYPE);
}

TEST_F(AnimalBase, TheReadyTaskPlaysTheReadySoundOfTheKind)
{
    const std::pair<int32_t, const char*> kinds[] = {
        {ANIMAL_GOAT, "GOAT_MILK_READY"}, {ANIMAL_SHEEP, "SHEEP_FLEECE_ERADY"}, {ANIMAL_PEACOCK, "PEACOCK_READY"}};
    for (const auto& [kind, sound] : kinds) {
        FieldAnimal* animal = addAnimal(kind);
        animal->setState(iGMAnimal::STATE_READY);
        farm.sounds.clear();
        // The sound belongs to the creation of the ready task, so choosing is enough and the task
        // need not run.
        chosen(animal);
        // Comparing the whole list shows that the sound is played once and that nothing else is
        // heard with it.
        EXPECT_EQ(farm.sounds, std::vector<std::string>{sound});
    }
    // A chicken gets ready in silence.
    FieldAnimal* chicken = addAnimal(ANIMAL_CHICKEN);
    chicken->setState(iGMAnimal::STATE_READY);
    farm.sounds.clear();
    chosen(chicken);
    EXPECT_TRUE(farm.sounds.empty());
}

// Calls onTaskFinished directly with made-up ends, so every reaction is tested without running a
// task. The calls build on each other: portions and rejections add up through the test.
TEST_F(AnimalBase, ReactsToTheEndOfItsTasks)
{
    FieldAnimal* animal = addAnimal();
    ASSERT_EQ(animal->getPortionForProduct(), 5);

    animal->setStrollsLeft(2);
    animal->onTaskFinished(cGMTaskStroll::TYPE, iGMTask::RESULT_DONE);
    EXPECT_EQ(animal->getStrollsLeft(), 1);

    // A meal and a drink both count towards the product.
    animal->setStrollsLeft(0);
    animal->onTaskFinished(cGMTaskEat::TYPE, iGMTask::RESULT_DONE);
    EXPECT_EQ(animal->getEatenPortions(), 1);
    EXPECT_EQ(animal->getStrollsLeft(), 2) << "stroll_points 2,3 gives 2 unless the generator is at its maximum";
    // A thirst below zero shows that a drink draws a new value and does not add to the old one,
    // since the result must be at least 15.
    animal->setThirst(-3.0f);
    animal->onTaskFinished(cGMTaskDrink::TYPE, iGMTask::RESULT_DONE);
    EXPECT_EQ(animal->getEatenPortions(), 2);
    EXPECT_GE(animal->getThirst(), 15.0f);
    // The badge shows the meal and the drink together: 1 + 1 = 2.
    EXPECT_FLOAT_EQ(animal->getProgress()->getValue(), 2.0f);

    // A failed meal is no want; nothing found is.
    animal->onTaskFinished(cGMTaskEat::TYPE, iGMTask::RESULT_FAILED);
    EXPECT_EQ(animal->getState(), iGMAnimal::STATE_IDLE);
    EXPECT_EQ(animal->getEatenPortions(), 2);
    farm.sounds.clear();
    animal->onTaskFinished(cGMTaskEat::TYPE, iGMTask::RESULT_NOTHING);
    EXPECT_EQ(animal->getState(), iGMAnimal::STATE_WANTS_FOOD);
    EXPECT_TRUE(animal->getEatIcon()->isVisible());
    EXPECT_TRUE(heard("GOAT_WANT_EAT"));
    animal->onTaskFinished(cGMTaskDrink::TYPE, iGMTask::RESULT_NOTHING);
    EXPECT_EQ(animal->getState(), iGMAnimal::STATE_WANTS_WATER);
    EXPECT_TRUE(animal->getDrinkIcon()->isVisible());
    EXPECT_TRUE(heard("GOAT_WANT_DRINK"));
    // The two searches that found nothing are counted for the watchdog, while the failed meal
    // before them added no rejection.
    EXPECT_EQ(animal->getRejectionCount(), 2);

    // The fifth portion makes it ready; any finished task then sets state 3.
    animal->resetState();
    // resetState clears the want but keeps the two portions, so three more meals make the five a
    // product needs.
    for (int i = 0; i < 3; ++i)
        animal->onTaskFinished(cGMTaskEat::TYPE, iGMTask::RESULT_DONE);
    EXPECT_TRUE(animal->isReady());
    EXPECT_EQ(animal->getState(), iGMAnimal::STATE_READY);
    EXPECT_TRUE(animal->getReadyIcon()->isVisible());

    // Any finished task clears the hurry.
    animal->setKicked(true);
    animal->onTaskFinished(cGMTaskWait::TYPE, iGMTask::RESULT_DONE);
    EXPECT_FALSE(animal->isKicked());
}

TEST_F(AnimalBase, TheNightAndTheHeldStateOverrideTheReactions)
{
    FieldAnimal* animal = addAnimal();
    // Night is on for the first half of the test, so an end that would raise a want by day has a
    // competing rule to lose to.
    night(true);
    // Nothing found at night still sends it to sleep, not into a want.
    animal->onTaskFinished(cGMTaskEat::TYPE, iGMTask::RESULT_NOTHING);
    EXPECT_EQ(animal->getState(), iGMAnimal::STATE_SLEEPING);
    EXPECT_TRUE(animal->getSleepIcon()->isVisible());
    EXPECT_FALSE(animal->getEatIcon()->isVisible());

    // Held (a worker's order): nothing ends it but the order or the product,
    // not even the end of the meal it broke off.
    animal->next = new cGMTaskEat(animal, 1, 1.0f, 100.0f);
    start(animal);
    // Starting the order breaks the meal off with RESULT_NOTHING, the same result as a search
    // without grass. The held state must keep it from being read as hunger.
    animal->startProducing();
    EXPECT_TRUE(endedWith(animal, cGMTaskEat::TYPE, iGMTask::RESULT_NOTHING));
    EXPECT_FALSE(animal->getEatIcon()->isVisible());
    // Sleep, a meal and a wait all end here without success while it is still night, and none of
    // them may replace the held state.
    for (int32_t type : {cGMTaskSleep::TYPE, cGMTaskEat::TYPE, cGMTaskWait::TYPE})
        animal->onTaskFinished(type, iGMTask::RESULT_NOTHING);
    EXPECT_EQ(animal->getState(), iGMAnimal::STATE_HELD);
    night(false);
    animal->resetState();
    EXPECT_EQ(animal->getState(), iGMAnimal::STATE_IDLE);

    animal->startProducing();
    animal->fillPortions();
    // Taking the product is the other way out of the held state. It also empties the portions and
    // hides the ready badge, so the animal starts its cycle again.
    animal->takeProduct();
    EXPECT_EQ(animal->getState(), iGMAnimal::STATE_IDLE);
    EXPECT_EQ(animal->getEatenPortions(), 0);
    EXPECT_FALSE(animal->getReadyIcon()->isVisible());
}

TEST_F(AnimalBase, AKickActsByTheTaskItInterrupts)
{
    // In each row, task is the type that must be running before the kick, runAway says whether the
    // kick asks for a run, and finished says whether it ends that task.
    struct Case
    {
        const char* name;
        std::function<void(FieldAnimal*)> setup;
        int32_t task;
        bool runAway;
        bool finished;
    };
    // A stroll ends without a run, since the animal goes for food instead. Sleeping, ready and
    // thirsty animals drop their task and run. One that waits for food or is held keeps its task
    // and is only marked as hurried.
    const Case cases[] = {
        {"strolling", [](FieldAnimal* a) { a->setThirst(10.0f); }, cGMTaskStroll::TYPE, false, true},
        {"sleeping", [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_SLEEPING); }, cGMTaskSleep::TYPE, true, true},
        {"ready", [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_READY); }, cGMTaskReady::TYPE, true, true},
        {"wanting water", [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_WANTS_WATER); }, cGMTaskWait::TYPE, true,
         true},
        {"wanting food, waiting", [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_WANTS_FOOD); }, cGMTaskWait::TYPE,
         false, false},
        {"held", [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_HELD); }, cGMTaskWait::TYPE, false, false},
    };
    for (const Case& c : cases) {
        FieldAnimal* animal = addAnimal();
        animal->setThirst(10.0f);
        c.setup(animal);
        start(animal);
        ASSERT_EQ(taskType(animal), c.task) << c.name;
        const iGMTask* before = animal->getTask();
        animal->onKick();
        EXPECT_EQ(animal->isRunAwayRequested(), c.runAway) << c.name;
        // The kick may have ended and deleted the old task, so the pointer is compared but never
        // followed.
        EXPECT_EQ(animal->getTask() != before, c.finished) << c.name;
        EXPECT_TRUE(animal->isKicked()) << c.name << ": the next task runs hurried";
        manager->removeObject(animal, true);
    }
}

// The kick lesson is done by a kick at the goat whatever the goat does: a
// goat that got ready to milk or hungry before the lesson reached the kick
// never takes the wait for it. Another animal does it only from that wait.
TEST_F(AnimalBase, AKickAtTheGoatDoesTheKickLessonWhateverItDoes)
{
    // The lesson flag tells whether the kick must complete the tutorial step; type is the kind of
    // animal.
    struct Case
    {
        const char* name;
        int32_t type;
        std::function<void(FieldAnimal*)> setup;
        bool lesson;
    };
    const Case cases[] = {
        {"goat waiting for the kick", ANIMAL_GOAT, [](FieldAnimal* a) { a->next = new cGMTaskWaitKick(a); }, true},
        {"goat ready to milk", ANIMAL_GOAT, [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_READY); }, true},
        {"goat hungry", ANIMAL_GOAT, [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_WANTS_FOOD); }, true},
        {"goat strolling", ANIMAL_GOAT, [](FieldAnimal*) {}, true},
        {"sheep waiting for the kick", ANIMAL_SHEEP, [](FieldAnimal* a) { a->next = new cGMTaskWaitKick(a); }, true},
        {"sheep ready", ANIMAL_SHEEP, [](FieldAnimal* a) { a->setState(iGMAnimal::STATE_READY); }, false},
    };
    for (const Case& c : cases) {
        FieldAnimal* animal = addAnimal(c.type);
        animal->setThirst(10.0f);
        c.setup(animal);
        start(animal);
        std::vector<int32_t> done;
        // The hook keeps a reference to the local list, so it is put back right after the kick,
        // before the list goes out of scope and before another animal can report.
        lesson.on.completeStep = [&](int32_t step) { done.push_back(step); };
        animal->onKick();
        lesson.on.completeStep = Strict::ignore;
        // The whole list is compared, so a goat kicked in its lesson wait must report the step
        // exactly once, although both the kind of animal and the task would justify it.
        EXPECT_EQ(done, c.lesson ? std::vector<int32_t>{STEP_L2_KICK_GOAT} : std::vector<int32_t>{})
            << c.name;
        manager->removeObject(animal, true);
    }
}

TEST_F(AnimalBase, AKickedStrollerGoesToEatAtOnceHurried)
{
    FieldAnimal* animal = addAnimal();
    animal->setThirst(10.0f);
    start(animal);
    ASSERT_EQ(taskType(animal), cGMTaskStroll::TYPE);
    ASSERT_EQ(animal->getStrollsLeft(), 2);
    animal->onKick();
    // The kick throws away both remaining strolls, and this makes the animal hungry at its next
    // choice.
    EXPECT_EQ(animal->getStrollsLeft(), 0);
    EXPECT_TRUE(animal->isHungry());
    // The hurry outlives the broken-off stroll and applies to the task that follows it.
    start(animal);
    EXPECT_EQ(taskType(animal), cGMTaskEat::TYPE);
    EXPECT_FLOAT_EQ(animal->getMoveSpeed(1), 800.0f) << "speed 400 x kick_speed_mult 2";

    // A thirsty one drinks first.
    FieldAnimal* thirsty = addAnimal();
    thirsty->setThirst(10.0f);
    start(thirsty);
    // The thirst drops only after the stroll has begun, so the kick still hits a stroll. It clears
    // the strolls as before, but thirst is asked first at the next choice.
    thirsty->setThirst(0.0f);
    thirsty->onKick();
    start(thirsty);
    EXPECT_EQ(taskType(thirsty), cGMTaskDrink::TYPE);
}

// Freedom depends on the task, its phase, the state and the hurry together, so the test changes
// one of them at a time under the same running stroll.
TEST_F(AnimalBase, IsFreeForAWorkerOnlyInInterruptibleTasks)
{
    FieldAnimal* animal = addAnimal();
    EXPECT_FALSE(animal->isFree()) << "without a task";
    animal->setThirst(10.0f);
    start(animal);
    ASSERT_EQ(taskType(animal), cGMTaskStroll::TYPE);
    EXPECT_TRUE(animal->isFree());
    animal->setKicked(true);
    EXPECT_FALSE(animal->isFree()) << "hurried";
    animal->setKicked(false);

    // Setting the state does not end the running task, which is how a stroll can meet states it
    // would not be chosen in.
    animal->setState(iGMAnimal::STATE_READY);
    EXPECT_FALSE(animal->isFree()) << "a stroll in state 3";
    animal->setState(iGMAnimal::STATE_WANTS_FOOD);
    EXPECT_TRUE(animal->isFree()) << "a stroll in state 4, walking or standing";
    animal->setState(iGMAnimal::STATE_WANTS_WATER);
    EXPECT_TRUE(animal->isFree()) << "any task in state 5, walking or standing";

    animal->setState(iGMAnimal::STATE_HELD);
    // The stroll has to end first, so that the animal takes the wait that belongs to the held
    // state.
    animal->finishTask();
    start(animal);
    EXPECT_FALSE(animal->isFree()) << "held";
}

TEST_F(AnimalBase, TheWatchdogActsOnSevenRejectionsEveryThreeSeconds)
{
    FieldAnimal* animal = addAnimal();
    // A wait of 1000 seconds cannot run out here, so a change of task can only come from the
    // watchdog.
    animal->next = new cGMTaskWait(animal, 0, 1000.0f);
    start(animal);
    for (int i = 0; i < 6; ++i)
        animal->addRejection();
    const iGMTask* task = animal->getTask();
    // Steps of 0.1 up to 3.05 seconds pass the three-second check once. Six rejections are one too
    // few, so the task stays, but the count is cleared all the same.
    tick(animal, 3.05f, 0.1f);
    EXPECT_EQ(animal->getRejectionCount(), 0) << "the count starts again";
    EXPECT_EQ(logText().find("animal rejection..."), std::string::npos);

    // Seven rejections within one period reach the limit. The six before them no longer count.
    for (int i = 0; i < 7; ++i)
        animal->addRejection();
    task = animal->getTask();
    host.mode = iGMObjectHost::MODE_MOVE; // the watchdog runs in every mode
    tick(animal, 3.05f, 0.1f);
    // The watchdog ends the stuck task, so the pointer must differ from the one kept before the
    // tick.
    EXPECT_NE(animal->getTask(), task);
    EXPECT_NE(logText().find("animal rejection..."), std::string::npos);
    EXPECT_EQ(animal->getRejectionCount(), 0);
}

TEST_F(AnimalBase, FreezesOutsideTheNormalModeAndGetsThirstyInStateZeroOnly)
{
    FieldAnimal* animal = addAnimal();
    animal->setThirst(10.0f);
    host.mode = iGMObjectHost::MODE_SELL;
    // Outside the normal mode the animal neither takes a task nor gets thirstier, although game
    // time passes.
    tick(animal, 2.0f);
    EXPECT_EQ(animal->getTask(), nullptr);
    EXPECT_FLOAT_EQ(animal->getThirst(), 10.0f);

    host.mode = iGMObjectHost::MODE_NORMAL;
    // Thirst falls by one a game second in the idle state: 10 - 2 = 8.
    tick(animal, 2.0f, 0.1f);
    EXPECT_NEAR(animal->getThirst(), 8.0f, 0.01f);
    animal->setState(iGMAnimal::STATE_WANTS_FOOD);
    // A hungry animal keeps its thirst at 8, so one want does not build up behind the other.
    tick(animal, 2.0f, 0.1f);
    EXPECT_NEAR(animal->getThirst(), 8.0f, 0.01f);
}

TEST_F(AnimalBase, IsWaitingForCollectOnlyWhenReadyInAReadyOrSleepTaskAndNotCalled)
{
    FieldAnimal* animal = addAnimal();
    animal->fillPortions();
    animal->setState(iGMAnimal::STATE_READY);
    start(animal);
    ASSERT_EQ(taskType(animal), cGMTaskReady::TYPE);
    EXPECT_TRUE(animal->isWaitingForCollect());
    // A bell call still waiting to be answered takes the animal out of the ones to collect, so a
    // second ring does not pick it again.
    animal->setBellTarget(reinterpret_cast<cGMBell*>(animal));
    EXPECT_FALSE(animal->isWaitingForCollect()) << "one bell call reaches it once";
    animal->setBellTarget(nullptr);
    // The portions stay full here; the held state and its wait task are what make the answer no.
    animal->setState(iGMAnimal::STATE_HELD);
    animal->finishTask();
    start(animal);
    EXPECT_FALSE(animal->isWaitingForCollect());
}

TEST_F(AnimalBase, EntersTheStallOnlyAtNightWhenNotReadyNorHeld)
{
    FieldAnimal* animal = addAnimal();
    auto* stall = reinterpret_cast<cGMStall*>(animal); // only kept, never reached through here
    EXPECT_FALSE(animal->canEnterStall()) << "by day";
    night(true);
    EXPECT_TRUE(animal->canEnterStall());
    animal->setState(iGMAnimal::STATE_HELD);
    EXPECT_FALSE(animal->canEnterStall());
    animal->setState(iGMAnimal::STATE_IDLE);
    // The state is idle but the portions are full, so canEnterStall has to look at the product as
    // well as at the state.
    animal->fillPortions();
    EXPECT_FALSE(animal->canEnterStall()) << "ready";
    // The product is taken so that the animal could enter again; the refusal after enterStall then
    // comes from the stall alone.
    animal->takeProduct();

    animal->enterStall(stall);
    EXPECT_TRUE(animal->isInStall());
    EXPECT_EQ(animal->getStall(), stall);
    EXPECT_FALSE(animal->canEnterStall()) << "already in one";
    animal->leaveStall();
    EXPECT_FALSE(animal->isInStall());
    EXPECT_EQ(animal->getStall(), nullptr);
}

TEST_F(AnimalBase, MissingParamsKeepTheirDefaultsAndKeysAreRead)
{
    setParams("", "");
    // The section is there but holds no keys, so the values checked below are the built-in
    // defaults.
    putIni(FILE, "[COMMON]\n[PARAMS]\n");
    FieldAnimal* plain = addAnimal();
    const iGMAnimal::sParams& p = plain->getParams();
    EXPECT_FLOAT_EQ(p.speed, 200.0f);
    EXPECT_FLOAT_EQ(p.kickSpeedMult, 2.0f);
    EXPECT_FLOAT_EQ(p.seekRadius, 200.0f);
    EXPECT_FLOAT_EQ(p.safeRadius, 200.0f);
    EXPECT_EQ(p.portionForProduct, 5);
    EXPECT_EQ(p.portionForProductUpg, 3);
    // Without its key the thirst is drawn between 15 and 30, so only the range can be checked.
    EXPECT_GE(plain->getThirst(), 15.0f);
    EXPECT_LE(plain->getThirst(), 30.0f);

    // Equal ends fix the random draws, so thirst must be exactly 4 and strolls exactly 3. The
    // portion count of 0 is there to be corrected.
    putIni(FILE, animalText("time_want_to_drink=\"4,4\"\nportion_eat=\"2\"\nportion_for_product=\"0\"\n"
                            "stroll_points=\"3,3\"\nseek_radius=\"55\"\nanimal_safe_radius=\"77\"\n"));
    FieldAnimal* animal = addAnimal();
    EXPECT_FLOAT_EQ(animal->getThirst(), 4.0f);
    EXPECT_EQ(animal->getPortionEat(), 2);
    EXPECT_EQ(animal->getStrollsLeft(), 3);
    EXPECT_FLOAT_EQ(animal->getSeekRadius(), 55.0f);
    EXPECT_FLOAT_EQ(animal->getSafeRadius(), 77.0f);
    EXPECT_EQ(animal->getPortionForProduct(), 1) << "a product needs at least one portion";
    // With 0 portions needed, an animal that has eaten nothing would already be ready. Raising the
    // number to 1 prevents that.
    EXPECT_FALSE(animal->isReady());
}

TEST_F(AnimalBase, TheUpgradeBoughtBeforeLoadingApplies)
{
    FieldAnimal* before = addAnimal();
    upgrades->buyUpgrade(UPGRADE_ANIMAL);
    // The purchase reaches an animal already on the farm, not just those added later.
    EXPECT_EQ(before->getPortionForProduct(), 3);
    EXPECT_TRUE(before->isUpgraded());
    FieldAnimal* after = addAnimal();
    EXPECT_EQ(after->getPortionForProduct(), 3);
    // The badge's maximum must follow the lower count, or a ready animal would show 3 of 5.
    EXPECT_FLOAT_EQ(after->getProgress()->getMaxValue(), 3.0f);
    // An upgrade of another kind reaches the animal too and must leave its count alone.
    before->applyUpgrade(UPGRADE_GRASS);
    EXPECT_EQ(before->getPortionForProduct(), 3);
}

TEST_F(AnimalBase, TheLookFollowsThePhaseAndTheBareState)
{
    FieldAnimal* animal = addAnimal();
    EXPECT_EQ(animal->getProgress()->getState(), ITEM_MILK) << "the badge counts towards the product";
    EXPECT_EQ(addAnimal(ANIMAL_SHEEP)->getProgress()->getState(), ITEM_WOOL);
    animal->setThirst(10.0f);
    tick(animal, 0.1f);
    ASSERT_EQ(taskType(animal), cGMTaskStroll::TYPE);
    // The animation index is the phase itself, and the animation set must be on the same one.
    EXPECT_EQ(animal->getAnimationIndex(), uint32_t(iGMAnimal::PHASE_RUN));
    EXPECT_EQ(animal->getAnimationSet()->getAnimationIndex(), uint32_t(iGMAnimal::PHASE_RUN));

    animal->bare = true;
    tick(animal, 0.05f);
    // The bare look uses the same phases shifted by BARE_OFFSET, so the order of the animations
    // must match in both halves. The picture's base offset changes with it, to -30.
    EXPECT_EQ(animal->getAnimationIndex(), uint32_t(iGMAnimal::PHASE_RUN + iGMAnimal::BARE_OFFSET));
    EXPECT_EQ(animal->getAnimationSet()->getBaseOffset().y, -30.0f);

    // Hover: the click area sits at the body offset, the bare one while bare.
    const Vector2 at = animal->getPosition();
    EXPECT_TRUE(animal->testHover(at + Vector2(0.0f, -50.0f)));
    animal->bare = false;
    // No tick runs after the flag changes, so testHover must read it directly and not the look
    // last drawn. The dressed area misses at -52 but holds -20.
    EXPECT_FALSE(animal->testHover(at + Vector2(0.0f, -52.0f)));
    EXPECT_TRUE(animal->testHover(at + Vector2(0.0f, -20.0f)));
}

TEST_F(AnimalBase, TheReadyIconRepeatsItsEffect)
{
    // The scale goes from 100 at 0 to 150 at 0.5 and back to 100 at 1, so a quarter of a second
    // in, the icon is clearly larger than normal.
    addCurves(u"Config/Curves/animal.crv", {{"ready.scale", {0, 100, 0.5f, 150, 1, 100}}});
    setParams("", "[EFFECT_READY]\ncurve=\"Config/Curves/animal.crv\"\nfolder=\"ready\"\nperiod=\"2\"\n");
    FieldAnimal* animal = addAnimal();
    animal->fillPortions();
    animal->setState(iGMAnimal::STATE_READY);
    EXPECT_FLOAT_EQ(animal->getReadyEffectCountdown(), 0.0f) << "plays on the next frame";
    tick(animal, 0.05f);
    // The frame that plays the effect also sets the countdown back to the period of 2 seconds,
    // which makes it repeat.
    EXPECT_NEAR(animal->getReadyEffectCountdown(), 2.0f, 0.001f);
    tick(animal, 0.25f);
    EXPECT_GT(animal->getReadyIcon()->getScale().x, 1.01f) << "the curve plays on the icon";

    // Without a curve the icon only shows.
    setParams("", "[EFFECT_READY]\nperiod=\"2\"\n");
    FieldAnimal* plain = addAnimal();
    plain->fillPortions();
    plain->setState(iGMAnimal::STATE_READY);
    // This is the time at which the curve above would have enlarged the icon, so a scale of
    // exactly 1 shows that nothing plays.
    tick(plain, 0.3f);
    EXPECT_TRUE(plain->getReadyIcon()->isVisible());
    EXPECT_FLOAT_EQ(plain->getReadyIcon()->getScale().x, 1.0f);
}

TEST_F(AnimalBase, SavesAndLoadsPositionThirstAndPortions)
{
    FieldAnimal* animal = addAnimal();
    animal->setThirst(7.5f);
    animal->setEatenPortions(5);
    animal->setState(iGMAnimal::STATE_READY);
    sSerializationRecord record;
    animal->save(record);
    // The record holds four values of 4 bytes: x, y, thirst and the portions eaten. The records
    // written by hand in the next test depend on this order and size.
    EXPECT_EQ(record.data.size(), 16u);

    // The second animal stands 200 away, so its position can only match through the record.
    FieldAnimal* loaded = addAnimal(ANIMAL_GOAT, animal->getPosition() + Vector2(200.0f, 0.0f));
    // The stream is set back to its start, so that load reads from the first byte.
    record.data.position = 0;
    loaded->load(record);
    EXPECT_FLOAT_EQ(loaded->getPosition().x, animal->getPosition().x);
    EXPECT_FLOAT_EQ(loaded->getPosition().y, animal->getPosition().y);
    EXPECT_FLOAT_EQ(loaded->getThirst(), 7.5f);
    EXPECT_EQ(loaded->getEatenPortions(), 5);
    EXPECT_FLOAT_EQ(loaded->getProgress()->getValue(), 5.0f);
    EXPECT_EQ(loaded->getState(), iGMAnimal::STATE_IDLE) << "the state is not saved";
    // Readiness comes back from the portions: the end of the first task finds five of five and
    // sets the ready state.
    loaded->onTaskFinished(cGMTaskStroll::TYPE, iGMTask::RESULT_DONE);
    EXPECT_EQ(loaded->getState(), iGMAnimal::STATE_READY) << "ready again after its first task";
}

// Damaged records must leave finite numbers and a portion count between 0 and what a product
// needs.
TEST_F(AnimalBase, HostileRecordsLeaveASaneAnimal)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // eaten is the count expected after loading, and keepsPosition says that the animal stays
    // where it stood because the record gives no usable position.
    struct Case
    {
        const char* name;
        std::function<void(sByteStream&)> write;
        int32_t eaten;
        bool keepsPosition;
    };
    const Case cases[] = {
        {"empty", [](sByteStream&) {}, 0, true},
        {"a position only", [](sByteStream& s) { s.writeValue(Vector2(300.0f, 300.0f)); }, 0, false},
        {"not a number",
         [nan](sByteStream& s) {
             // One bad coordinate rejects the whole position, even though the other is a plain 1.
             // Each value is judged on its own, so the count of 2 after them is still taken.
             s.writeValue(Vector2(nan, 1.0f));
             s.writeValue(nan);
             s.writeValue(int32_t(2));
         },
         2, true},
        {"negative portions",
         [](sByteStream& s) {
             s.writeValue(Vector2(300.0f, 300.0f));
             s.writeValue(3.0f);
             s.writeValue(int32_t(-4));
         },
         0, false},
        {"more portions than any product",
         [](sByteStream& s) {
             s.writeValue(Vector2(300.0f, 300.0f));
             s.writeValue(3.0f);
             // A count of 2^30 is cut to 5, the portions for a product, so the animal is simply
             // ready.
             s.writeValue(int32_t(1 << 30));
         },
         5, false},
        {"a cut-off count",
         [](sByteStream& s) {
             s.writeValue(Vector2(300.0f, 300.0f));
             s.writeValue(3.0f);
             // Only two of the four bytes of the count are there. The half-read value must be
             // dropped, giving 0 and not 1.
             s.write("\x01\x00", 2);
         },
         0, false},
    };
    for (const Case& c : cases) {
        FieldAnimal* animal = addAnimal();
        const Vector2 before = animal->getPosition();
        const float thirst = animal->getThirst();
        sSerializationRecord record;
        c.write(record.data);
        record.data.position = 0;
        animal->load(record);
        EXPECT_EQ(animal->getEatenPortions(), c.eaten) << c.name;
        EXPECT_TRUE(std::isfinite(animal->getThirst())) << c.name;
        EXPECT_TRUE(std::isfinite(animal->getPosition().x) && std::isfinite(animal->getPosition().y)) << c.name;
        if (c.keepsPosition) {
            EXPECT_FLOAT_EQ(animal->getPosition().x, before.x) << c.name;
        }
        // Of the rows above only the empty record meets both conditions, and it must leave the
        // thirst as drawn at creation.
        if (c.eaten == 0 && c.keepsPosition) {
            EXPECT_FLOAT_EQ(animal->getThirst(), thirst) << c.name;
        }
        manager->removeObject(animal, true);
    }
}

TEST_F(AnimalBase, LiftedByThePlayerItsTaskEnds)
{
    FieldAnimal* animal = addAnimal();
    animal->setThirst(10.0f);
    start(animal);
    ASSERT_NE(animal->getTask(), nullptr);
    animal->setFlying(true);
    // No tick runs in between: lifting ends the task at once, so the animal cannot walk on while
    // it is carried.
    EXPECT_EQ(animal->getTask(), nullptr);
    EXPECT_TRUE(animal->isFlying());
    EXPECT_LT(animal->getAlpha(), 1.0f);
    animal->setFlying(false);
    EXPECT_FLOAT_EQ(animal->getAlpha(), 1.0f);
}

TEST_F(AnimalBase, BadgesEffectAndShadowComeFromTheCommonFileWhenTheAnimalsOwnLacksThem)
{
    // The animal's own file has just the sleep badge, so the other badges and the ready effect can
    // only come from the common file.
    putIni(FILE, "[COMMON]\n[PARAMS]\n[ICON_SLEEP]\npicture=\"Game/Animals/test_icon.png\"\nposition=\"0,-40\"\n");
    FieldAnimal* animal = addAnimal();
    EXPECT_EQ(toUTF8(animal->getReadyCurve()), "Config/Curves/animals.crv");
    // This is the common file's period, before the animal is ready. Becoming ready sets the
    // countdown to zero, so the tick below already shows the effect.
    EXPECT_FLOAT_EQ(animal->getReadyEffectCountdown(), 4.0f);
    EXPECT_FLOAT_EQ(animal->getReadyIcon()->getPosition().y, -96.0f);
    EXPECT_FLOAT_EQ(animal->getSleepIcon()->getPosition().y, -40.0f) << "its own section wins";

    // The shipped effect plays on the shipped badge.
    animal->fillPortions();
    animal->setState(iGMAnimal::STATE_READY);
    tick(animal, 0.2f);
    // The badge rests at -96 and y grows downwards, so a smaller value means that it has moved up.
    EXPECT_LT(animal->getReadyIcon()->getPosition().y, -96.5f) << "the badge hops";
}
