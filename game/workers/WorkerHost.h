#pragma once

// What workers and their tasks ask of the level: the farmer, the level's
// state and its effects (the object manager's other answers, WorkerField,
// they ask directly). The level
// installs its answer; without one the object manager still answers, no
// level plays and no effect shows.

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
    virtual iGMTerrainObject* getFarmer() const = 0;

    // ---- the level
    // The level is in its playing state.
    virtual bool isPlaying() const = 0;

    // ---- effects
    // The combo count shows over the worker.
    virtual void showCombo(const Vector2& position, uint32_t count, int32_t taskType) = 0;
    // A fading ghost of the body picture stays behind a running worker.
    virtual void leaveTrail(UI::cControl* body, const Vector2& position) = 0;

    // The host every worker and task asks; null restores the answers of no
    // level.
    static void install(iGMWorkerHost* host);
    static iGMWorkerHost& current();
};

// What workers are told while no level plays (the host that stands until a
// level installs its own): the object manager, when one runs, still
// answers, and no effect shows. Not a base of the level's host, which
// answers every question itself.
class cGMNoLevelWorkerHost : public iGMWorkerHost
{
public:
    iGMTerrainObject* getFarmer() const override;
    bool isPlaying() const override;
    void showCombo(const Vector2& position, uint32_t count, int32_t taskType) override;
    void leaveTrail(UI::cControl* body, const Vector2& position) override;
};

// The running object manager's answers to the workers (none without one).
// The workers ask it directly (it lies below them); a host answers
// getFarmer with it.
namespace WorkerField
{
iGMTerrainObject* getFarmer();
// A new bed may be dug at the terrain point.
bool canDigAt(const Vector2& point);
// The first soil bed without a plant that holds the point, or null.
iGMTerrainObject* findFreeSoilAt(const Vector2& point);
// Puts a new object (not from the shop) down where it stands and adds it
// to the field; false, with nothing held or added, when the placement
// net refuses it there (the caller still owns it then).
bool addPlacedObject(iGMTerrainObject* object);
} // namespace WorkerField
