#include "zora/HenHouseBirds.h"

#include "shell/GameLog.h"
#include "shell/SerializationManager.h"
#include "world/ObjectManager.h"
#include "zora/DrinkingBowl.h"
#include "zora/HenHouse.h"

namespace HenHouseBirds
{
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

cGMDrinkingBowl* bowlWithWater(const cGMHenHouse* house)
{
    cGMDrinkingBowl* bowl = house != nullptr ? house->getBowl() : nullptr;
    return bowl != nullptr && bowl->getWater() > 0 ? bowl : nullptr;
}

void saveLink(sSerializationRecord& record, const cGMHenHouse* house)
{
    if (house != nullptr)
        record.links[0] = house->getKey();
}

cGMHenHouse* resolveLink(sSerializationRecord& record, iGMTerrainObject* bird)
{
    const uint64_t key = record.getLink();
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
} // namespace HenHouseBirds
