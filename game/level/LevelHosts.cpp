/*
 * Answers questions about the running level and carries out small requests on it by passing them
 * to the game loop given to the constructor. The panels, managers and workers are looked up again
 * at each call instead of being cached, so a part that appears or goes away between calls is
 * noticed. Where a looked-up part is null, a query falls back to a neutral answer and a request
 * does nothing. The lesson arrow and the level figures are reached through global instances
 * instead of the loop.
 */
#include "level/LevelHosts.h"

#include "core/Input.h"
#include "hud/LevelPanels.h"
#include "hud/RatingProgress.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/TaskRequestPanel.h"
#include "level/GameLoop.h"
#include "level/LevelWorld.h"
#include "progression/LevelTaskManager.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "shell/WindowManager.h"
#include "workers/Character.h"
#include "workers/Helper.h"
#include "workers/WaypointManager.h"
#include "world/Actor.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/Task.h"
#include "world/TerrainObject.h"
#include "world/UpgradeManager.h"

cGMLevelHosts::cGMLevelHosts(cGMGameLoop& loop) : m_loop(loop) {}

int32_t cGMLevelHosts::getInteractionMode() const
{
    return m_loop.getInteractionMode();
}

// Without a task manager nothing is needed. A goal's count is signed, so it is clamped before the
// cast: -1 would otherwise come out as 4294967295, while 3 stays 3.
uint32_t cGMLevelHosts::getNeeded(int32_t item) const
{
    const cGMLevelTaskManager* tasks = m_loop.getLevelTaskManager();
    if (tasks == nullptr)
        return 0;
    const int32_t needed = tasks->getCurrentGoal().getNeeded(static_cast<eItemType>(item));
    return needed > 0 ? static_cast<uint32_t>(needed) : 0u;
}

Vector2 cGMLevelHosts::getTaskPanelPosition() const
{
    const cGMTaskRequestPanel* panel = m_loop.getTaskRequestPanel();
    return panel != nullptr ? panel->getPosition() : Vector2(0.0f, 0.0f);
}

bool cGMLevelHosts::isCursorOverHud() const
{
    return m_loop.isCursorOverHud();
}

iGMTerrainObject* cGMLevelHosts::getLessonArrowTarget() const
{
    iInput* input = iInput::getInstance();
    return input != nullptr ? cGMTutorialArrow::targetAt(input->getCursorPos()) : nullptr;
}

// The product is marked as seen before the new mark is updated, so the update runs on the changed
// state. It runs even when there is no shop panel.
void cGMLevelHosts::onObjectBought(const WString& typeName)
{
    if (cSHShopPanel* shop = m_loop.getShopPanel())
        shop->markProductSeen(typeName);
    sLevelPanels::current().updateNewMark();
}

bool cGMLevelHosts::isPlaying() const
{
    return m_loop.getState() == cGMGameLoop::STATE_PLAY;
}

namespace
{
// The phase a worker's task reports while it walks.
constexpr int32_t PHASE_MOVING = 2;
} // namespace

void cGMLevelHosts::clearWaypoints()
{
    cGMWaypointManager* waypoints = m_loop.getWaypointManager();
    const cGMObjectManager* objects = m_loop.getObjectManager();
    if (waypoints == nullptr || objects == nullptr)
        return;
    // The cast also gives null for a missing character, so one test covers both that and a
    // character that is no actor.
    if (auto* farmer = dynamic_cast<iGMActor*>(objects->getCharacter()))
        waypoints->clearWaypoints(farmer);
}

void cGMLevelHosts::clearHands()
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    if (auto* farmer = dynamic_cast<cGMCharacter*>(objects != nullptr ? objects->getCharacter() : nullptr))
        farmer->clearHands();
}

void cGMLevelHosts::resetNightClock()
{
    // The start coefficient is a share of the phase length: with 0.25 and a length of 120 the
    // clock goes back to 30, not to zero.
    if (cGMOverlay* overlay = m_loop.getOverlay())
        overlay->setTime(overlay->getStartCoeff() * overlay->getPhaseLength());
}

// Looks only at the window manager's stack, so an open shop does not count here; isShopShown()
// answers for that.
bool cGMLevelHosts::isModalWindowOpen()
{
    const cWindowManager* windows = m_loop.getWindowManager();
    return windows != nullptr && !windows->isEmpty();
}

bool cGMLevelHosts::isCarryingOrMoving()
{
    return m_loop.world().getCarried() != nullptr || m_loop.world().getMoved() != nullptr;
}

void cGMLevelHosts::confirmSkipTutorial(iDelegate0<void>* onYes)
{
    m_loop.confirmSkipTutorial(onYes);
}

void cGMLevelHosts::consumeClick()
{
    m_loop.setIgnoreNextClick(true);
}

cComponent* cGMLevelHosts::getScreenLayer()
{
    return &m_loop;
}

bool cGMLevelHosts::isShopShown()
{
    // A shop on its way out holds the day no longer: it let the clock go
    // when it began to close, and a hint ending in its last frames must
    // let it go too, or nothing starts the day again.
    const cSHShopPanel* shop = m_loop.getShopPanel();
    return shop != nullptr && shop->isVisible() && !shop->isLeaving();
}

void cGMLevelHosts::showShop()
{
    // As the status panel's shop button opens it: its own transition, which
    // pauses the game clock; the shop is no window of the modal stack.
    cSHShopPanel* shop = m_loop.getShopPanel();
    // A shop that is still closing is visible, so this does nothing then, although isShopShown()
    // already answers false.
    if (shop != nullptr && !shop->isVisible())
        shop->appear(false);
}

void cGMLevelHosts::switchShopTab(const WString& tab)
{
    if (cSHShopPanel* shop = m_loop.getShopPanel())
        shop->switchTab(true, tab);
}

void cGMLevelHosts::refreshSkillBar(float fill)
{
    cGMStatusPanel* status = m_loop.getStatusPanel();
    cGMRatingProgress* rating = status != nullptr ? status->getRating() : nullptr;
    if (rating == nullptr)
        return;
    // The target is set first, so updateSkills() runs with the new fill already in place.
    rating->setTargetFill(fill);
    rating->updateSkills();
}

Vector2 cGMLevelHosts::getBarPoint(float fill)
{
    cGMStatusPanel* status = m_loop.getStatusPanel();
    cGMRatingProgress* rating = status != nullptr ? status->getRating() : nullptr;
    return rating != nullptr ? rating->getFillPoint(fill) : Vector2();
}

void cGMLevelHosts::startHelper(int skill)
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    if (auto* helper = dynamic_cast<cGMHelper*>(objects != nullptr ? objects->getHelper() : nullptr))
        helper->startSkill(skill);
}

// Tests only that a helper object exists; startHelper() also needs it to be a cGMHelper.
bool cGMLevelHosts::hasHelper() const
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    return objects != nullptr && objects->getHelper() != nullptr;
}

// Both workers must exist. Otherwise the result is false and neither output is written, so the
// caller must not read them.
bool cGMLevelHosts::getWorkers(sWalker& farmer, sWalker& helper) const
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    if (objects == nullptr || objects->getCharacter() == nullptr || objects->getHelper() == nullptr)
        return false;
    // Asked by every flock in the same frame: each must get the same answer.
    auto walker = [](const iGMTerrainObject* worker, sWalker& out) {
        out.position = worker->getPosition();
        const auto* actor = dynamic_cast<const iGMActor*>(worker);
        const iGMTask* task = actor != nullptr ? actor->getTask() : nullptr;
        // A worker that is no actor, or has no task, counts as standing still.
        out.moving = task != nullptr && task->getPhase() == PHASE_MOVING;
    };
    walker(objects->getCharacter(), farmer);
    walker(objects->getHelper(), helper);
    return true;
}

// The result is true even when a manager is absent. The fields that manager would fill then keep
// what the caller put in, so they need sensible values beforehand.
bool cGMLevelHosts::getLevelFigures(sLevelFigures& figures) const
{
    if (const cGMLevelTaskManager* goals = cGMLevelTaskManager::getInstance()) {
        figures.level = goals->getCurrentGoal().level;
        figures.dayTime = goals->getCurrentGoal().time;
        figures.timeLeft = goals->getCurrentGoal().timeLeft;
        figures.reward = goals->getCurrentGoal().reward;
    }
    if (const cSkillManager* skills = cSkillManager::getInstance())
        figures.rating = skills->points;
    return true;
}
