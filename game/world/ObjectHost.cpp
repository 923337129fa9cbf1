#include "world/ObjectHost.h"

#include "workers/WaypointManager.h"
#include "world/ObjectManager.h"

namespace
{
// No level runs: every object may be acted on, nothing is demanded or
// shown, and the counts are the managers'.
class cNoLevelObjectHost final : public iGMObjectHost
{
public:
    int32_t getInteractionMode() const override { return NO_LEVEL; }
    bool isObjectAllowed(const iGMTerrainObject*) const override { return true; }
    uint32_t countObjects(int32_t type) const override { return ObjectCounts::countObjects(type); }
    uint32_t countWaypointsTo(const iGMTerrainObject* object) const override
    {
        return ObjectCounts::countWaypointsTo(object);
    }
    uint32_t getNeeded(int32_t) const override { return 0; }
    Vector2 getTaskPanelPosition() const override { return Vector2(0.0f, 0.0f); }
    bool isCursorOverHud() const override { return false; }
    void onObjectBought(const WString&) override {}
    void showFlyScore(const WString&, const Vector2&, const Color&) override {}
};

iGMObjectHost* g_host = nullptr;

iGMObjectHost& defaultHost()
{
    static cNoLevelObjectHost host;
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

uint32_t ObjectCounts::countObjects(int32_t type)
{
    const cGMObjectManager* manager = cGMObjectManager::getInstance();
    return manager != nullptr ? manager->countObjects(type) : 0;
}

uint32_t ObjectCounts::countWaypointsTo(const iGMTerrainObject* object)
{
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    return waypoints != nullptr ? waypoints->countWaypointsTo(object) : 0;
}
