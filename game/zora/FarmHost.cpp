#include "zora/FarmHost.h"

#include "shell/HostSlot.h"
#include "shell/SoundPlayer.h"
#include "world/ObjectManager.h"
#include "zora/Plant.h"
#include "world/TerrainObject.h"

namespace
{
// No level: the object manager keeps the lists and no effect is made.
class cNoLevelFarmHost final : public iGMFarmHost
{
public:
    void removeObject(iGMTerrainObject* object) override { FarmField::removeObject(object); }
    void broadcastObjectRemoved(iGMTerrainObject* object) override { FarmField::broadcastObjectRemoved(object); }
    void addPlant(cGMPlant* plant) override { FarmField::addPlant(plant); }
    void removePlant(cGMPlant* plant) override { FarmField::removePlant(plant); }
    void updateSoilBorders() override { FarmField::updateSoilBorders(); }
    iGMTerrainObject* getObject(int32_t type, int32_t number) override { return FarmField::getObject(type, number); }
    void emitDelivery(iGMTerrainObject*, const std::vector<int32_t>&, const std::vector<int32_t>&) override {}
    void playSound(const WString& name, const Vector2& terrainPoint) override
    {
        FarmField::playSound(name, terrainPoint);
    }
    void throwParticle(const sPlantParticle&) override {}
    void showTrayCount(UI::cPanel*, const Color&, int32_t, const Vector2&, float) override {}
    void flyComboPoints(const Vector2&, int32_t) override {}
};
} // namespace

void FarmField::removeObject(iGMTerrainObject* object)
{
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->removeObject(object, false);
}

void FarmField::broadcastObjectRemoved(iGMTerrainObject* object)
{
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->broadcastObjectRemoved(object);
}

void FarmField::addPlant(cGMPlant* plant)
{
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->addPlant(plant);
}

void FarmField::removePlant(cGMPlant* plant)
{
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->removePlant(plant);
}

void FarmField::updateSoilBorders()
{
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->updateSoilBorders();
}

iGMTerrainObject* FarmField::getObject(int32_t type, int32_t number)
{
    cGMObjectManager* objects = cGMObjectManager::getInstance();
    return objects != nullptr ? objects->getObject(type, number) : nullptr;
}

void FarmField::playSound(const WString& name, const Vector2& terrainPoint)
{
    if (cSoundPlayer* player = cSoundPlayer::getInstance())
        player->play(name, terrainPoint);
}

using HostSlot = cHostSlot<iGMFarmHost, cNoLevelFarmHost>;

void iGMFarmHost::install(iGMFarmHost* host) { HostSlot::install(host); }

iGMFarmHost& iGMFarmHost::current() { return HostSlot::current(); }
