/*
 * Gives the flock's animals and their tasks access to the bell, the cut house and the hen house
 * without needing those full types or null checks of their own. Objects that arrive as plain
 * terrain objects are narrowed with dynamic_cast, so one of the wrong kind gets the same answer as
 * null. A bird is tied to its house by claimPlace, or by resolveHomeLink from a saved record,
 * while findHome finds the tie again by asking the houses.
 */
#include "zora/FlockPlaces.h"

#include "shell/GameLog.h"
#include "shell/SerializationManager.h"
#include "world/ObjectManager.h"
#include "world/TerrainObject.h"
#include "zora/Animal.h"
#include "zora/Bell.h"
#include "zora/CutHouse.h"
#include "zora/DrinkingBowl.h"
#include "zora/HenHouse.h"

namespace FlockPlaces
{
bool canTakeBellPlace(cGMBell* bell, const iGMTerrainObject* animal)
{
    return bell != nullptr && bell->canTakePlace(animal);
}

bool takeBellPlace(cGMBell* bell, iGMTerrainObject* animal)
{
    return bell != nullptr && bell->takePlace(animal);
}

void releaseBellPlace(cGMBell* bell, const iGMTerrainObject* animal)
{
    if (bell != nullptr)
        bell->releasePlace(animal);
}

Vector2 bellPlacePos(cGMBell* bell, const iGMTerrainObject* animal)
{
    if (bell != nullptr)
        return bell->getPlacePos(animal);
    // Without a bell the animal's place is where it already stands; the origin is returned only
    // when the animal is null too.
    return animal != nullptr ? animal->getPosition() : Vector2(0.0f, 0.0f);
}

iGMTerrainObject* bellObject(cGMBell* bell)
{
    // This upcast needs the full class, which callers that only see the forward declaration lack.
    return bell;
}

bool putIntoCutHouse(iGMTerrainObject* house, iGMAnimal* animal)
{
    auto* cutHouse = dynamic_cast<cGMCutHouse*>(house);
    // A false here makes the lead task's goIn fail instead of moving on to step 3.
    return cutHouse != nullptr && animal != nullptr && cutHouse->putAnimal(animal);
}

iGMTerrainObject* houseObject(cGMHenHouse* house)
{
    return house;
}

cGMHenHouse* findHome(const iGMTerrainObject* bird)
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (objects == nullptr)
        return nullptr;
    for (iGMTerrainObject* object : objects->getObjects()) {
        auto* house = dynamic_cast<cGMHenHouse*>(object);
        if (house != nullptr && house->hasSleepPlace(bird))
            return house;
    }
    return nullptr;
}

cGMDrinkingBowl* houseBowl(cGMHenHouse* house)
{
    return house != nullptr ? house->getBowl() : nullptr;
}

cGMDrinkingBowl* bowlWithWater(cGMHenHouse* house)
{
    cGMDrinkingBowl* bowl = houseBowl(house);
    return bowl != nullptr && bowl->getWater() > 0 ? bowl : nullptr;
}

bool canLay(cGMHenHouse* house)
{
    return house != nullptr && house->canLay();
}

cGMHenHouse* claimPlace(iGMTerrainObject* house, iGMTerrainObject* bird)
{
    auto* henHouse = dynamic_cast<cGMHenHouse*>(house);
    if (henHouse == nullptr || bird == nullptr)
        return nullptr;
    henHouse->assignSleepPlace(bird);
    // Success is judged by asking for the place afterwards, so a house that gave none yields null.
    return henHouse->hasSleepPlace(bird) ? henHouse : nullptr;
}

void transferSleepPlace(cGMHenHouse* house, iGMTerrainObject* poult, iGMTerrainObject* chicken)
{
    if (house != nullptr)
        house->transferSleepPlace(poult, chicken);
}

void saveHomeLink(sSerializationRecord& record, cGMHenHouse* house)
{
    // Without a house, link 0 keeps the value the record came with.
    if (house != nullptr)
        record.links[0] = house->getKey();
}

cGMHenHouse* resolveHomeLink(sSerializationRecord& record, iGMTerrainObject* bird)
{
    const uint64_t key = record.getLink();
    // Key 0 is the ordinary homeless bird and passes silently; only a key that leads to no hen
    // house is logged.
    if (key == 0)
        return nullptr;
    auto* house = dynamic_cast<cGMHenHouse*>(SerializationManager::findObject(key));
    if (house == nullptr) {
        GameLog::write(LOG_WARNING, u"A saved bird's hen house link names no hen house; the bird stays homeless");
        return nullptr;
    }
    house->assignSleepPlace(bird);
    return house;
}
} // namespace FlockPlaces
