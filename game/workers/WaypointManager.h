#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "workers/Event.h"
#include "world/WorkOrders.h"

#include <cstdint>
#include <list>
#include <map>

class cGMWaypoint;
class iGMActor;
class iGMTerrainObject;

// The orders of every worker of the level, each a cGMWaypoint, in the order
// they were given. A worker works on the first of its queue and removes it
// when that job ends; the player's clicks and the helpers' AI add orders.
// The manager also answers whether the farmer, once his queued orders are
// done, still has room for milk or a chicken or soil for a new bed, and
// announces every new order on an object (the helpers' AI listens).
//
// Workers are the level's actors that take orders (the farmer and the
// helpers); they are known by identity.
class cGMWaypointManager : public cSingleton<cGMWaypointManager>, public iGMWorkOrders
{
public:
    using cSingleton<cGMWaypointManager>::getInstance;
    using WaypointEvent = cEvent2<void, iGMActor*, iGMTerrainObject*>;
    using Queue = std::list<cGMWaypoint*>;

    cGMWaypointManager();
    cGMWaypointManager(const cGMWaypointManager&) = delete;
    cGMWaypointManager& operator=(const cGMWaypointManager&) = delete;
    // The queues are forgotten; their markers belong to the terrain or to
    // their targets and go with them.
    ~cGMWaypointManager() override;

    // An order on bare ground. The first order of an idle worker ends its
    // current task, so that it starts on the order in this frame.
    void addWaypoint(iGMActor* worker, const Vector2& position);
    // An order on an object, announced on the event once queued; 0 when it
    // is the worker's only order (its task is ended), else the queue length.
    int addWaypoint(iGMActor* worker, iGMTerrainObject* target);

    cGMWaypoint* getCurrentWaypoint(iGMActor* worker) const;
    uint32_t countWaypoints(iGMActor* worker) const;
    uint32_t countWaypointsTo(const iGMTerrainObject* object) const override;
    // The worker's orders on the object (0 without a level's manager).
    static int countWorkerWaypointsTo(iGMActor* worker, const iGMTerrainObject* object);

    void clearWaypoints(iGMActor* worker) override;
    // Every queue emptied (the level ends).
    void clearAll() override;
    // The order leaves its worker's queue and is deleted; nothing for an
    // order that is not queued.
    void removeWaypoint(cGMWaypoint* waypoint);
    void removeLastWaypoint(iGMActor* worker);
    // Every order on the object, of every worker (it leaves the field);
    // the farmer shows that his were lost.
    void removeWaypointsTo(const iGMTerrainObject* object) override;

    // The farmer's room after his queued orders: for milk, for a chicken,
    // and soil for a new bed.
    bool characterCanMilk() const;
    bool characterCanTakeChicken() const;
    bool characterCanCreateSoil() const override;

    WaypointEvent& getWaypointEvent() { return m_event; }
    // Orders the worker was given since the manager began (each added
    // waypoint, to an object or a point), however many are left.
    uint32_t countOrdersGiven(iGMActor* worker) const;
    const std::map<iGMActor*, Queue>& getQueues() const { return m_queues; }

private:
    const Queue* findQueue(iGMActor* worker) const;
    // The order is deleted, its worker told first so that none still works
    // it.
    static void discard(cGMWaypoint* waypoint);

    WaypointEvent m_event;
    std::map<iGMActor*, Queue> m_queues;
    std::map<iGMActor*, uint32_t> m_given;
};
