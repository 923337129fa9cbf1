#pragma once

// What workers and their tasks ask of the level: the object manager's
// answers (by default the running cGMObjectManager's, none without one), the
// level's state and its effects. Without a level the defaults play no level
// and show no effects; the level installs its answer.

#include "core/Vector2.h"

#include <cstdint>

class iGMTerrainObject;

namespace UI
{
class cControl;
}

class iGMWorkerHost
{
public:
    virtual ~iGMWorkerHost() = default;

    // ---- the object manager
    // The player's farmer on the field, null when there is none.
    virtual iGMTerrainObject* getFarmer() const;
    // A new bed may be dug at the terrain point.
    virtual bool canDigAt(const Vector2& point);
    // The first soil bed without a plant that holds the point, or null.
    virtual iGMTerrainObject* findFreeSoilAt(const Vector2& point);
    // Puts a new object (not from the shop) down where it stands and adds it
    // to the field; false, with nothing held or added, when the placement
    // net refuses it there (the caller still owns it then).
    virtual bool addPlacedObject(iGMTerrainObject* object);
    // The n-th (from 1) soil bed whose plant gives the item kind, or that has
    // no plant for kind 0; null when there are fewer.
    virtual iGMTerrainObject* getSoilWithPlant(int32_t item, int32_t n);

    // ---- the level
    // The level is in its playing state.
    virtual bool isPlaying() const { return false; }

    // ---- effects
    // The combo count shows over the worker.
    virtual void showCombo(const Vector2& position, uint32_t count, int32_t taskType)
    {
        (void)position;
        (void)count;
        (void)taskType;
    }
    // A fading ghost of the body picture stays behind a running worker.
    virtual void leaveTrail(UI::cControl* body, const Vector2& position)
    {
        (void)body;
        (void)position;
    }

    // The host every worker and task asks; null restores the defaults.
    static void install(iGMWorkerHost* host);
    static iGMWorkerHost& current();
};
