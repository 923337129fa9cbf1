#include "level/LevelHosts.h"

#include "frontend/TrophyScreen.h"
#include "hud/ConfirmPanel.h"
#include "hud/FlyScore.h"
#include "hud/FxHamster.h"
#include "hud/EscPanel.h"
#include "hud/FailPanel.h"
#include "hud/LevelEffects.h"
#include "hud/Message.h"
#include "hud/NotifyPanel.h"
#include "hud/ShopPanel.h"
#include "hud/StartPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/WinPanel.h"

#include "hud/ConfirmPanel.h"
#include "hud/EscPanel.h"
#include "hud/FxCombo.h"
#include "hud/FxMoution.h"
#include "hud/FxProduct.h"
#include "hud/FxSkill.h"
#include "hud/NotifyPanel.h"
#include "hud/PlantLeaf.h"
#include "hud/RatingProgress.h"
#include "hud/ZoomButton.h"
#include "hud/FxTaskPart.h"
#include "hud/FxTray.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/TaskRequestPanel.h"
#include "progression/LevelTaskManager.h"
#include "progression/TutorialManager.h"
#include "shell/ConfigCheck.h"
#include "shell/WindowManager.h"
#include "ui/Picture.h"
#include "ui/ProgressBar.h"
#include "workers/AI.h"
#include "workers/Character.h"
#include "workers/Helper.h"
#include "world/Task.h"
#include "workers/WaypointManager.h"
#include "world/Actor.h"
#include "level/GameLoop.h"
#include "level/LevelWorld.h"
#include "world/ObjectFactory.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/Terrain.h"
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
    const int32_t needed = tasks->currentTask.getNeeded(static_cast<eItemType>(item));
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
            tutorial->onEvent(cGMOverlay::NIGHT_EVENT, nullptr);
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
    cSHShopPanel* shop = m_loop.getShopPanel();
    cGMStatusPanel* status = m_loop.getStatusPanel();
    if (shop == nullptr || status == nullptr)
        return;
    shop->markProductSeen(typeName);
    status->showNewMark(shop->hasNewProducts());
}



bool cGMLevelHosts::isDragAllowed()
{
    const int32_t state = m_loop.getState();
    return state == cGMGameLoop::STATE_PLAY || state == cGMGameLoop::STATE_EFFECTS;
}

void cGMLevelHosts::updateCursor()
{
    m_loop.updateCursor();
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

void cGMLevelHosts::setInteractionMode(int32_t mode)
{
    m_loop.setInteractionMode(mode);
}

void cGMLevelHosts::toggleEscPanel()
{
    m_loop.toggleEscPanel();
}

bool cGMLevelHosts::isEscPanelVisible() const
{
    const cGMEscPanel* panel = m_loop.getEscPanel();
    return panel != nullptr && panel->isVisible();
}

cSHShopPanel* cGMLevelHosts::getShopPanel() const
{
    return m_loop.getShopPanel();
}

cGMStatusPanel* cGMLevelHosts::getStatusPanel() const
{
    return m_loop.getStatusPanel();
}

cWindowManager* cGMLevelHosts::getWindowManager() const
{
    return m_loop.getWindowManager();
}


cGamePanel* cGMLevelHosts::makeTrophyRoom(cComponent* parent)
{
    // The room needs its screen's configuration among the level's resources.
    if (Shell::findConfig(cTrophyScreen::CONFIG) == nullptr)
        return nullptr;
    return new cTrophyScreen(parent);
}

bool cGMLevelHosts::isCarrying() const
{
    return m_loop.world().getCarried() != nullptr;
}

void cGMLevelHosts::cancelPlacing()
{
    m_loop.world().cancelPlacing();
}

bool cGMLevelHosts::beginPlacing(int32_t type)
{
    cGMObjectManager* objects = m_loop.getObjectManager();
    cGMTerrain* terrain = m_loop.getTerrain();
    if (objects == nullptr || terrain == nullptr || !cGMObjectCreator::isValidType(type))
        return false;
    iGMTerrainObject* object = cGMObjectCreator::create(terrain, type);
    if (object == nullptr)
        return false;
    objects->beginPlacing(object);
    return true;
}

bool cGMLevelHosts::hasHenHouseWithPlace() const
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    return objects != nullptr && objects->findHenHouseWithPlace() != nullptr;
}

bool cGMLevelHosts::isProductEffectAlive() const
{
    return !cFxProductEmitter::isNoneLive() || !cFxProduct::isNoneLive() || !cFxProductFly::isNoneLive();
}

void cGMLevelHosts::startTaskPartEffect(eItemType item, const Vector2& at)
{
    new cFxTaskPart(at, item);
}

cComponent* cGMLevelHosts::getLevelLoop()
{
    return &m_loop;
}


bool cGMLevelHosts::isLastLevel() const
{
    return m_loop.isLastLevel();
}

void cGMLevelHosts::leaveWithExitCode(int exitCode)
{
    m_loop.leaveWithExitCode(exitCode);
}

void cGMLevelHosts::showEndPanel()
{
    // The trophy state may already have moved on by itself. While the
    // trophy panel is still closing, the state machine goes on once it is
    // hidden: an end panel opened over it would leave it in the window
    // manager, and the level would count a window open for good.
    if (m_loop.getState() == cGMGameLoop::STATE_TROPHIES && !m_loop.getTrophyPanel()->isVisible() &&
        m_loop.getWindowManager()->getTopWindow() != m_loop.getTrophyPanel())
        m_loop.enterState(cGMGameLoop::STATE_PANEL);
}

void cGMLevelHosts::leaveLevel()
{
    m_loop.leaveLevel();
}

void cGMLevelHosts::confirmMenu()
{
    m_loop.confirmMenu();
}

void cGMLevelHosts::confirmMap()
{
    m_loop.confirmMap();
}

void cGMLevelHosts::confirmRestart()
{
    m_loop.confirmRestart();
}

void cGMLevelHosts::confirmReplay()
{
    m_loop.confirmReplay();
}

void cGMLevelHosts::setShopLevel(int level)
{
    if (cSHShopPanel* shop = m_loop.getShopPanel())
        shop->setLevel(level);
}

bool cGMLevelHosts::hasNewProducts() const
{
    const cSHShopPanel* shop = m_loop.getShopPanel();
    return shop != nullptr && shop->hasNewProducts();
}

void cGMLevelHosts::showNewMark(bool shown)
{
    if (cGMStatusPanel* status = m_loop.getStatusPanel())
        status->showNewMark(shown);
}

Vector2 cGMLevelHosts::getGoalItemPoint(eItemType item)
{
    cGMTaskRequestPanel* panel = m_loop.getTaskRequestPanel();
    return panel != nullptr ? panel->getItemPoint(item) : Vector2();
}

void cGMLevelHosts::collectProduct(eItemType item)
{
    if (cGMTaskRequestPanel* panel = m_loop.getTaskRequestPanel())
        panel->collectProduct(item);
}

Vector2 cGMLevelHosts::getStatusAnchor()
{
    const cGMStatusPanel* status = m_loop.getStatusPanel();
    return status != nullptr ? status->getPosition() : Vector2();
}

Vector2 cGMLevelHosts::getGoalBarPoint(bool atFill)
{
    cGMStatusPanel* status = m_loop.getStatusPanel();
    if (status == nullptr)
        return Vector2();
    const UI::cProgressBar* bar = status->getTaskBar();
    const float fill = atFill && bar != nullptr ? bar->getProgress() : 0.0f;
    return status->getTaskBarPoint(fill);
}

Vector2 cGMLevelHosts::getRatingFillPoint()
{
    cGMStatusPanel* status = m_loop.getStatusPanel();
    return status != nullptr ? status->getRatingFillPoint() : Vector2();
}

bool cGMLevelHosts::getWorkerPoint(bool helper, Vector2& out)
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    cGMTerrain* terrain = m_loop.getTerrain();
    if (objects == nullptr || terrain == nullptr)
        return false;
    const iGMTerrainObject* worker = helper ? objects->getHelper() : objects->getCharacter();
    if (worker == nullptr)
        return false;
    out = terrain->terrainToScreen(worker->getPosition());
    return true;
}





void cGMLevelHosts::setGrowthSpeed(iGMTerrainObject* plant, float speed)
{
    TutorialObjects::setGrowthSpeed(plant, speed);
}

void cGMLevelHosts::killPlant(iGMTerrainObject* plant)
{
    TutorialObjects::killPlant(plant);
}

void cGMLevelHosts::fillPortions(iGMTerrainObject* animal)
{
    TutorialObjects::fillPortions(animal);
}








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

void cGMLevelHosts::setGamePaused(bool paused)
{
    TutorialObjects::setGamePaused(paused);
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
    const cSHShopPanel* shop = m_loop.getShopPanel();
    return shop != nullptr && shop->isVisible();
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

void cGMLevelHosts::showZoomOut(bool lastStep)
{
    if (cGMStatusPanel* status = m_loop.getStatusPanel())
        if (cZoomButton* zoom = status->getZoomButton())
            zoom->showZoomOut(lastStep);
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
        figures.level = goals->currentTask.level;
        figures.dayTime = goals->currentTask.time;
        figures.timeLeft = goals->currentTask.timeLeft;
        figures.reward = goals->currentTask.reward;
    }
    if (const cSkillManager* skills = cSkillManager::getInstance())
        figures.rating = skills->points;
    return true;
}
