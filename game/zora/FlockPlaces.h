#pragma once

// What the goats, sheep, peacocks, chickens and poults and their bell and
// lead tasks do with the bell, the cut house and the hen house, in one place:
// every call checks its object and answers plainly for a null one (no place,
// no room, no water).

#include "core/Vector2.h"

#include <cstdint>

class cGMBell;
class cGMDrinkingBowl;
class cGMHenHouse;
class iGMAnimal;
class iGMTerrainObject;
struct sSerializationRecord;

namespace FlockPlaces
{
// ---- the bell
bool canTakeBellPlace(cGMBell* bell, const iGMTerrainObject* animal);
bool takeBellPlace(cGMBell* bell, iGMTerrainObject* animal);
void releaseBellPlace(cGMBell* bell, const iGMTerrainObject* animal);
Vector2 bellPlacePos(cGMBell* bell, const iGMTerrainObject* animal);
iGMTerrainObject* bellObject(cGMBell* bell);

// ---- the cut house (object kind 23)
// The house takes the sheep or peacock in; false when it is none or full.
bool putIntoCutHouse(iGMTerrainObject* house, iGMAnimal* animal);

// ---- the hen house
iGMTerrainObject* houseObject(cGMHenHouse* house);
// The hen house on the field that holds the bird's sleep place, or null.
cGMHenHouse* findHome(const iGMTerrainObject* bird);
// The house's own bowl (null without a house).
cGMDrinkingBowl* houseBowl(cGMHenHouse* house);
// The house's own bowl when it holds water, else null.
cGMDrinkingBowl* bowlWithWater(cGMHenHouse* house);
// The egg tray takes an egg portion.
bool canLay(cGMHenHouse* house);
// The house (an object of any kind) gives the bird a free place: the house
// when it did, else null.
cGMHenHouse* claimPlace(iGMTerrainObject* house, iGMTerrainObject* bird);
// The grown chicken takes over the poult's sleep place.
void transferSleepPlace(cGMHenHouse* house, iGMTerrainObject* poult, iGMTerrainObject* chicken);

// ---- the saved link of a chicken or poult to its house
// Link 0 := the house's key (nothing without a house).
void saveHomeLink(sSerializationRecord& record, cGMHenHouse* house);
// The object under link 0 when it is a hen house (a link to anything else,
// or to nothing, gives null); the house then gives the bird its place.
cGMHenHouse* resolveHomeLink(sSerializationRecord& record, iGMTerrainObject* bird);
} // namespace FlockPlaces
