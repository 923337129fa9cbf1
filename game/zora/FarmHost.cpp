#include "zora/FarmHost.h"

#include "progression/TutorialManager.h"
#include "shell/SoundPlayer.h"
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
        player->play(name, iGMTerrainObject::toScreen(terrainPoint));
}

void iGMFarmHost::install(iGMFarmHost* host)
{
    g_host = host;
}

iGMFarmHost& iGMFarmHost::current()
{
    return g_host != nullptr ? *g_host : defaultHost();
}
