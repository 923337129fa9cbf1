#include "zora/FarmHost.h"

#include "progression/TutorialManager.h"
#include "shell/SoundPlayer.h"
#include "world/ObjectManager.h"
#include "zora/Plant.h"
#include "world/TerrainObject.h"

namespace
{
iGMFarmHost* g_host = nullptr;

iGMFarmHost& defaultHost()
{
    static iGMFarmHost host;
    return host;
}
} // namespace

void iGMFarmHost::removeObject(iGMTerrainObject* object)
{
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->removeObject(object, false);
}

void iGMFarmHost::broadcastObjectRemoved(iGMTerrainObject* object)
{
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->broadcastObjectRemoved(object);
}

void iGMFarmHost::addPlant(cGMPlant* plant)
{
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->addPlant(plant);
}

void iGMFarmHost::removePlant(cGMPlant* plant)
{
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->removePlant(plant);
}

void iGMFarmHost::updateSoilBorders()
{
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->updateSoilBorders();
}

iGMTerrainObject* iGMFarmHost::getObject(int32_t type, int32_t number)
{
    cGMObjectManager* objects = cGMObjectManager::getInstance();
    return objects != nullptr ? objects->getObject(type, number) : nullptr;
}

bool iGMFarmHost::isTutorialActive() const
{
    const cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
    return tutorial != nullptr && tutorial->isActive();
}

bool iGMFarmHost::tutorialEvent(int32_t event, iGMTerrainObject* object)
{
    cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
    if (tutorial != nullptr)
        tutorial->onEvent(event, object);
    return false;
}

void iGMFarmHost::playSound(const WString& name, const Vector2& terrainPoint)
{
    if (cSoundPlayer* player = cSoundPlayer::getInstance())
        player->play(name, terrainPoint);
}

void iGMFarmHost::install(iGMFarmHost* host)
{
    g_host = host;
}

iGMFarmHost& iGMFarmHost::current()
{
    return g_host != nullptr ? *g_host : defaultHost();
}
