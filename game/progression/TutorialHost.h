#pragma once

#include "core/Delegate.h"
#include "core/WString.h"

#include <cstdint>

class cComponent;
class iGMTerrainObject;

// What the tutorial asks of the level around it: the farmer's orders, the
// shop, the skip question and the click dispatch. The level loop implements
// it (through the waypoint manager and the shop panel) and hands it to
// cGMTutorialManager::setHost; the level's window stack it hands to the
// tutorial itself (cGMTutorialManager::setWindows), and the tab switches go
// to the shop (iGMShop). What
// the objects answer or do themselves (a bed's plant, a factory's feeders,
// a plant's growth, a goat's meal: TutorialObjects), the field's lists
// (iGMFieldHost), the game timer and whether the program's window is active
// (iGMProgramHost) the tutorial asks their owners.
//
// Without a host the tutorial manager gets the answers of a level without
// those parts: nothing is carried, no window or shop is open, and the
// actions do nothing.
class iGMTutorialHost
{
public:
    virtual ~iGMTutorialHost() = default;

    // ---- the farmer
    virtual void clearWaypoints() = 0;
    virtual void clearHands() = 0;
    // The farmer holds the item (a kind of seeds) in his hands.
    virtual bool farmerHolds(int32_t item) = 0;

    // ---- the level
    // The day and night clock back to the point where the level starts.
    virtual void resetNightClock() = 0;
    // The object manager carries a bought object or moves one.
    virtual bool isCarryingOrMoving() = 0;
    // Asks "STRINGS_SKIP_TUTORIAL"; yes runs the delegate. Takes it over.
    virtual void confirmSkipTutorial(iDelegate0<void>* onYes) = 0;
    // A tutorial hint's button took the click: the level's click dispatch
    // passes it on no further.
    virtual void consumeClick() = 0;
    // The layer screen-placed pointers go to; null: they are roots.
    virtual cComponent* getScreenLayer() = 0;

    // ---- the shop
    // The shop is open and not on its way out.
    virtual bool isShopShown() = 0;
    virtual void showShop() = 0;
};

// What the objects themselves answer to the tutorial's plant, feeder, tray
// and shell queries, what they do for its lessons (a plant's growth and
// death, an animal's meal, a bowl emptied, a bag refilled, a factory's
// pace), and the level's game timer: the tutorial asks and tells them here
// directly.
namespace TutorialObjects
{
iGMTerrainObject* getPlant(iGMTerrainObject* bed);
int32_t getPlantItem(iGMTerrainObject* object);
bool isPlantRipe(iGMTerrainObject* bed);
// A crop's growth sped up or frozen; anything that is not a crop stays.
void setGrowthSpeed(iGMTerrainObject* plant, float speed);
// The crop goes to its dead state (a lesson needs an empty meadow).
void killPlant(iGMTerrainObject* plant);
// The animal has eaten enough to give its product at once.
void fillPortions(iGMTerrainObject* animal);
void emptyDrinkingBowl(iGMTerrainObject* bowl);
// A seed bag refilled up to the portions (never beyond a full bag); the
// portions it holds then.
int32_t fillBagTo(iGMTerrainObject* bag, int32_t portions);
void setProductionSpeed(iGMTerrainObject* factory, float factor);
iGMTerrainObject* getFeeder(iGMTerrainObject* factory, int32_t item);
iGMTerrainObject* getTray(iGMTerrainObject* factory);
uint32_t getCount(iGMTerrainObject* holder);
uint32_t getPortion(iGMTerrainObject* feeder);
iGMTerrainObject* findTutorialShell();
// Pauses or resumes the level's game timer ("game_timer"), if there is one.
void setGamePaused(bool paused);
} // namespace TutorialObjects
