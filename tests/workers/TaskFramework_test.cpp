// Elementary tasks and the complex task: walking along the path finder's
// paths, waiting work durations, running subtasks in sequence, and the life
// of a task on an actor.

#include "workers/TaskMove.h"
#include "workers/TaskMoveWait.h"
#include "workers/TaskWait.h"
#include "world/PathFinder.h"
#include "WorkerFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Workers::TestActor;

namespace
{
// A complex task whose steps the test scripts; it counts nextStep calls.
class ScriptedTask : public iGMComplexTask
{
public:
    explicit ScriptedTask(iGMActor* actor) : iGMComplexTask(actor) {}
    int32_t getType() const override { return 99; }
    std::function<void(ScriptedTask&)> step;
    int steps = 0;

    using iGMComplexTask::setSubtask;
    void succeedNow() { succeed(); }
    void failNow() { fail(); }

protected:
    void nextStep() override
    {
        ++steps;
        if (step)
            step(*this);
    }
};

// A subtask whose end the test sets.
class ManualTask : public iGMTask
{
public:
    ManualTask(iGMActor* actor, int32_t phase, int* updates) : iGMTask(actor), m_phase(phase), m_updates(updates) {}
    int32_t getType() const override { return 77; }
    void update(float) override { ++*m_updates; }
    int32_t getPhase() const override { return m_phase; }
    void end(int32_t result) { finish(result); }

private:
    int32_t m_phase;
    int* m_updates;
};

Poly box(float x0, float y0, float x1, float y1)
{
    Poly poly;
    for (const Vector2& p : {Vector2(x0, y0), Vector2(x1, y0), Vector2(x1, y1), Vector2(x0, y1)})
        poly.addPoint(p);
    return poly;
}
} // namespace

class TaskFramework : public Workers::TaskStage
{
protected:
    void SetUp() override
    {
        TaskStage::SetUp();
        makeTerrain();
    }
    iGMPathFinder& finder() { return *terrain->getPathFinder(); }
    // A free cell centre near the point.
    Vector2 freePoint(const Vector2& p)
    {
        Vector2 out;
        return finder().findNearestFree(out, p, Vector2(-1.0f, -1.0f));
    }
};

// ---------------------------------------------------------------- moving

TEST_F(TaskFramework, AMoveEndsAtOnceWhenThereIsNothingToWalk)
{
    TestActor actor;
    const Vector2 start = freePoint({200, 200});
    actor.setPosition(start);

    // Already there: success, no path.
    cGMTaskMove here(&actor, 2, start, 0.0f);
    EXPECT_TRUE(here.isFinished());
    EXPECT_EQ(here.getResult(), iGMTask::RESULT_DONE);
    EXPECT_EQ(here.getPath(), nullptr);

    // Outside the walkable area: nothing done, the actor stays.
    cGMTaskMove away(&actor, 2, Vector2(5000, 5000), 0.0f);
    EXPECT_TRUE(away.isFinished());
    EXPECT_EQ(away.getResult(), iGMTask::RESULT_NOTHING);
    EXPECT_EQ(actor.getPosition(), start);

    // No terrain, no path finder: nothing done.
    terrain.reset();
    cGMTaskMove lost(&actor, 2, Vector2(300, 300), 0.0f);
    EXPECT_TRUE(lost.isFinished());
    EXPECT_EQ(lost.getResult(), iGMTask::RESULT_NOTHING);
}

TEST_F(TaskFramework, AMoveWalksAtTheMoveSpeedAndStopsOnTheLastPoint)
{
    TestActor actor;
    actor.moveSpeed = 100.0f;
    actor.setPosition(freePoint({200, 200}));
    const Vector2 goal = freePoint({500, 200});
    cGMTaskMove move(&actor, 2, goal, 0.0f);
    ASSERT_FALSE(move.isFinished());
    const Poly& path = *move.getPath();
    ASSERT_EQ(path.getPointCount(), 2u);
    EXPECT_EQ(actor.getPosition(), path.getPoint(0));
    EXPECT_GT(actor.getDirection().x, 0.0f);

    // One second: 100 units along the leg, facing it (normalised).
    move.update(1.0f);
    EXPECT_FALSE(move.isFinished());
    EXPECT_NEAR(actor.getPosition().x, path.getPoint(0).x + 100.0f, 0.01f);
    EXPECT_NEAR(actor.getDirection().length(), 1.0f, 1e-4f);

    // A frame longer than the rest: on the last point, done.
    move.update(10.0f);
    EXPECT_TRUE(move.isFinished());
    EXPECT_EQ(move.getResult(), iGMTask::RESULT_DONE);
    EXPECT_EQ(actor.getPosition(), path.getPoint(1));

    // Finished moves no longer move.
    actor.setPosition({1, 1});
    move.update(1.0f);
    EXPECT_EQ(actor.getPosition(), Vector2(1, 1));
}

TEST_F(TaskFramework, ALongFrameEndsWhereManyShortFramesEnd)
{
    // A wall between start and goal makes a path of several legs.
    finder().addObstacle(box(380, 100, 420, 500));
    const Vector2 start = freePoint({250, 300});
    const Vector2 goal = freePoint({550, 300});

    TestActor a;
    a.setPosition(start);
    cGMTaskMove longFrames(&a, 2, goal, 0.0f);
    ASSERT_GE(longFrames.getPath()->getPointCount(), 3u);

    TestActor b;
    b.setPosition(start);
    cGMTaskMove shortFrames(&b, 2, goal, 0.0f);

    longFrames.update(2.5f);
    for (int i = 0; i < 250; ++i)
        shortFrames.update(0.01f);
    EXPECT_FALSE(longFrames.isFinished());
    EXPECT_GE(longFrames.getPathIndex(), 1u);
    EXPECT_EQ(longFrames.getPathIndex(), shortFrames.getPathIndex());
    EXPECT_NEAR(a.getPosition().x, b.getPosition().x, 0.1f);
    EXPECT_NEAR(a.getPosition().y, b.getPosition().y, 0.1f);
}

TEST_F(TaskFramework, AnArrivalRadiusEndsTheMoveEarlyAndNoSpeedStandsStill)
{
    TestActor actor;
    const Vector2 start = freePoint({200, 200});
    actor.setPosition(start);
    const Vector2 goal = start + Vector2(0.5f, 0.0f);

    cGMTaskMove move(&actor, 2, goal, 0.8f);
    ASSERT_FALSE(move.isFinished());
    move.update(0.001f);
    EXPECT_TRUE(move.isFinished());
    EXPECT_EQ(move.getResult(), iGMTask::RESULT_DONE);

    actor.setPosition(start);
    actor.moveSpeed = 0.0f;
    cGMTaskMove still(&actor, 2, freePoint({600, 400}), 0.0f);
    const Vector2 first = actor.getPosition();
    still.update(1.0f);
    EXPECT_FALSE(still.isFinished());
    EXPECT_EQ(actor.getPosition(), first);
}

TEST_F(TaskFramework, OnlyTheFarmerStartsInHisOwnRegionOthersStartInTheFarmers)
{
    // A closed pen of four walls; the farmer stands outside it.
    for (const Poly& wall : {box(100, 100, 300, 120), box(100, 280, 300, 300), box(100, 100, 120, 300),
                             box(280, 100, 300, 300)})
        finder().addObstacle(wall);
    TestActor farmer(OBJECT_KIND_CHARACTER);
    farmer.setPosition(freePoint({600, 400}));
    workerHost.farmer = &farmer;

    // Inside the pen, the goal outside: the farmer finds no way out...
    farmer.setPosition(freePoint({200, 200}));
    cGMTaskMove trapped(&farmer, 2, freePoint({600, 400}), 0.0f);
    EXPECT_EQ(trapped.getResult(), iGMTask::RESULT_NOTHING);
    farmer.setPosition(freePoint({600, 400}));

    // ... while an animal in the pen starts in the farmer's region.
    TestActor animal;
    animal.setPosition(freePoint({200, 200}));
    cGMTaskMove escape(&animal, 1, freePoint({600, 300}), 0.0f);
    ASSERT_FALSE(escape.isFinished());
    EXPECT_TRUE(finder().isConnected(animal.getPosition(), farmer.getPosition()));
}

// ---------------------------------------------------------------- waiting

TEST_F(TaskFramework, AWaitLastsTheDurationOverTheWorkSpeed)
{
    TestActor actor;
    actor.workSpeed = 2.0f;
    cGMTaskWait wait(&actor, 4, 3.0f);
    EXPECT_FLOAT_EQ(wait.getRemaining(), 1.5f);
    EXPECT_EQ(wait.getPhase(), 4);
    wait.update(1.0f);
    EXPECT_FALSE(wait.isFinished());
    wait.update(0.5f);
    EXPECT_TRUE(wait.isFinished());
    EXPECT_EQ(wait.getResult(), iGMTask::RESULT_DONE);

    cGMTaskWait none(&actor, 0, 0.0f);
    none.update(0.0f);
    EXPECT_TRUE(none.isFinished());

    // No work speed: only ends from outside.
    actor.workSpeed = 0.0f;
    cGMTaskWait forever(&actor, 4, 3.0f);
    forever.update(1e6f);
    EXPECT_FALSE(forever.isFinished());
}

// ---------------------------------------------------------------- complex tasks

TEST_F(TaskFramework, ASucceededSubtaskLeadsToTheNextStepInTheSameFrame)
{
    TestActor actor;
    int updates = 0;
    ManualTask* first = nullptr;
    ManualTask* second = nullptr;
    ScriptedTask task(&actor);
    task.step = [&](ScriptedTask& t) {
        if (t.steps == 1) {
            first = new ManualTask(&actor, 4, &updates);
            t.setSubtask(first);
        } else if (t.steps == 2) {
            second = new ManualTask(&actor, 7, &updates);
            t.setSubtask(second);
        } else {
            t.succeedNow();
        }
    };
    EXPECT_EQ(task.getPhase(), 0);
    task.update(0.1f); // step 1 starts the first subtask; not updated yet
    EXPECT_EQ(task.steps, 1);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(task.getPhase(), 4);
    task.update(0.1f);
    EXPECT_EQ(updates, 1);
    first->end(iGMTask::RESULT_DONE);
    task.update(0.1f); // the next step runs at once, its subtask waits a frame
    EXPECT_EQ(task.steps, 2);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(task.getPhase(), 7);
    second->end(iGMTask::RESULT_DONE);
    task.update(0.1f);
    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(task.getResult(), iGMTask::RESULT_DONE);
}

TEST_F(TaskFramework, AFailedSubtaskEndsTheTaskWithItsOwnResult)
{
    for (int32_t subResult : {iGMTask::RESULT_NOTHING, iGMTask::RESULT_FAILED}) {
        TestActor actor;
        int updates = 0;
        ManualTask* sub = nullptr;
        ScriptedTask task(&actor);
        task.step = [&](ScriptedTask& t) {
            sub = new ManualTask(&actor, 2, &updates);
            t.setSubtask(sub);
        };
        task.update(0.1f);
        sub->end(subResult);
        task.update(0.1f);
        EXPECT_TRUE(task.isFinished());
        EXPECT_EQ(task.getResult(), iGMTask::RESULT_NOTHING) << subResult;
        EXPECT_EQ(task.steps, 1) << "no further step";
        // The subtask stays until the task is deleted.
        EXPECT_EQ(task.getSubtask(), sub);
    }
}

TEST_F(TaskFramework, AStepWithoutSubtaskRunsAgainNextFrameAndIdlesOtherwise)
{
    TestActor actor;
    ScriptedTask task(&actor);
    task.update(0.1f);
    task.update(0.1f);
    task.update(0.1f);
    EXPECT_EQ(task.steps, 3);
    EXPECT_FALSE(task.isFinished());
}

TEST_F(TaskFramework, AMoveWaitWalksThenWaitsStanding)
{
    TestActor actor;
    actor.setPosition(freePoint({200, 200}));
    cGMTaskMoveWait task(&actor, freePoint({300, 200}), 2.0f);
    EXPECT_EQ(task.getType(), TASK_TYPE_MOVE_WAIT);
    EXPECT_EQ(task.getPhase(), 2);
    task.update(5.0f); // walks all the way
    task.update(0.0f); // the walk succeeded: the wait starts
    EXPECT_EQ(task.getPhase(), 0);
    task.update(1.0f);
    task.update(1.0f);
    EXPECT_FALSE(task.isFinished());
    task.update(0.0f);
    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(task.getResult(), iGMTask::RESULT_DONE);

    // An unreachable point ends it with nothing done.
    cGMTaskMoveWait lost(&actor, Vector2(5000, 5000), 2.0f);
    lost.update(0.1f);
    EXPECT_TRUE(lost.isFinished());
    EXPECT_EQ(lost.getResult(), iGMTask::RESULT_NOTHING);
}

// ---------------------------------------------------------------- on an actor

TEST_F(TaskFramework, AnActorReportsEachTaskAndAsksForTheNextInTheSameFrame)
{
    TestActor actor;
    actor.next = new cGMTaskWait(&actor, 0, 1.0f);
    actor.frame(0.0f); // created, first updated next frame
    EXPECT_EQ(actor.created, 1);
    ASSERT_NE(actor.getTask(), nullptr);
    actor.next = new cGMTaskWait(&actor, 0, 5.0f);
    actor.frame(1.0f);
    ASSERT_EQ(actor.finished.size(), 1u);
    EXPECT_EQ(actor.finished[0], std::make_pair(2, 2));
    EXPECT_EQ(actor.created, 2);
    ASSERT_NE(actor.getTask(), nullptr);

    // Ended from outside: the result it has now.
    actor.finishTask();
    ASSERT_EQ(actor.finished.size(), 2u);
    EXPECT_EQ(actor.finished[1], std::make_pair(2, 0));
    EXPECT_EQ(actor.getTask(), nullptr);
}
