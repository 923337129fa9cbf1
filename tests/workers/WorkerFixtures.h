#pragma once

// Actors and tasks for task and worker tests on the headless world stage: an
// actor whose speeds the test sets and which records what it was told, and a
// scripted complex task.

#include "workers/ComplexTask.h"
#include "workers/WorkerHost.h"
#include "world/Actor.h"
#include "world/ObjectFixtures.h"

#include "shell/ByteStream.h"
#include "workers/Hands.h"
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

// Hands that keep a list of items: a kind joins when the hands are empty or
// hold only that kind below its capacity (4 unless set); the container kind
// is what the test sets.
class TestHands : public iGMHands
{
public:
    bool canTake(int32_t item) const override
    {
        if (items.empty())
            return capacityOf(item) > 0;
        for (int32_t held : items)
            if (held != item)
                return false;
        return items.size() < capacityOf(item);
    }
    void addItem(int32_t item) override
    {
        if (!items.empty() && items.front() != item)
            items.clear();
        items.push_back(item);
    }
    void removeItem(int32_t item) override
    {
        const auto it = std::find(items.begin(), items.end(), item);
        if (it != items.end())
            items.erase(it);
        if (items.empty())
            container = CONTAINER_NONE;
    }
    uint32_t countItems(int32_t item) const override
    {
        return static_cast<uint32_t>(std::count(items.begin(), items.end(), item));
    }
    void getItems(std::vector<int32_t>& out) const override { out = items; }
    bool holdsSeeds() const override
    {
        return !items.empty() && items.front() >= ITEM_TANGERINE_SEED && items.front() <= ITEM_GRASS_SEED;
    }
    void clear() override
    {
        items.clear();
        container = CONTAINER_NONE;
        ++clears;
    }
    void addHeldBag(iGMTerrainObject* bag) override { bags.push_back(bag); }
    void forgetObject(iGMTerrainObject* object) override { std::replace(bags.begin(), bags.end(), object, (iGMTerrainObject*)nullptr); }
    void swapWith(iGMHands& other) override
    {
        auto& them = static_cast<TestHands&>(other);
        std::swap(items, them.items);
        std::swap(container, them.container);
    }
    int32_t getContainerKind() const override { return container; }
    void save(sByteStream& out) const override
    {
        out.writeValue(container);
        out.writeValue(static_cast<uint32_t>(items.size()));
        for (int32_t item : items)
            out.writeValue(item);
    }
    bool load(sByteStream& in) override
    {
        uint32_t n = 0;
        if (!in.readWhole(container) || !in.readWhole(n) || n > in.left() / 4)
            return false;
        items.assign(n, 0);
        for (int32_t& item : items)
            in.readWhole(item);
        return true;
    }
    uint32_t capacityOf(int32_t item) const
    {
        const auto it = capacity.find(item);
        return it != capacity.end() ? it->second : 4;
    }

    std::vector<int32_t> items;
    int32_t container = CONTAINER_NONE;
    std::map<int32_t, uint32_t> capacity;
    std::vector<iGMTerrainObject*> bags;
    int clears = 0;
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

// The level as workers and tasks see it: the farmer, each worker's order
// queue, where beds may be dug, the free beds, what was placed, the combos
// shown and the trail left. Placed objects stay the terrain panel's.
class TestWorkerHost : public iGMWorkerHost
{
public:
    iGMTerrainObject* getFarmer() const override { return farmer; }
    bool canDigAt(const Vector2& point) override { return digAllowed && point.x >= 0.0f; }
    iGMTerrainObject* findFreeSoilAt(const Vector2& point) override
    {
        for (cGMSoil* bed : beds)
            if (bed->getPlant() == nullptr && bed->containsPoint(point))
                return bed;
        return nullptr;
    }
    bool addPlacedObject(iGMTerrainObject* object) override
    {
        if (!placeAllowed)
            return false;
        placed.push_back(object);
        return true;
    }
    iGMTerrainObject* getSoilWithPlant(int32_t, int32_t) override { return nullptr; }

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
    iGMHands* createHands(iGMWorker*, cGMItemsTablet*) override { return new TestHands(); }

    // Queues an order as a click would.
    TestOrder* order(iGMWorker* worker, iGMTerrainObject* target, const Vector2& point)
    {
        orders.push_back(std::make_unique<TestOrder>(worker, target, point));
        return orders.back().get();
    }

    iGMTerrainObject* farmer = nullptr;
    bool digAllowed = true;
    bool placeAllowed = true;
    bool playing = true;
    std::vector<cGMSoil*> beds;
    std::vector<iGMTerrainObject*> placed;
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
