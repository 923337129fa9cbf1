#include "zora/FlockPlaces.h"

#include "shell/GameLog.h"
#include "shell/SerializationManager.h"
#include "workers/AnimalPlaces.h"
#include "world/ObjectManager.h"
#include "world/TerrainObject.h"
#include "zora/Bell.h"
#include "zora/CutHouse.h"
#include "zora/DrinkingBowl.h"
#include "zora/HenHouse.h"

// SEAM until the bell, the cut house and the hen house carry their behaviour:
// no bell place is free, no cut house takes an animal and no hen house holds
// a place, so the birds live like the other animals. Replaced by the calls
// into their classes.

namespace FlockPlaces
{
bool canTakeBellPlace(cGMBell* bell, const iGMTerrainObject* animal)
{
    (void)bell;
    (void)animal;
    return false;
}

bool takeBellPlace(cGMBell* bell, iGMTerrainObject* animal)
{
    (void)bell;
    (void)animal;
    return false;
}

void releaseBellPlace(cGMBell* bell, const iGMTerrainObject* animal)
{
    (void)bell;
    (void)animal;
}

Vector2 bellPlacePos(cGMBell* bell, const iGMTerrainObject* animal)
{
    (void)bell;
    return animal != nullptr ? animal->getPosition() : Vector2(0.0f, 0.0f);
}

iGMTerrainObject* bellObject(cGMBell* bell)
{
    return bell;
}

bool putIntoCutHouse(iGMTerrainObject* house, iGMAnimal* animal)
{
    (void)house;
    (void)animal;
    return false;
}

iGMTerrainObject* houseObject(cGMHenHouse* house)
{
    return house;
}

cGMHenHouse* findHome(const iGMTerrainObject* bird)
{
    (void)bird;
    return nullptr;
}

cGMDrinkingBowl* houseBowl(cGMHenHouse* house)
{
    (void)house;
    return nullptr;
}

cGMDrinkingBowl* bowlWithWater(cGMHenHouse* house)
{
    cGMDrinkingBowl* bowl = houseBowl(house);
    return AnimalPlaces::bowlWater(bowl) > 0 ? bowl : nullptr;
}

bool canLay(cGMHenHouse* house)
{
    return AnimalPlaces::canLayEgg(house);
}

void transferSleepPlace(cGMHenHouse* house, iGMTerrainObject* poult, iGMTerrainObject* chicken)
{
    (void)house;
    (void)poult;
    (void)chicken;
}

void saveHomeLink(sSerializationRecord& record, cGMHenHouse* house)
{
    if (iGMTerrainObject* object = houseObject(house))
        record.links[0] = object->getKey();
}

cGMHenHouse* resolveHomeLink(sSerializationRecord& record, iGMTerrainObject* bird)
{
    (void)bird;
    const uint64_t key = record.getLink();
    if (key == 0)
        return nullptr;
    GameLog::write(LOG_WARNING, u"A saved bird's hen house link names no hen house; the bird stays homeless");
    return nullptr;
}
} // namespace FlockPlaces
