/*
 * Gives callers one current level to ask, with fixed answers while none runs, and counts the
 * orders aimed at an object.
 */
#include "world/ObjectHost.h"

#include "shell/HostSlot.h"
#include "world/WorkOrders.h"

using ObjectSlot = cHostSlot<iGMObjectHost, cGMNoLevelObjectHost>;

void iGMObjectHost::install(iGMObjectHost* host) { ObjectSlot::install(host); }

iGMObjectHost& iGMObjectHost::current() { return ObjectSlot::current(); }

int32_t cGMNoLevelObjectHost::getInteractionMode() const
{
    // With this answer hasLevel, isSellMode and isNormalMode are all false.
    return NO_LEVEL;
}

bool cGMNoLevelObjectHost::isCursorOverHud() const
{
    return false;
}

iGMTerrainObject* cGMNoLevelObjectHost::getLessonArrowTarget() const
{
    return nullptr;
}


bool cGMNoLevelObjectHost::isPlaying() const
{
    return false;
}


uint32_t ObjectCounts::countWaypointsTo(const iGMTerrainObject* object)
{
    // No order book means no orders, so the count is 0.
    const iGMWorkOrders* waypoints = iGMWorkOrders::getInstance();
    return waypoints != nullptr ? waypoints->countWaypointsTo(object) : 0;
}
