#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"

#include <cstdint>

class cSHShopPanel;
class cGMStatusPanel;
class cWindowManager;

// What the in-level interface asks of the level around it: the level loop's
// interaction mode and play state, its pause panel and window stack, the
// object manager's carried object, the product effects on their way to the
// goal strip, and the tutorial's shop locks. The level loop implements it
// and installs it; until then the defaults stand: no level runs (every
// click on the shop or the status panel's mode buttons does nothing), no
// object is carried, no hen house has room, nothing is locked.
class iGMHudHost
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

    virtual ~iGMHudHost() = default;

    // Level loop.
    virtual int32_t getInteractionMode() const { return NO_LEVEL; }
    // Asking for the current mode returns to normal.
    virtual void setInteractionMode(int32_t mode) { (void)mode; }
    // The level is in its playing state.
    virtual bool isPlaying() const { return false; }
    virtual void toggleEscPanel() {}
    virtual bool isEscPanelVisible() const { return false; }
    virtual cSHShopPanel* getShopPanel() const { return nullptr; }
    virtual cGMStatusPanel* getStatusPanel() const { return nullptr; }
    virtual cWindowManager* getWindowManager() const { return nullptr; }

    // Object manager (the counts of objects on the field come from
    // iGMObjectHost).
    virtual bool isCarrying() const { return false; }
    // Drops the carried object, if any.
    virtual void cancelPlacing() {}
    // A new object of the type follows the cursor until it is put down (and
    // paid) or dropped. False when the level cannot make one.
    virtual bool beginPlacing(int32_t type)
    {
        (void)type;
        return false;
    }
    virtual bool hasHenHouseWithPlace() const { return false; }

    // Effects: a product effect (emitter, product, flight) is still alive;
    // the goal-part effect of a counter that emptied.
    virtual bool isProductEffectAlive() const { return false; }
    virtual void startTaskPartEffect(eItemType item, const Vector2& at)
    {
        (void)item;
        (void)at;
    }

    // Tutorial locks of the shop.
    virtual bool isShopItemEnabled(const WString& product) const
    {
        (void)product;
        return true;
    }
    virtual bool isShopHighlightLocked() const { return false; }
    virtual bool isShopPagingLocked() const { return false; }
    virtual bool isSeedsTabLocked() const { return false; }
    virtual bool isBuildingsTabLocked() const { return false; }
    virtual bool isShopTabLocked() const { return false; }

    bool hasLevel() const { return getInteractionMode() != NO_LEVEL; }
    bool isNormalMode() const { return getInteractionMode() == MODE_NORMAL; }

    // The host the interface asks; null restores the defaults.
    static void install(iGMHudHost* host);
    static iGMHudHost& current();
};
