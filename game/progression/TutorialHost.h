#pragma once

#include "core/Delegate.h"
#include "core/WString.h"

#include <cstdint>

class cComponent;
class iGMTerrainObject;

// What the tutorial asks of the level around it: the objects on the field
// and the few things it does to them (plant growth, a goat's meal, a bowl
// emptied, a machine's speed), the farmer's orders, the shop, the window
// stack, the game timer and the skip question. The level loop implements it
// (through the object manager, the waypoint manager, the shop panel and its
// window manager) and hands it to cGMTutorialManager::setHost.
//
// The defaults answer as a level without those parts would: no object is
// found, nothing is carried, no window or shop is open, the application is
// active, and the actions do nothing. The plant and factory queries that the
// object bases can answer (a bed's plant among its linked objects, a plant's
// fruit and ripeness as an item source, a factory's feeders and tray among
// its linked objects) are answered from them.
class iGMTutorialHost
{
public:
    virtual ~iGMTutorialHost() = default;

    // ---- the field
    // The n-th (from 1) object of the object type id; null when fewer stand.
    virtual iGMTerrainObject* getObject(int32_t type, int32_t n);
    // The n-th (from 1) soil bed whose plant grows the item; with ITEM_NONE
    // the n-th bed without a plant. Null when there is none.
    virtual iGMTerrainObject* getSoilWithPlant(int32_t item, int32_t n);
    // The plant on a bed (the bed's linked plant); null for none.
    virtual iGMTerrainObject* getPlant(iGMTerrainObject* bed);
    // The fruit a plant grows, or a bed's plant grows; ITEM_NONE otherwise.
    virtual int32_t getPlantItem(iGMTerrainObject* object);
    // The plant on the bed carries ripe fruit.
    virtual bool isPlantRipe(iGMTerrainObject* bed);
    virtual void setGrowthSpeed(iGMTerrainObject* plant, float speed);
    // The plant goes to its dead state (a lesson needs an empty meadow).
    virtual void killPlant(iGMTerrainObject* plant);
    // The animal has eaten enough to give its product at once.
    virtual void fillPortions(iGMTerrainObject* animal);
    virtual void emptyDrinkingBowl(iGMTerrainObject* bowl);
    virtual void setProductionSpeed(iGMTerrainObject* factory, float factor);
    // A factory's feeder of the item (0 the forage feeder), and its tray.
    virtual iGMTerrainObject* getFeeder(iGMTerrainObject* factory, int32_t item);
    virtual iGMTerrainObject* getTray(iGMTerrainObject* factory);
    // Items in a feeder or on a tray; a feeder's recipe portion.
    virtual uint32_t getCount(iGMTerrainObject* holder);
    virtual uint32_t getPortion(iGMTerrainObject* feeder);
    // The shell the shells lesson points at (cGMShellPool::findTutorialShell).
    virtual iGMTerrainObject* findTutorialShell();

    // ---- the farmer
    virtual void clearWaypoints() {}
    virtual void clearHands() {}

    // ---- the level
    // The day and night clock back to the point where the level starts.
    virtual void resetNightClock() {}
    // A window of the level's window stack is open.
    virtual bool isModalWindowOpen() { return false; }
    virtual bool isAppActive() { return true; }
    // The object manager carries a bought object or moves one.
    virtual bool isCarryingOrMoving() { return false; }
    // Pauses or resumes the level's game timer ("game_timer").
    virtual void setGamePaused(bool paused);
    // Asks "STRINGS_SKIP_TUTORIAL"; yes runs the delegate. Takes it over.
    virtual void confirmSkipTutorial(iDelegate0<void>* onYes) { delete onYes; }
    // A tutorial hint's button took the click: the level's click dispatch
    // passes it on no further.
    virtual void consumeClick() {}
    // The layer screen-placed pointers go to; null: they are roots.
    virtual cComponent* getScreenLayer() { return nullptr; }

    // ---- the shop
    virtual bool isShopShown() { return false; }
    virtual void showShop() {}
    // The shop switches to the tab and keeps it (pinned).
    virtual void switchShopTab(const WString& tab) { (void)tab; }
};
