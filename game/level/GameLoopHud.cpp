#include "level/GameLoop.h"

#include "frontend/TrophyScreen.h"
#include "hud/FxProduct.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/TaskRequestPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/ZoomButton.h"
#include "level/LevelWorld.h"
#include "progression/LevelTaskManager.h"
#include "progression/TutorialPointers.h"
#include "shell/ConfigCheck.h"
#include "shell/WindowManager.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/WaypointManager.h"
#include "world/Actor.h"
#include "world/ObjectFactory.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"

// What the terrain, the objects, the tutorial, the level's interface and its
// dialogs ask of the loop that owns their panels, its mode and its state
// (iGMTerrainHost, iGMObjectHost, iGMTutorialHost, iGMHudHost,
// iGMDialogHost).

bool cGMGameLoop::isDragAllowed()
{
    // With an object in hand a drag carries it, not the view: let go, it
    // goes down there as after a click (dragging the view under it left it
    // in hand, the release taken for the view's).
    iGMLevelWorld& field = world();
    if (field.getCarried() != nullptr || field.getMoved() != nullptr)
        return false;
    return m_state == STATE_PLAY || m_state == STATE_EFFECTS;
}

void cGMGameLoop::showZoomOut(bool lastStep)
{
    if (m_panels.status != nullptr)
        if (cZoomButton* zoom = m_panels.status->getZoomButton())
            zoom->showZoomOut(lastStep);
}

bool cGMGameLoop::isCursorOnHint()
{
    // Until it has gone, a hint takes the clicks aimed at it.
    return cGMTutorialHint::handleClick(getCursorPos());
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

bool cGMGameLoop::isProductEffectAlive() const
{
    return !cFxProductEmitter::isNoneLive() || !cFxProduct::isNoneLive() || !cFxProductFly::isNoneLive();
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

void cGMGameLoop::clearWaypoints()
{
    if (m_waypoint_manager == nullptr || m_object_manager == nullptr)
        return;
    // Orders the player queued are dropped by the lesson, and he is told so.
    if (auto* character = dynamic_cast<cGMCharacter*>(m_object_manager->getCharacter()))
        character->clearOrders(cGMCharacter::REASON_LESSON);
    else if (auto* farmer = dynamic_cast<iGMActor*>(m_object_manager->getCharacter()))
        m_waypoint_manager->clearWaypoints(farmer);
}

void cGMGameLoop::clearHands()
{
    if (auto* farmer =
            dynamic_cast<cGMCharacter*>(m_object_manager != nullptr ? m_object_manager->getCharacter() : nullptr))
        farmer->clearHands();
}

bool cGMGameLoop::farmerHolds(int32_t item)
{
    auto* farmer =
        dynamic_cast<cGMCharacter*>(m_object_manager != nullptr ? m_object_manager->getCharacter() : nullptr);
    return farmer != nullptr && farmer->iGMWorker::getHands().countItems(item) > 0;
}

void cGMGameLoop::resetNightClock()
{
    if (m_overlay != nullptr)
        m_overlay->setTime(m_overlay->getStartCoeff() * m_overlay->getPhaseLength());
}

bool cGMGameLoop::isDayAhead(int32_t state)
{
    return state == STATE_OPENING || state == STATE_START_PANEL || state == STATE_PASS;
}

bool cGMGameLoop::isModalWindowOpen() const
{
    if (isDayAhead(m_state))
        return true;
    return m_panels.windows != nullptr && !m_panels.windows->isEmpty();
}

bool cGMGameLoop::isCarryingOrMoving()
{
    return world().getCarried() != nullptr || world().getMoved() != nullptr;
}

bool cGMGameLoop::isShopShown()
{
    // A shop on its way out holds the day no longer: it let the clock go
    // when it began to close, and a hint ending in its last frames must
    // let it go too, or nothing starts the day again.
    return m_panels.shop != nullptr && m_panels.shop->isVisible() && !m_panels.shop->isLeaving();
}

void cGMGameLoop::showShop()
{
    // As the status panel's shop button opens it: its own transition, which
    // pauses the game clock; the shop is no window of the modal stack.
    if (m_panels.shop != nullptr && !m_panels.shop->isVisible())
        m_panels.shop->appear(false);
}
