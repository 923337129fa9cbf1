#pragma once

#include <cstdint>

// What the in-level interface asks of the level around it: the level loop's
// interaction mode to set, its pause panel to open or close, the object
// manager's carried object, the product effects on their way to the goal
// strip (the level's panels it reaches through sLevelPanels). The interface
// asks the questions others ask too where they are answered once: the mode
// (and whether a level runs) from iGMObjectHost, whether the level plays
// from iGMWorkerHost, the tutorial's shop locks from iGMLessonHost, the
// field's counts and its hen houses' room from iGMFieldHost; its effects go
// through iGMEffects. The level loop implements it and installs it; until
// then the answers of no level stand: the status panel's mode and menu
// buttons do nothing, no object is carried.
class iGMHudHost
{
public:
    virtual ~iGMHudHost() = default;

    // Level loop. Asking for the current mode (iGMObjectHost::eMode) returns
    // to normal.
    virtual void setInteractionMode(int32_t mode) = 0;
    // Opens the pause panel while the level plays and no window is open, or
    // closes it as its resume button does.
    virtual void toggleEscPanel() = 0;

    // Object manager (the counts of objects on the field come from
    // iGMObjectHost).
    // An object bought in the shop is being placed (the game stays paused).
    virtual bool isCarrying() const = 0;
    // Drops the carried object, if any.
    virtual void cancelPlacing() = 0;
    // A new object of the type follows the cursor until it is put down (and
    // paid) or dropped. False when the level cannot make one.
    virtual bool beginPlacing(int32_t type) = 0;

    // A product effect (emitter, product, flight) is still alive.
    virtual bool isProductEffectAlive() const = 0;

    // The host the interface asks; null restores the answers of no level.
    static void install(iGMHudHost* host);
    static iGMHudHost& current();
};
