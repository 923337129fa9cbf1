#pragma once

// Actors and tasks for task and worker tests on the headless world stage: an
// actor whose speeds the test sets and which records what it was told, and a
// scripted complex task.

#include "support/StrictWorkerHost.h"
#include "workers/ComplexTask.h"
#include "world/Actor.h"
#include "world/ObjectFixtures.h"

#include "shell/ByteStream.h"
#include "zora/Soil.h"

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Workers
{
class TestActor : public iGMActor
{
public:
    explicit TestActor(int32_t kind = OBJECT_KIND_ANIMAL) : iGMActor(nullptr), m_kind(kind)
    {
        show();
        enable();
        activate();
    }
    int32_t getKind() const override { return m_kind; }
    float getWorkSpeed(int32_t) override { return workSpeed; }
    float getMoveSpeed(int32_t) override { return moveSpeed; }
    iGMTask* createTask() override
    {
        ++created;
        return next != nullptr ? std::exchange(next, nullptr) : nullptr;
    }
    void onTaskFinished(int32_t type, int32_t result) override { finished.emplace_back(type, result); }
    void onWorkDone() override { ++workDone; }
    // Runs one frame of task updates with dt seconds of game time.
    void frame(float dt)
    {
        tick = dt;
        updateTask();
    }
    float getTickTimeGame() const override { return tick; }

    float workSpeed = 1.0f;
    float moveSpeed = 100.0f;
    float tick = 0.0f;
    int created = 0;
    int workDone = 0;
    iGMTask* next = nullptr;
    std::vector<std::pair<int32_t, int32_t>> finished;

private:
    int32_t m_kind;
};

// The farmer as workers and tasks see him: the object manager's unless set.
class TestWorkerHost : public StrictWorkerHost
{
public:
    iGMTerrainObject* getFarmer() const override
    {
        return farmer != nullptr ? farmer : WorkerField::getFarmer();
    }

    iGMTerrainObject* farmer = nullptr;
};

class TaskStage : public World::ObjectStage
{
protected:
    void SetUp() override
    {
        ObjectStage::SetUp();
        iGMWorkerHost::install(&workerHost);
    }
    void TearDown() override
    {
        iGMWorkerHost::install(nullptr);
        ObjectStage::TearDown();
    }

    TestWorkerHost workerHost;
};
} // namespace Workers
