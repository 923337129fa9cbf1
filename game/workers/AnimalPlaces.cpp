#include "workers/AnimalPlaces.h"

// SEAM until the drinking bowl, the hen house, the night stall and the bell
// exist: no object is one of them, so there is no water, no place and
// nothing to do. Replaced by the calls into their classes.

namespace AnimalPlaces
{
cGMDrinkingBowl* asBowl(iGMTerrainObject* object)
{
    (void)object;
    return nullptr;
}

iGMTerrainObject* bowlObject(cGMDrinkingBowl* bowl)
{
    (void)bowl;
    return nullptr;
}

iGMTerrainObject* bowlOwner(cGMDrinkingBowl* bowl)
{
    (void)bowl;
    return nullptr;
}

int32_t bowlWater(cGMDrinkingBowl* bowl)
{
    (void)bowl;
    return 0;
}

bool drink(cGMDrinkingBowl* bowl, int32_t portion)
{
    (void)bowl;
    (void)portion;
    return false;
}

iGMTerrainObject* houseObject(cGMHenHouse* house)
{
    (void)house;
    return nullptr;
}

Vector2 sleepTarget(cGMHenHouse* house)
{
    (void)house;
    return Vector2(0.0f, 0.0f);
}

void putToSleep(cGMHenHouse* house, iGMAnimal* animal)
{
    (void)house;
    (void)animal;
}

void wakeUp(cGMHenHouse* house, iGMAnimal* animal)
{
    (void)house;
    (void)animal;
}

bool canLayEgg(cGMHenHouse* house)
{
    (void)house;
    return false;
}

void addEggPortion(cGMHenHouse* house)
{
    (void)house;
}

iGMTerrainObject* stallObject(cGMStall* stall)
{
    (void)stall;
    return nullptr;
}

bool takeStallPlace(cGMStall* stall, iGMAnimal* animal)
{
    (void)stall;
    (void)animal;
    return false;
}

void freeStallPlace(cGMStall* stall, iGMAnimal* animal)
{
    (void)stall;
    (void)animal;
}

Vector2 stallPlacePosition(cGMStall* stall, iGMAnimal* animal)
{
    (void)stall;
    (void)animal;
    return Vector2(0.0f, 0.0f);
}

uint32_t stallLoad(cGMStall* stall)
{
    (void)stall;
    return 0;
}

void eatFromStall(cGMStall* stall)
{
    (void)stall;
}

iGMTerrainObject* bellObject(cGMBell* bell)
{
    (void)bell;
    return nullptr;
}
} // namespace AnimalPlaces
