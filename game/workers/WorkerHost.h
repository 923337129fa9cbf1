#pragma once

#include "core/Vector2.h"

class iGMTerrainObject;

// What tasks and workers ask of the level's object manager: the player's
// farmer (the object of type 0). The level installs an answer; until then
// the defaults stand: no farmer.
class iGMWorkerHost
{
public:
    virtual ~iGMWorkerHost() = default;

    // The player's farmer on the field, null when there is none.
    virtual iGMTerrainObject* getFarmer() const { return nullptr; }

    // The host every task asks; null restores the defaults.
    static void install(iGMWorkerHost* host);
    static iGMWorkerHost& current();
};
