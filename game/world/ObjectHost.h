#pragma once

#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>

class iGMTerrainObject;

// What terrain objects and their widgets ask of the level around them (and
// what the workers, the trophies and the interface ask too): the
// interaction mode and whether the day plays, and the goal's demand.
// (Where the goal strip sits the strip answers, iGMGoalStripPlace; a
// purchase goes to the shop, iGMShop.) The level loop
// implements it and
// installs it; until then the answers of no level stand: no level runs (mode
// NO_LEVEL) and nothing is demanded. (How many objects stand on the field
// is the object manager's answer, iGMFieldHost; the orders on an object the
// order book's, ObjectCounts; the effects an object shows go through
// iGMEffects.)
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

    virtual int32_t getInteractionMode() const = 0;
    // The level is in its playing state: the clock of the day runs (not
    // its opening, its start panel or its result). Trophy notices are
    // queued, speed trails left and the wheel zooms only then.
    virtual bool isPlaying() const = 0;
    // The cursor lies over the level's interface (status panel, shop panel,
    // goal request panel, a tutorial hint): the terrain under it is not hovered.
    virtual bool isCursorOverHud() const = 0;
    // The object a lesson's arrow under the cursor points at, or null: a
    // click on the arrow is for that object, not for what the arrow
    // happens to stand over.
    virtual iGMTerrainObject* getLessonArrowTarget() const = 0;

    bool hasLevel() const { return getInteractionMode() != NO_LEVEL; }
    bool isSellMode() const { return getInteractionMode() == MODE_SELL; }
    bool isNormalMode() const { return getInteractionMode() == MODE_NORMAL; }

    // The host every object asks; null restores the answers of no level.
    static void install(iGMObjectHost* host);
    static iGMObjectHost& current();
};

// What every object is told while no level runs (the host that stands until
// a level installs its own): every object may be acted on, nothing is
// demanded, and no day plays. Not a base of the
// level's host, which answers every question itself.
class cGMNoLevelObjectHost : public iGMObjectHost
{
public:
    int32_t getInteractionMode() const override;
    bool isCursorOverHud() const override;
    iGMTerrainObject* getLessonArrowTarget() const override;
    bool isPlaying() const override;
};

// The queued orders of all workers that target the object, as the running
// order book counts them (none without one).
namespace ObjectCounts
{
uint32_t countWaypointsTo(const iGMTerrainObject* object);
} // namespace ObjectCounts
