/*
 * Calls the animal tasks make on the drinking bowl, hen house, night stall and bell, so that a
 * task can hold a plain pointer and leave the null test to this code. For a null object a query
 * answers null, false, zero or the point (0, 0), and an action does nothing. No state is kept
 * here: whoever holds a pointer must clear it when its object leaves the field.
 */
#include "zora/AnimalPlaces.h"

#include "zora/Animal.h"
#include "zora/Bell.h"
#include "zora/DrinkingBowl.h"
#include "zora/HenHouse.h"
#include "zora/Stall.h"

#include <algorithm>

namespace AnimalPlaces
{
cGMDrinkingBowl* asBowl(iGMTerrainObject* object)
{
    return dynamic_cast<cGMDrinkingBowl*>(object);
}

iGMTerrainObject* bowlObject(cGMDrinkingBowl* bowl)
{
    // The conversion to the base needs the complete class, which callers with only the forward
    // declaration lack. Null stays null.
    return bowl;
}

iGMTerrainObject* bowlOwner(cGMDrinkingBowl* bowl)
{
    return bowl != nullptr ? bowl->getOwner() : nullptr;
}

int32_t bowlWater(cGMDrinkingBowl* bowl)
{
    return bowl != nullptr ? bowl->getWater() : 0;
}

bool drink(cGMDrinkingBowl* bowl, int32_t portion)
{
    return bowl != nullptr && bowl->drink(portion);
}

iGMTerrainObject* houseObject(cGMHenHouse* house)
{
    return house;
}

Vector2 sleepTarget(cGMHenHouse* house)
{
    // The fallback (0, 0) can't be told from a real position, so test the house before walking
    // there, as cGMTaskChickenSleep does.
    return house != nullptr ? house->getSleepPos() : Vector2(0.0f, 0.0f);
}

void putToSleep(cGMHenHouse* house, iGMAnimal* animal)
{
    if (house != nullptr && animal != nullptr)
        house->putToSleep(animal);
}

void wakeUp(cGMHenHouse* house, iGMAnimal* animal)
{
    if (house != nullptr && animal != nullptr)
        house->wakeUp(animal);
}

bool canLayEgg(cGMHenHouse* house)
{
    return house != nullptr && house->canLay();
}

void addEggPortion(cGMHenHouse* house)
{
    if (house != nullptr)
        house->addEggPortion();
}

iGMTerrainObject* stallObject(cGMStall* stall)
{
    return stall;
}

bool takeStallPlace(cGMStall* stall, iGMAnimal* animal)
{
    return stall != nullptr && animal != nullptr && stall->takePlace(animal);
}

void freeStallPlace(cGMStall* stall, iGMAnimal* animal)
{
    if (stall != nullptr && animal != nullptr)
        stall->releasePlace(animal);
}

Vector2 stallPlacePosition(cGMStall* stall, iGMAnimal* animal)
{
    return stall != nullptr ? stall->getAnimalPos(animal) : Vector2(0.0f, 0.0f);
}

uint32_t stallLoad(cGMStall* stall)
{
    return stall != nullptr ? stall->getLoad() : 0;
}

void eatFromStall(cGMStall* stall)
{
    if (stall == nullptr)
        return;
    const uint32_t load = stall->getLoad();
    // The load is unsigned, so 0 - 1 would wrap to a huge number. A load of 3 becomes 2, and 0
    // stays 0.
    stall->setLoad(load > 0 ? load - 1 : 0);
    stall->updateFill();
}

iGMTerrainObject* bellObject(cGMBell* bell)
{
    return bell;
}
} // namespace AnimalPlaces
