#include "world/ObjectHost.h"

#include "workers/WaypointManager.h"
#include "world/ObjectManager.h"

namespace
{
iGMObjectHost* g_host = nullptr;

iGMObjectHost& defaultHost()
{
    static iGMObjectHost host;
    return host;
}
} // namespace

void iGMObjectHost::install(iGMObjectHost* host)
{
    g_host = host;
}

iGMObjectHost& iGMObjectHost::current()
{
    return g_host != nullptr ? *g_host : defaultHost();
}

uint32_t iGMObjectHost::countObjects(int32_t type) const
{
    const cGMObjectManager* manager = cGMObjectManager::getInstance();
    return manager != nullptr ? manager->countObjects(type) : 0;
}

uint32_t iGMObjectHost::countWaypointsTo(const iGMTerrainObject* object) const
{
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    return waypoints != nullptr ? waypoints->countWaypointsTo(object) : 0;
}
