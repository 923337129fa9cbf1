#include "workers/WorkerHost.h"

#include "world/ObjectManager.h"
#include "world/TerrainObject.h"

namespace
{
// No level plays: the object manager, when one runs, still answers; no
// effect shows.
class cNoLevelWorkerHost final : public iGMWorkerHost
{
public:
    iGMTerrainObject* getFarmer() const override { return WorkerField::getFarmer(); }
    bool canDigAt(const Vector2& point) override { return WorkerField::canDigAt(point); }
    iGMTerrainObject* findFreeSoilAt(const Vector2& point) override { return WorkerField::findFreeSoilAt(point); }
    bool addPlacedObject(iGMTerrainObject* object) override { return WorkerField::addPlacedObject(object); }
    iGMTerrainObject* getSoilWithPlant(int32_t item, int32_t n) override
    {
        return WorkerField::getSoilWithPlant(item, n);
    }
    bool isPlaying() const override { return false; }
    void showCombo(const Vector2&, uint32_t, int32_t) override {}
    void leaveTrail(UI::cControl*, const Vector2&) override {}
};

iGMWorkerHost* g_host = nullptr;

iGMWorkerHost& defaultHost()
{
    static cNoLevelWorkerHost host;
    return host;
}
} // namespace

iGMTerrainObject* WorkerField::getFarmer()
{
    const cGMObjectManager* manager = cGMObjectManager::getInstance();
    return manager != nullptr ? manager->getCharacter() : nullptr;
}

bool WorkerField::canDigAt(const Vector2& point)
{
    return cGMObjectManager::getInstance() != nullptr && cGMObjectManager::canDigAt(point);
}

iGMTerrainObject* WorkerField::findFreeSoilAt(const Vector2& point)
{
    cGMObjectManager* manager = cGMObjectManager::getInstance();
    return manager != nullptr ? manager->findFreeSoilAt(point) : nullptr;
}

bool WorkerField::addPlacedObject(iGMTerrainObject* object)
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

iGMTerrainObject* WorkerField::getSoilWithPlant(int32_t item, int32_t n)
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
