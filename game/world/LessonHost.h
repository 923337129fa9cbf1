#pragma once

#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>

class iGMTerrainObject;

// The shop controls a lesson locks (none without a lesson).
struct sShopLocks
{
    // The shop buttons' affordable highlight, and the page buttons.
    bool highlight = false;
    bool paging = false;
    // "TAB_SEEDS", "TAB_BUILDINGS", and the other tabs ("TAB_FACTORIES",
    // "TAB_ANIMALS", "TAB_UPGRADES").
    bool seedsTab = false;
    bool buildingsTab = false;
    bool otherTabs = false;

    // Whether the tab of that name is locked.
    bool isTabLocked(const WString& tab) const;
};

// The tutorial as everything below it and beside it asks it: the objects,
// the workers, the terrain, the farm and the interface hear which lesson
// runs, what it allows and which shop controls it locks, and tell it what
// the player did and which objects left. The tutorial manager answers it
// itself; the level installs the running manager. Until then no lesson
// runs: nothing is locked, every object and place is allowed, and every
// report is dropped.
class iGMLessonHost
{
public:
    virtual ~iGMLessonHost() = default;

    // ---- what runs
    // A tutorial level runs (enabled, campaign, levels 1-4).
    virtual bool isActive() const = 0;
    // The enabled tutorial runs the step now / a step before the given one.
    virtual bool isStep(int32_t step) const = 0;
    virtual bool isBeforeStep(int32_t step) const = 0;
    // The goat lesson runs: the goat waits to be kicked.
    virtual bool isAnimalLesson() const = 0;
    // The harvest lesson runs: ripe fruits keep their controllers' speed.
    virtual bool isHarvestLesson() const = 0;
    // A factory breaks to teach repairing.
    virtual bool isRepairLessonDue() const = 0;
    // Where the lesson's goat settles when ready (or, waiting, where it
    // waits to be kicked); false without a tutorial.
    virtual bool getGoatPlace(bool waiting, Vector2& out) const = 0;

    // ---- what it allows
    // The player may act on the object / put the carried object at the
    // terrain point.
    virtual bool isObjectAllowed(const iGMTerrainObject* object) const = 0;
    virtual bool isPlaceAllowed(const Vector2& terrainPoint) const = 0;
    // The lesson holds the view where it is: keys and screen edges do not
    // scroll, dragging moves nothing, and neither the zoom button nor the
    // wheel zooms.
    virtual bool isViewLocked() const = 0;
    // The shop's product may be bought; the shop controls the lesson locks.
    virtual bool isShopItemEnabled(const WString& product) const = 0;
    virtual sShopLocks getShopLocks() const = 0;

    // ---- what it hears
    // The player did the step / backed out of it (ignored unless current).
    virtual void completeStep(int32_t step) = 0;
    virtual void rewindStep(int32_t step) = 0;
    // A game event with an object; true when the tutorial took it (showed
    // its hint).
    virtual bool onEvent(int32_t event, iGMTerrainObject* object) = 0;
    // An object leaves the field: no step remembers it any longer.
    virtual void onObjectRemoved(const iGMTerrainObject* object) = 0;

    // The tutorial everything asks; null restores the answers of no lesson.
    static void install(iGMLessonHost* host);
    static iGMLessonHost& current();
};
