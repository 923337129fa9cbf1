#include "workers/WorkerHost.h"

#include "world/ObjectManager.h"
#include "world/TerrainObject.h"

namespace
{
iGMWorkerHost* g_host = nullptr;

iGMWorkerHost& defaultHost()
{
    static iGMWorkerHost host;
    return host;
}
} // namespace

iGMTerrainObject* iGMWorkerHost::getFarmer() const
{
    const cGMObjectManager* manager = cGMObjectManager::getInstance();
    return manager != nullptr ? manager->getCharacter() : nullptr;
}

bool iGMWorkerHost::canDigAt(const Vector2& point)
{
    return cGMObjectManager::getInstance() != nullptr && cGMObjectManager::canDigAt(point);
}

iGMTerrainObject* iGMWorkerHost::findFreeSoilAt(const Vector2& point)
{
    cGMObjectManager* manager = cGMObjectManager::getInstance();
    return manager != nullptr ? manager->findFreeSoilAt(point) : nullptr;
}

bool iGMWorkerHost::addPlacedObject(iGMTerrainObject* object)
{
    cGMObjectManager* manager = cGMObjectManager::getInstance();
    if (manager == nullptr)
        return false;
    // Placed first: an object the net refuses holds nothing and is not
    // added, so no unplaced object stays on the field.
    manager->placeObject(object, false);
    if (object->getHold().holdsNothing())
        return false;
    manager->addObject(object);
    return true;
}

iGMTerrainObject* iGMWorkerHost::getSoilWithPlant(int32_t item, int32_t n)
{
    const cGMObjectManager* manager = cGMObjectManager::getInstance();
    return manager != nullptr ? manager->getSoilWithPlant(item, n) : nullptr;
}

void iGMWorkerHost::install(iGMWorkerHost* host)
{
    g_host = host;
}

iGMWorkerHost& iGMWorkerHost::current()
{
    return g_host != nullptr ? *g_host : defaultHost();
}
