#include "level/GameLoop.h"

#include "frontend/TrophyScreen.h"
#include "hud/EscPanel.h"
#include "hud/FxProduct.h"
#include "hud/FxTaskPart.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/TaskRequestPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/ZoomButton.h"
#include "level/LevelWorld.h"
#include "shell/ConfigCheck.h"
#include "shell/WindowManager.h"
#include "ui/ProgressBar.h"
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
    if (m_status_panel != nullptr)
        if (cZoomButton* zoom = m_status_panel->getZoomButton())
            zoom->showZoomOut(lastStep);
}

bool cGMGameLoop::isEscPanelVisible() const
{
    return m_esc_panel != nullptr && m_esc_panel->isVisible();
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
        m_window_manager->getTopWindow() != m_trophy_panel)
        enterState(STATE_PANEL);
}

void cGMGameLoop::setShopLevel(int level)
{
    if (m_shop_panel != nullptr)
        m_shop_panel->setLevel(level);
}

bool cGMGameLoop::hasNewProducts() const
{
    return m_shop_panel != nullptr && m_shop_panel->hasNewProducts();
}

void cGMGameLoop::showNewMark(bool shown)
{
    if (m_status_panel != nullptr)
        m_status_panel->showNewMark(shown);
}

Vector2 cGMGameLoop::getGoalItemPoint(eItemType item)
{
    return m_task_request_panel != nullptr ? m_task_request_panel->getItemPoint(item) : Vector2();
}

void cGMGameLoop::collectProduct(eItemType item)
{
    if (m_task_request_panel != nullptr)
        m_task_request_panel->collectProduct(item);
}

Vector2 cGMGameLoop::getStatusAnchor()
{
    return m_status_panel != nullptr ? m_status_panel->getPosition() : Vector2();
}

Vector2 cGMGameLoop::getGoalBarPoint(bool atFill)
{
    cGMStatusPanel* status = m_status_panel;
    if (status == nullptr)
        return Vector2();
    const UI::cProgressBar* bar = status->getTaskBar();
    const float fill = atFill && bar != nullptr ? bar->getProgress() : 0.0f;
    return status->getTaskBarPoint(fill);
}

Vector2 cGMGameLoop::getRatingFillPoint()
{
    return m_status_panel != nullptr ? m_status_panel->getRatingFillPoint() : Vector2();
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
