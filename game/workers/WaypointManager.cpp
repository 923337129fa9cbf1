#include "workers/WaypointManager.h"

#include "shell/TypeNames.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/Waypoint.h"
#include "world/Actor.h"
#include "world/ObjectManager.h"
#include "shell/ObjectTypes.h"
#include "world/UpgradeManager.h"
#include "world/FieldQueries.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// The farmer's hands, when there is a farmer that has hands.
const cGMCharacterHands* farmerHands()
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    const auto* carrier = objects != nullptr ? dynamic_cast<const iGMCarrier*>(objects->getCharacter()) : nullptr;
    return carrier != nullptr ? carrier->getHands() : nullptr;
}

iGMActor* farmer()
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    return objects != nullptr ? dynamic_cast<iGMActor*>(objects->getCharacter()) : nullptr;
}

// Room left in the hands for one more of a container's items, when they hold it.
int32_t roomIn(const cGMCharacterHands* hands, bool holds, int32_t container)
{
    if (hands == nullptr || !holds)
        return 0;
    return static_cast<int32_t>(hands->getCapacity(container)) - static_cast<int32_t>(hands->getItems().size());
}

// The room left after the farmer's orders on objects: the pile of the
// container hands him a fresh one holding refill, each animal of the type
// fills one place, and a job that makes him drop the container ends it.
int32_t roomAfterOrders(const cGMWaypointManager::Queue* queue, int32_t amount, int32_t pileKind, int32_t refill,
                        int32_t animalType, std::initializer_list<int32_t> dropKinds)
{
    if (queue == nullptr)
        return amount;
    for (const cGMWaypoint* waypoint : *queue) {
        const iGMTerrainObject* target = waypoint->getTarget();
        if (target == nullptr)
            continue;
        const int32_t kind = target->getKind();
        if (kind == pileKind)
            amount = refill;
        else if (amount > 0 && target->getClid() == animalType)
            --amount;
        else if (amount > 0 && std::find(dropKinds.begin(), dropKinds.end(), kind) != dropKinds.end())
            amount = 0;
    }
    return amount;
}
} // namespace

cGMWaypointManager::cGMWaypointManager() = default;

cGMWaypointManager::~cGMWaypointManager()
{
    m_queues.clear();
    m_event.clear();
}

const cGMWaypointManager::Queue* cGMWaypointManager::findQueue(iGMActor* worker) const
{
    const auto it = m_queues.find(worker);
    return it != m_queues.end() ? &it->second : nullptr;
}

void cGMWaypointManager::addWaypoint(iGMActor* worker, const Vector2& position)
{
    if (worker == nullptr)
        return;
    Queue& queue = m_queues[worker];
    queue.push_back(new cGMWaypoint(position, worker));
    ++m_given[worker];
    if (queue.size() == 1)
        worker->finishTask();
}

int cGMWaypointManager::addWaypoint(iGMActor* worker, iGMTerrainObject* target)
{
    if (worker == nullptr || target == nullptr)
        return 0;
    m_queues[worker].push_back(new cGMWaypoint(target, worker));
    ++m_given[worker];
    // Listeners see the new order in the queue.
    m_event.fire(worker, target);
    const Queue& queue = m_queues[worker];
    if (queue.size() == 1) {
        worker->finishTask();
        return 0;
    }
    return static_cast<int>(queue.size());
}

cGMWaypoint* cGMWaypointManager::getCurrentWaypoint(iGMActor* worker) const
{
    const Queue* queue = findQueue(worker);
    return queue != nullptr && !queue->empty() ? queue->front() : nullptr;
}

uint32_t cGMWaypointManager::countOrdersGiven(iGMActor* worker) const
{
    const auto it = m_given.find(worker);
    return it != m_given.end() ? it->second : 0;
}

uint32_t cGMWaypointManager::countWaypoints(iGMActor* worker) const
{
    const Queue* queue = findQueue(worker);
    return queue != nullptr ? static_cast<uint32_t>(queue->size()) : 0;
}

uint32_t cGMWaypointManager::countWaypointsTo(const iGMTerrainObject* object) const
{
    uint32_t count = 0;
    for (const auto& [worker, queue] : m_queues)
        for (const cGMWaypoint* waypoint : queue)
            count += waypoint->getTarget() == object ? 1 : 0;
    return count;
}

int cGMWaypointManager::countWorkerWaypointsTo(iGMActor* worker, const iGMTerrainObject* object)
{
    const cGMWaypointManager* manager = getInstance();
    const Queue* queue = manager != nullptr ? manager->findQueue(worker) : nullptr;
    if (queue == nullptr)
        return 0;
    return static_cast<int>(std::count_if(queue->begin(), queue->end(),
                                          [object](const cGMWaypoint* w) { return w->getTarget() == object; }));
}

void cGMWaypointManager::discard(cGMWaypoint* waypoint)
{
    // A task that outlives its order (a clear of the queue does not end it)
    // would otherwise hand back the dead order's address at its end, and
    // the order then at that address would go with neither its job nor a
    // sign, whichever worker's queue it stands in.
    if (auto* worker = dynamic_cast<iGMWorker*>(waypoint->getWorker()))
        worker->forgetOrder(waypoint);
    delete waypoint;
}

void cGMWaypointManager::clearWaypoints(iGMActor* worker)
{
    const auto it = m_queues.find(worker);
    if (it == m_queues.end())
        return;
    // Taken out first: a marker's end may reach back into the queues.
    Queue queue;
    queue.swap(it->second);
    for (cGMWaypoint* waypoint : queue)
        discard(waypoint);
}

void cGMWaypointManager::clearAll()
{
    for (auto& entry : m_queues)
        clearWaypoints(entry.first);
}

void cGMWaypointManager::removeWaypoint(cGMWaypoint* waypoint)
{
    if (waypoint == nullptr)
        return;
    for (auto& entry : m_queues) {
        Queue& queue = entry.second;
        const auto found = std::find(queue.begin(), queue.end(), waypoint);
        if (found != queue.end()) {
            queue.erase(found);
            discard(waypoint);
            return;
        }
    }
}

void cGMWaypointManager::removeLastWaypoint(iGMActor* worker)
{
    const auto it = m_queues.find(worker);
    if (it == m_queues.end() || it->second.empty())
        return;
    cGMWaypoint* last = it->second.back();
    it->second.pop_back();
    discard(last);
}

void cGMWaypointManager::removeWaypointsTo(const iGMTerrainObject* object)
{
    if (object == nullptr)
        return;
    for (auto& [worker, queue] : m_queues) {
        Queue going;
        for (auto it = queue.begin(); it != queue.end();) {
            if ((*it)->getTarget() == object) {
                going.push_back(*it);
                it = queue.erase(it);
            } else {
                ++it;
            }
        }
        for (cGMWaypoint* waypoint : going)
            discard(waypoint);
        // The player's orders on it are lost, not done: the farmer says so.
        // A worker that is itself leaving the field says nothing (it may be
        // half torn down), and one that lost no order is not looked at. The
        // worker and the object meet as the terrain objects both are.
        if (going.empty() || static_cast<const iGMTerrainObject*>(worker) == object)
            continue;
        if (auto* farmer = dynamic_cast<cGMCharacter*>(worker); farmer != nullptr)
            farmer->refuseLostOrders(static_cast<uint32_t>(going.size()), cGMCharacter::REASON_NOTHING_LEFT);
    }
}

// ------------------------------------------------------------------ the farmer's room

bool cGMWaypointManager::characterCanMilk() const
{
    const cGMCharacterHands* hands = farmerHands();
    const bool holds = hands != nullptr &&
                       ((hands->getContainer() == cGMCharacterHands::CONTAINER_BUCKET && hands->getItems().empty()) ||
                        hands->getContainer() == cGMCharacterHands::CONTAINER_MILK);
    const cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance();
    const bool upgraded = upgrades != nullptr && upgrades->isBought(UPGRADE_BUCKET);
    return roomAfterOrders(findQueue(farmer()), roomIn(hands, holds, cGMCharacterHands::CONTAINER_MILK),
                           OBJECT_KIND_BUCKETS, upgraded ? 4 : 1, OBJECT_TYPE_ANIMAL_GOAT,
                           {OBJECT_KIND_BAG, OBJECT_KIND_CRATES, OBJECT_KIND_COOPS, OBJECT_KIND_TOOLS,
                            OBJECT_KIND_WELL}) > 0;
}

bool cGMWaypointManager::characterCanTakeChicken() const
{
    const cGMCharacterHands* hands = farmerHands();
    const bool holds = hands != nullptr && hands->getContainer() == cGMCharacterHands::CONTAINER_CHICKEN;
    return roomAfterOrders(findQueue(farmer()), roomIn(hands, holds, cGMCharacterHands::CONTAINER_CHICKEN),
                           OBJECT_KIND_COOPS, 2, OBJECT_TYPE_ANIMAL_CHICKEN,
                           {OBJECT_KIND_BAG, OBJECT_KIND_CRATES, OBJECT_KIND_BUCKETS, OBJECT_KIND_TOOLS,
                            OBJECT_KIND_WELL}) > 0;
}

bool cGMWaypointManager::characterCanCreateSoil() const
{
    const cGMCharacterHands* hands = farmerHands();
    int32_t amount = hands != nullptr ? static_cast<int32_t>(hands->countItems(ITEM_SOIL)) : 0;
    const Queue* queue = findQueue(farmer());
    if (queue != nullptr) {
        for (const cGMWaypoint* waypoint : *queue) {
            const iGMTerrainObject* target = waypoint->getTarget();
            if (target == nullptr) {
                // It will dig one bed.
                --amount;
            } else if (target->getClid() == OBJECT_TYPE_BAG_SOIL) {
                const auto* bag = dynamic_cast<const iGMSeedBag*>(target);
                amount += bag != nullptr ? bag->getPortions() : 0;
            } else if (amount > 0 && target->getKind() >= OBJECT_KIND_BAG && target->getKind() <= OBJECT_KIND_TOOLS) {
                amount = 0;
            }
        }
    }
    return amount > 0;
}
