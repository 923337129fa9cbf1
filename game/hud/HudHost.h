#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"

#include <cstdint>

class cSHShopPanel;
class cGMStatusPanel;
class cWindowManager;

// What the in-level interface asks of the level around it: the level loop's
// interaction mode to set, its pause panel and window stack, the object
// manager's carried object, the product effects on their way to the goal
// strip. The interface asks the questions others ask too where they are
// answered once: the mode (and whether a level runs) from iGMObjectHost,
// whether the level plays from iGMWorkerHost, the tutorial's shop locks from
// iGMLessonHost. The level loop implements it and installs it; until then
// the answers of no level stand: every click on the shop or the status
// panel's mode buttons does nothing, no object is carried, no hen house has
// room.
class iGMHudHost
{
public:
    virtual ~iGMHudHost() = default;

    // Level loop. Asking for the current mode (iGMObjectHost::eMode) returns
    // to normal.
    virtual void setInteractionMode(int32_t mode) = 0;
    virtual void toggleEscPanel() = 0;
    virtual bool isEscPanelVisible() const = 0;
    virtual cSHShopPanel* getShopPanel() const = 0;
    virtual cGMStatusPanel* getStatusPanel() const = 0;
    virtual cWindowManager* getWindowManager() const = 0;

    // Object manager (the counts of objects on the field come from
    // iGMObjectHost).
    // An object bought in the shop is being placed (the game stays paused).
    virtual bool isCarrying() const = 0;
    // Drops the carried object, if any.
    virtual void cancelPlacing() = 0;
    // A new object of the type follows the cursor until it is put down (and
    // paid) or dropped. False when the level cannot make one.
    virtual bool beginPlacing(int32_t type) = 0;
    virtual bool hasHenHouseWithPlace() const = 0;

    // Effects: a product effect (emitter, product, flight) is still alive;
    // the goal-part effect of a counter that emptied.
    virtual bool isProductEffectAlive() const = 0;
    virtual void startTaskPartEffect(eItemType item, const Vector2& at) = 0;

    // The host the interface asks; null restores the answers of no level.
    static void install(iGMHudHost* host);
    static iGMHudHost& current();
};
