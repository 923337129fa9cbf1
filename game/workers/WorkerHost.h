#pragma once

// Who the workers and their tasks take for the player's farmer: the
// running object manager's (WorkerField), in a level as without one, so the
// level installs nothing here; a test installs its own farmer. (Whether the
// day plays they ask iGMObjectHost, their effects go through iGMEffects,
// the object manager's other answers, WorkerField, they ask directly.)

#include "core/Vector2.h"
#include "world/BedPlace.h"

#include <vector>

class iGMTerrainObject;

namespace UI
{
class cPicture;
} // namespace UI

class iGMWorkerHost
{
public:
    virtual ~iGMWorkerHost() = default;

    // ---- the object manager
    // The player's farmer on the field, null when there is none.
    virtual iGMTerrainObject* getFarmer() const = 0;

    // The host every worker and task asks; null restores the object
    // manager's.
    static void install(iGMWorkerHost* host);
    static iGMWorkerHost& current();
};

// The running object manager's answers to the workers (none without one).
// The workers ask it directly (it lies below them); the standing host
// answers getFarmer with it.
namespace WorkerField
{
iGMTerrainObject* getFarmer();
// A new bed may be dug at the terrain point.
bool canDigAt(const Vector2& point);
// Whether one may, and why not.
eBedPlace bedPlaceAt(const Vector2& point);
// The first soil bed without a plant that holds the point, or null.
iGMTerrainObject* findFreeSoilAt(const Vector2& point);
// Puts a new object (not from the shop) down where it stands and adds it
// to the field; false, with nothing held or added, when the placement
// net refuses it there (the caller still owns it then).
bool addPlacedObject(iGMTerrainObject* object);
// The signs of the field's buildings that show what they need now (a
// factory's "Needs"): what a worker's words keep clear of. With until, only
// those of the buildings listed on the field before it.
std::vector<UI::cPicture*> buildingSigns(const iGMTerrainObject* until = nullptr);
// The bubbles of the field's plants that ask for water now: a worker's
// words keep clear of them too.
std::vector<UI::cPicture*> plantBubbles();
} // namespace WorkerField
