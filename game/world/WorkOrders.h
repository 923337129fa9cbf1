#pragma once

#include "core/Singleton.h"

#include <cstdint>

class iGMActor;
class iGMTerrainObject;

// What the field asks of the workers' orders while a level's order book
// lives (it registers itself as this service): how many orders stand on an
// object, that the orders on an object or of a worker go when it leaves the
// field, that every order goes when the field is cleared, and whether the
// farmer, after his queued orders, still has soil for a new bed.
class iGMWorkOrders : public cSingleton<iGMWorkOrders>
{
public:
    ~iGMWorkOrders() override = default;

    virtual uint32_t countWaypointsTo(const iGMTerrainObject* object) const = 0;
    virtual void removeWaypointsTo(const iGMTerrainObject* object) = 0;
    virtual void clearWaypoints(iGMActor* worker) = 0;
    virtual void clearAll() = 0;
    virtual bool characterCanCreateSoil() const = 0;
};
