#include "level/LevelHosts.h"

#include "hud/FlyScore.h"
#include "hud/FxCombo.h"
#include "hud/FxHamster.h"
#include "hud/FxMoution.h"
#include "hud/FxProduct.h"
#include "hud/FxSkill.h"
#include "hud/FxTray.h"
#include "hud/LevelPanels.h"
#include "hud/NotifyPanel.h"
#include "hud/PlantLeaf.h"
#include "hud/RatingProgress.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/TaskRequestPanel.h"
#include "level/GameLoop.h"
#include "level/LevelWorld.h"
#include "progression/LevelTaskManager.h"
#include "progression/TutorialManager.h"
#include "shell/WindowManager.h"
#include "ui/Picture.h"
#include "workers/Character.h"
#include "workers/Helper.h"
#include "workers/WaypointManager.h"
#include "world/Actor.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/Task.h"
#include "world/TerrainObject.h"
#include "world/UpgradeManager.h"
#include "zora/Storehouse.h"

cGMLevelHosts::cGMLevelHosts(cGMGameLoop& loop) : m_loop(loop) {}

int32_t cGMLevelHosts::getInteractionMode() const
{
    return m_loop.getInteractionMode();
}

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

void cGMLevelHosts::showFlyScore(const WString& text, const Vector2& terrainPoint, const Color& color)
{
    new cGMFlyScore(text, terrainPoint, color);
}

void cGMLevelHosts::onNightChanged(bool night)
{
    cGMTrophyManager* trophies = cGMTrophyManager::getInstance();
    if (night) {
        if (trophies != nullptr)
            trophies->onNightStarted();
        if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
            tutorial->onEvent(EVENT_C_NIGHT, nullptr);
    } else if (trophies != nullptr) {
        trophies->onNightEnded();
    }
}

void cGMLevelHosts::onUpgradeBought(int32_t)
{
    if (cGMTrophyManager* trophies = cGMTrophyManager::getInstance())
        trophies->checkUpgradeMaster();
}

void cGMLevelHosts::onObjectBought(const WString& typeName)
{
    if (cSHShopPanel* shop = m_loop.getShopPanel())
        shop->markProductSeen(typeName);
    sLevelPanels::current().updateNewMark();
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

iGMTerrainObject* cGMLevelHosts::getFarmer() const
{
    return WorkerField::getFarmer();
}

bool cGMLevelHosts::isPlaying() const
{
    return m_loop.getState() == cGMGameLoop::STATE_PLAY;
}

namespace
{
// A running worker's ghost pictures: their start opacity and how much of it
// goes per second, on the 0-255 scale of a picture's alpha.
constexpr float TRAIL_START_ALPHA = 130.0f;
constexpr float TRAIL_FADE_SPEED = 500.0f;
// The phase a worker's task reports while it walks.
constexpr int32_t PHASE_MOVING = 2;
} // namespace

void cGMLevelHosts::clearWaypoints()
{
    cGMWaypointManager* waypoints = m_loop.getWaypointManager();
    const cGMObjectManager* objects = m_loop.getObjectManager();
    if (waypoints == nullptr || objects == nullptr)
        return;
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
    if (cGMOverlay* overlay = m_loop.getOverlay())
        overlay->setTime(overlay->getStartCoeff() * overlay->getPhaseLength());
}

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
    if (shop != nullptr && !shop->isVisible())
        shop->appear(false);
}

void cGMLevelHosts::switchShopTab(const WString& tab)
{
    if (cSHShopPanel* shop = m_loop.getShopPanel())
        shop->switchTab(true, tab);
}

void cGMLevelHosts::queueNotice(const sTrophyNotice& notice)
{
    if (cGMNotifyPanel* panel = m_loop.getNotifyPanel())
        panel->queueNotice(notice);
}

void cGMLevelHosts::dismissNotice()
{
    if (cGMNotifyPanel* panel = m_loop.getNotifyPanel())
        panel->dismiss();
}

void cGMLevelHosts::refreshSkillBar(float fill)
{
    cGMStatusPanel* status = m_loop.getStatusPanel();
    cGMRatingProgress* rating = status != nullptr ? status->getRating() : nullptr;
    if (rating == nullptr)
        return;
    rating->setTargetFill(fill);
    rating->updateSkills();
}

Vector2 cGMLevelHosts::getBarPoint(float fill)
{
    cGMStatusPanel* status = m_loop.getStatusPanel();
    cGMRatingProgress* rating = status != nullptr ? status->getRating() : nullptr;
    return rating != nullptr ? rating->getFillPoint(fill) : Vector2();
}

void cGMLevelHosts::startSkillEffect(bool helperSkill, unsigned count)
{
    new cFxSkill(helperSkill, static_cast<int>(count));
}

void cGMLevelHosts::startHelper(int skill)
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    if (auto* helper = dynamic_cast<cGMHelper*>(objects != nullptr ? objects->getHelper() : nullptr))
        helper->startSkill(skill);
}

bool cGMLevelHosts::hasHelper() const
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    return objects != nullptr && objects->getHelper() != nullptr;
}

void cGMLevelHosts::showCombo(const Vector2& position, uint32_t count, int32_t taskType)
{
    new cFxCombo(position, count, static_cast<eTaskType>(taskType));
}

void cGMLevelHosts::leaveTrail(UI::cControl* body, const Vector2& position)
{
    if (const auto* picture = dynamic_cast<const UI::cPicture*>(body))
        new cTerrainMoution(*picture, position, TRAIL_FADE_SPEED, TRAIL_START_ALPHA);
}

void cGMLevelHosts::emitDelivery(iGMTerrainObject* storehouse, const std::vector<int32_t>& accepted,
                                 const std::vector<int32_t>& refused)
{
    if (storehouse == nullptr)
        return;
    // The refused products fly onto the storehouse's pile, where its hamster
    // (put there with the first of them) eats them. They wait while goods
    // fly to the goal strip: that effect starts them when its flight ends.
    cFxHamsterEmitter* hamster = nullptr;
    auto* house = dynamic_cast<cGMStorehouse*>(storehouse);
    if (house != nullptr && !refused.empty()) {
        if (house->getHamster() == nullptr)
            house->setHamster(new cFxHamster(house, house->getPile()));
        std::list<eItemType> products;
        for (int32_t item : refused)
            products.push_back(static_cast<eItemType>(item));
        hamster = new cFxHamsterEmitter(house, house->getPile(), products);
        if (!accepted.empty())
            hamster->deactivate();
    }
    if (accepted.empty())
        return;
    std::list<eItemType> products;
    for (int32_t item : accepted)
        products.push_back(static_cast<eItemType>(item));
    new cFxProductEmitter(storehouse->getPosition(), products, hamster);
}

void cGMLevelHosts::playSound(const WString& name, const Vector2& terrainPoint)
{
    FarmField::playSound(name, terrainPoint);
}

void cGMLevelHosts::throwParticle(const sPlantParticle& particle)
{
    new cPlantLeaf(particle.lifetime, particle.start, particle.speed, particle.texture, particle.curve,
                   particle.direction);
}

void cGMLevelHosts::showTrayCount(UI::cPanel* tray, const Color& color, int32_t count, const Vector2& position,
                                  float deep)
{
    auto* number = new cFxTray(tray, color, count);
    number->setPosition(position);
    number->setDeep(deep);
}

void cGMLevelHosts::flyComboPoints(const Vector2& screenPoint, int32_t points)
{
    new cFxComboFly(screenPoint, &m_loop, points);
}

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
        out.moving = task != nullptr && task->getPhase() == PHASE_MOVING;
    };
    walker(objects->getCharacter(), farmer);
    walker(objects->getHelper(), helper);
    return true;
}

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
