/*
 * Answers the questions of several host interfaces from the level loop's state, panels and
 * managers. Nothing is cached: each answer is read when asked, and a missing panel or manager
 * gives a neutral value such as zero, the origin or false. Two interfaces ask about the cursor
 * with signatures that differ only in const, so both versions are overridden and give the same
 * answer.
 */
#include "world/LevelHosts.h"

#include "progression/LevelTaskManager.h"
#include "progression/TutorialManager.h"
#include "shell/GeneralLoop.h"
#include "world/GameLoop.h"
#include "world/LevelHudStandIn.h"
#include "world/UpgradeManager.h"

cGMLevelHosts::cGMLevelHosts(cGMGameLoop& loop) : m_loop(loop) {}

int32_t cGMLevelHosts::getInteractionMode() const
{
    return m_loop.getInteractionMode();
}

bool cGMLevelHosts::isObjectAllowed(const iGMTerrainObject* object) const
{
    return cGMGameLoop::isObjectAllowed(object);
}

uint32_t cGMLevelHosts::getNeeded(int32_t item) const
{
    const cGMLevelTaskManager* tasks = m_loop.getLevelTaskManager();
    if (tasks == nullptr)
        return 0;
    const int32_t needed = tasks->currentTask.getNeeded(static_cast<eItemType>(item));
    // Clamped before the cast: a need of -2 would otherwise turn into 4294967294, while here it
    // gives 0.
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

void cGMLevelHosts::onObjectBought(const WString& typeName)
{
    cSHShopPanel* shop = m_loop.getShopPanel();
    cGMStatusPanel* status = m_loop.getStatusPanel();
    if (shop == nullptr || status == nullptr)
        return;
    // Recording comes before the question, so the mark reflects the shop's state after the
    // purchase. With either panel absent, neither step happens.
    shop->markProductSeen(typeName);
    status->setNewProductsMark(shop->hasNewProducts());
}

int cGMLevelHosts::countObjects(int objectType)
{
    // The qualifier is needed: the bare name would find this method and recurse without end.
    return static_cast<int>(iGMObjectHost::countObjects(objectType));
}

bool cGMLevelHosts::isCursorOverHud()
{
    return m_loop.isCursorOverHud();
}

bool cGMLevelHosts::isDragAllowed()
{
    const int32_t state = m_loop.getState();
    // Wider than isPlaying and isLevelRunning, which accept STATE_PLAY alone.
    return state == cGMGameLoop::STATE_PLAY || state == cGMGameLoop::STATE_EFFECTS;
}

void cGMLevelHosts::updateCursor()
{
    m_loop.updateCursor();
}

bool cGMLevelHosts::isAppActive()
{
    const cGeneralLoop* top = cGeneralLoop::getInstance();
    // Without a top loop the application counts as active.
    return top == nullptr || top->isAppActive();
}

bool cGMLevelHosts::isTutorialActive()
{
    const cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
    return tutorial != nullptr && tutorial->isActive();
}

bool cGMLevelHosts::isLevelRunning()
{
    return m_loop.getState() == cGMGameLoop::STATE_PLAY;
}

bool cGMLevelHosts::isUpgradeBought(int upgrade)
{
    const cGMUpgradeManager* upgrades = m_loop.getUpgradeManager();
    return upgrades != nullptr && upgrades->isBought(upgrade);
}

bool cGMLevelHosts::isPlaying() const
{
    return m_loop.getState() == cGMGameLoop::STATE_PLAY;
}
