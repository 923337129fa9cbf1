#include "level/GameLoop.h"

#include "frontend/TrophyScreen.h"
#include "hud/FxProduct.h"
#include "hud/FxTaskPart.h"
#include "hud/StatusPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/ZoomButton.h"
#include "level/LevelWorld.h"
#include "shell/ConfigCheck.h"
#include "shell/WindowManager.h"
#include "world/ObjectFactory.h"
#include "world/ObjectManager.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"

// What the terrain, the level's interface and its dialogs ask of the loop
// that owns their panels (iGMTerrainHost, iGMHudHost, iGMDialogHost).

bool cGMGameLoop::isDragAllowed()
{
    return m_state == STATE_PLAY || m_state == STATE_EFFECTS;
}

void cGMGameLoop::showZoomOut(bool lastStep)
{
    if (m_panels.status != nullptr)
        if (cZoomButton* zoom = m_panels.status->getZoomButton())
            zoom->showZoomOut(lastStep);
}

cGamePanel* cGMGameLoop::makeTrophyRoom(cComponent* parent)
{
    // The room needs its screen's configuration among the level's resources.
    if (Shell::findConfig(cTrophyScreen::CONFIG) == nullptr)
        return nullptr;
    return new cTrophyScreen(parent);
}

bool cGMGameLoop::isCarrying() const
{
    return world().getCarried() != nullptr;
}

void cGMGameLoop::cancelPlacing()
{
    world().cancelPlacing();
}

bool cGMGameLoop::beginPlacing(int32_t type)
{
    if (m_object_manager == nullptr || m_terrain == nullptr || !cGMObjectCreator::isValidType(type))
        return false;
    iGMTerrainObject* object = cGMObjectCreator::create(m_terrain, type);
    if (object == nullptr)
        return false;
    m_object_manager->beginPlacing(object);
    return true;
}

bool cGMGameLoop::hasHenHouseWithPlace() const
{
    return m_object_manager != nullptr && m_object_manager->findHenHouseWithPlace() != nullptr;
}

bool cGMGameLoop::isProductEffectAlive() const
{
    return !cFxProductEmitter::isNoneLive() || !cFxProduct::isNoneLive() || !cFxProductFly::isNoneLive();
}

void cGMGameLoop::startTaskPartEffect(eItemType item, const Vector2& at)
{
    new cFxTaskPart(at, item);
}

cComponent* cGMGameLoop::getLevelLoop()
{
    return this;
}

void cGMGameLoop::showEndPanel()
{
    // The trophy state may already have moved on by itself. While the
    // trophy panel is still closing, the state machine goes on once it is
    // hidden: an end panel opened over it would leave it in the window
    // manager, and the level would count a window open for good.
    if (m_state == STATE_TROPHIES && !m_trophy_panel->isVisible() &&
        m_panels.windows->getTopWindow() != m_trophy_panel)
        enterState(STATE_PANEL);
}

bool cGMGameLoop::getWorkerPoint(bool helper, Vector2& out)
{
    const cGMObjectManager* objects = m_object_manager;
    cGMTerrain* terrain = m_terrain;
    if (objects == nullptr || terrain == nullptr)
        return false;
    const iGMTerrainObject* worker = helper ? objects->getHelper() : objects->getCharacter();
    if (worker == nullptr)
        return false;
    out = terrain->terrainToScreen(worker->getPosition());
    return true;
}
