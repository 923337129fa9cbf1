#pragma once

// Actors and tasks for task and worker tests on the headless world stage: an
// actor whose speeds the test sets and which records what it was told, and a
// scripted complex task.

#include "workers/ComplexTask.h"
#include "workers/WorkerHost.h"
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

// One queued order.
class TestOrder : public iGMOrder
{
public:
    TestOrder(iGMWorker* w, iGMTerrainObject* t, const Vector2& p) : worker(w), target(t), point(p) {}
    iGMTerrainObject* getTarget() const override { return target; }
    Vector2 getTargetPoint() const override { return point; }
    void setTarget(iGMTerrainObject* object) override { target = object; }

    iGMWorker* worker;
    iGMTerrainObject* target;
    Vector2 point;
};

// The level as workers and tasks see it: the farmer (the object manager's
// unless set), each worker's order queue, the combos shown and the trail
// left; the rest is the object manager's.
class TestWorkerHost : public iGMWorkerHost
{
public:
    iGMTerrainObject* getFarmer() const override
    {
        return farmer != nullptr ? farmer : iGMWorkerHost::getFarmer();
    }

    iGMOrder* getCurrentOrder(iGMWorker* worker) override
    {
        for (auto& order : orders)
            if (order->worker == worker)
                return order.get();
        return nullptr;
    }
    uint32_t countOrders(iGMWorker* worker) override
    {
        return static_cast<uint32_t>(std::count_if(orders.begin(), orders.end(),
                                                   [&](const auto& o) { return o->worker == worker; }));
    }
    void removeOrder(iGMOrder* order) override
    {
        orders.remove_if([&](const auto& o) { return o.get() == order; });
    }
    void removeLastOrder(iGMWorker* worker) override
    {
        for (auto it = orders.rbegin(); it != orders.rend(); ++it)
            if ((*it)->worker == worker) {
                orders.erase(std::next(it).base());
                return;
            }
    }
    void removeOrdersTo(iGMTerrainObject* object) override
    {
        orders.remove_if([&](const auto& o) { return o->target == object; });
    }
    void clearOrders(iGMWorker* worker) override
    {
        orders.remove_if([&](const auto& o) { return o->worker == worker; });
    }
    bool isPlaying() const override { return playing; }
    void showCombo(const Vector2&, uint32_t count, int32_t type) override { combos.emplace_back(count, type); }
    void leaveTrail(UI::cControl*, const Vector2&) override { ++trails; }

    // Queues an order as a click would.
    TestOrder* order(iGMWorker* worker, iGMTerrainObject* target, const Vector2& point)
    {
        orders.push_back(std::make_unique<TestOrder>(worker, target, point));
        return orders.back().get();
    }

    iGMTerrainObject* farmer = nullptr;
    bool playing = true;
    std::list<std::unique_ptr<TestOrder>> orders;
    std::vector<std::pair<uint32_t, int32_t>> combos;
    int trails = 0;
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
