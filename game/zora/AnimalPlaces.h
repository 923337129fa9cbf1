#pragma once

// What the animals and their tasks do with the drinking bowl, the hen house,
// the night stall and the bell, in one place: every call checks its object
// and answers plainly for a null one (no water, no place, nothing to do).

#include "core/Vector2.h"

#include <cstdint>

class cGMBell;
class cGMDrinkingBowl;
class cGMHenHouse;
class cGMStall;
class iGMAnimal;
class iGMTerrainObject;

namespace AnimalPlaces
{
// ---- the drinking bowl
// The object as a bowl; null when it is none.
cGMDrinkingBowl* asBowl(iGMTerrainObject* object);
iGMTerrainObject* bowlObject(cGMDrinkingBowl* bowl);
// The object the bowl belongs to (a hen house's own bowl), or null.
iGMTerrainObject* bowlOwner(cGMDrinkingBowl* bowl);
int32_t bowlWater(cGMDrinkingBowl* bowl);
// Takes the portion of water; false when the bowl holds less.
bool drink(cGMDrinkingBowl* bowl, int32_t portion);

// ---- the hen house
iGMTerrainObject* houseObject(cGMHenHouse* house);
// Where a sleeping chicken goes (terrain space).
Vector2 sleepTarget(cGMHenHouse* house);
void putToSleep(cGMHenHouse* house, iGMAnimal* animal);
void wakeUp(cGMHenHouse* house, iGMAnimal* animal);
// The egg tray takes one more egg and the house has not counted its egg
// portion yet.
bool canLayEgg(cGMHenHouse* house);
void addEggPortion(cGMHenHouse* house);

// ---- the night stall
iGMTerrainObject* stallObject(cGMStall* stall);
// The first free of the stall's animal places goes to the animal (one it
// holds already stays its own); false when both are taken.
bool takeStallPlace(cGMStall* stall, iGMAnimal* animal);
// The animal's place (if it holds one) is free again.
void freeStallPlace(cGMStall* stall, iGMAnimal* animal);
// The terrain point of the animal's place.
Vector2 stallPlacePosition(cGMStall* stall, iGMAnimal* animal);
uint32_t stallLoad(cGMStall* stall);
// One portion less (never below 0), and the fill shows it.
void eatFromStall(cGMStall* stall);

// ---- the bell
iGMTerrainObject* bellObject(cGMBell* bell);
} // namespace AnimalPlaces
