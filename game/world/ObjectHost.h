#pragma once

#include "core/Vector2.h"

#include <cstdint>

class iGMTerrainObject;

// What terrain objects and their widgets ask of the level around them: the
// interaction mode, the tutorial's permission, how many objects of a type
// stand on the field, the orders queued on an object, the goal's demand and
// where the goal strip sits. The level loop implements it (delegating to the
// object manager, the waypoint manager and the level goal) and installs it;
// until then the defaults stand: no level runs (mode NO_LEVEL), everything is
// allowed, nothing is counted, queued or demanded.
class iGMObjectHost
{
public:
    // The interaction modes of a running level, and the answer when none runs.
    enum eMode : int32_t
    {
        NO_LEVEL = -1,
        MODE_NORMAL = 0,
        MODE_MOVE = 1,
        MODE_SELL = 2,
    };

    virtual ~iGMObjectHost() = default;

    virtual int32_t getInteractionMode() const { return NO_LEVEL; }
    // The tutorial lets the player act on the object.
    virtual bool isObjectAllowed(const iGMTerrainObject* object) const
    {
        (void)object;
        return true;
    }
    // Objects of the type id on the field now.
    virtual uint32_t countObjects(int32_t type) const
    {
        (void)type;
        return 0;
    }
    // Queued orders of all workers that target the object.
    virtual uint32_t countWaypointsTo(const iGMTerrainObject* object) const
    {
        (void)object;
        return 0;
    }
    // How many more of the item the level goal still demands.
    virtual uint32_t getNeeded(int32_t item) const
    {
        (void)item;
        return 0;
    }
    // The screen position of the goal strip (the product arrows point past it).
    virtual Vector2 getTaskPanelPosition() const { return Vector2(0.0f, 0.0f); }

    bool isSellMode() const { return getInteractionMode() == MODE_SELL; }
    bool isNormalMode() const { return getInteractionMode() == MODE_NORMAL; }

    // The host every object asks; null restores the defaults.
    static void install(iGMObjectHost* host);
    static iGMObjectHost& current();
};
