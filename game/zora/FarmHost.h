#pragma once

#include "core/Vector2.h"
#include "core/WString.h"

// Where the farm objects' sounds go: the running sound player (FarmField),
// in a level as without one, so the level installs nothing here; a test
// installs its own to hear them. (The effects go through iGMEffects; the
// field's lists are the object manager's, iGMFieldHost; the places to dig,
// replant or restock go to the helpers' memory, cGMAI, directly.)
class iGMFarmHost
{
public:
    virtual ~iGMFarmHost() = default;

    // A named sound of the sound player at a terrain point.
    virtual void playSound(const WString& name, const Vector2& terrainPoint) = 0;

    // The host the farm objects ask; null restores the sound player's.
    static void install(iGMFarmHost* host);
    static iGMFarmHost& current();
};

// The running sound player's part (nothing without it): what the farm
// objects' sounds go to unless a test installs a host.
namespace FarmField
{
void playSound(const WString& name, const Vector2& terrainPoint);
} // namespace FarmField
