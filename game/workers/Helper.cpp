/*
 * Runs the hired helper, who works while a helper skill is active and otherwise goes to his
 * sleeping place. startSkill picks the permissions and walking speed and hands over to
 * restartWork, which turns the planning on; process turns it off again once the skill is over and
 * the last orders are done. createTask reads that switch to choose between work, waiting, sleep
 * and leaving. Each tick also refreshes the sign for a missing bag and the hint that suggests
 * hiring him.
 */
#include "workers/Helper.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "world/ProgressHost.h"
#include "world/TutorialEvent.h"
#include "world/TutorialStep.h"
#include "core/UIni.h"
#include "shell/TypeNames.h"
#include "shell/ItemKinds.h"
#include "shell/UserData.h"
#include "ui/Picture.h"
#include "ui/TmpPanel.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "world/UpgradeManager.h"
#include "workers/CharacterHands.h"
#include "workers/TaskHelperGoaway.h"
#include "workers/TaskMove.h"
#include "workers/TaskWait.h"
#include "workers/WaypointManager.h"
#include "workers/WorkTargets.h"
#include "workers/WorkerHost.h"
#include "world/ObjectManager.h"
#include "world/FieldQueries.h"
#include "shell/Switch.h"

#include <cmath>

namespace
{
// Returned by reference from getNeedBagIcon, so it has to outlive each call.
const WString NO_ICON;
constexpr float NEAR = 0.00001f;

bool isHelperSkill(int32_t skill)
{
    return skill >= HELPER_GARDENER && skill <= HELPER_REPAIRER;
}

int32_t activeHelperSkill()
{
    return iGMProgressSkills::current().getActiveHelperSkill();
}
} // namespace

// Only the harvester file's load result is kept, since switchToHarvester falls back to a null
// permission set when that file is missing.
cGMHelper::cGMHelper(UI::cPanel* parent) : iGMWorker(parent)
{
    m_repairer.load(sAIPermissions::REPAIRER_FILE);
    m_gardener.load(sAIPermissions::GARDENER_FILE);
    m_has_harvester = m_harvester.load(sAIPermissions::HARVESTER_FILE);
    m_need_panel = new UI::cTmpPanel(this);
    m_need_icon = new UI::cPicture(m_need_panel);
    m_need_panel->pinChild(m_need_icon, true);
    pinChild(m_need_panel, true);
    m_need_panel->hide();
}

cGMHelper::~cGMHelper()
{
    Shell::switchOff(this);
    if (m_listening) {
        // The upgrade manager may already be gone at this point, so it is asked for again and not
        // stored.
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance())
            upgrades->removeListener(UPGRADE_HELPER, this);
    }
    setAIEnabled(false);
    // The AI holds a pointer to one of this object's permission members. Those are destroyed
    // before the iGMWorker base, so the pointer is cleared first.
    getAI().setPermissions(nullptr);
}

void cGMHelper::loadUIni(iUIni* ini, const WString& section)
{
    // The base class is called even with a null ini; only the helper's own keys are skipped then,
    // which leaves their defaults in place.
    iGMWorker::loadUIni(ini, section);
    if (ini == nullptr)
        return;
    readKey(ini, u"COMMON", u"sleep_pos", m_sleep_pos);
    readKey(ini, u"COMMON", u"height", m_height);
    readKey(ini, u"COMMON", u"sleep_height", m_sleep_height);
    readKey(ini, u"COMMON", u"speed_gardener", m_speed_gardener);
    readKey(ini, u"COMMON", u"speed_full", m_speed_full);
    readKey(ini, u"COMMON", u"speed_harvester", m_speed_harvester);
    readKey(ini, u"COMMON", u"work_speed_upg", m_work_speed_upg);
    readKey(ini, u"COMMON", u"speed_upg", m_speed_upg);
    readKey(ini, u"COMMON", u"goaway_level", m_goaway_level);
    readKey(ini, u"COMMON", u"alpha_speed", m_alpha_speed);
    m_need_panel->loadUIni(ini, u"NEED_BAG_PANEL");
    m_need_icon->loadUIni(ini, u"NEED_BAG_ICON");
    readKey(ini, u"HINT", u"hint_count", m_hints_left);
    readKey(ini, u"HINT", u"task_count", m_hint_tasks);
    readKey(ini, u"HINT", u"hint_time", m_hint_time);
    // The first hint waits the full configured time too.
    m_hint_timer = m_hint_time;
    for (int32_t item = 0; item < ITEM_TYPE_COUNT; ++item) {
        const WString& name = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item));
        if (!name.empty())
            m_icons[item] = ini->get(u"NEED_BAG_ICON", name);
    }
    cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance();
    // m_listening keeps a second loadUIni from registering the helper twice, and tells the
    // destructor whether there is anything to remove.
    if (upgrades != nullptr && !m_listening) {
        m_listening = true;
        upgrades->addListener(this, UPGRADE_HELPER);
    }
}

const WString& cGMHelper::getNeedBagIcon(int32_t item) const
{
    return item >= 0 && item < ITEM_TYPE_COUNT ? m_icons[item] : NO_ICON;
}

void cGMHelper::showNeedBag(int32_t item)
{
    if (!ItemKinds::isItem(item)) {
        m_need_panel->hide();
        return;
    }
    m_need_icon->setTextureName(getNeedBagIcon(item), 0);
    m_need_panel->show();
}

// The work speed changes at once. The walking speed only gets its factor in restartWork, because
// each skill start sets a fresh base speed that would overwrite it.
void cGMHelper::applyUpgrade(int32_t kind)
{
    if (kind != UPGRADE_HELPER)
        return;
    m_upgraded = true;
    setBaseWorkSpeed(m_work_speed_upg);
}

bool cGMHelper::isComboEnabled()
{
    return activeHelperSkill() == HELPER_REPAIRER;
}

// Compares each axis on its own with a tiny tolerance, so it means having arrived at the point,
// not being in its neighbourhood.
bool cGMHelper::isNear(const Vector2& point) const
{
    const Vector2 rest = getPosition() - point;
    return std::fabs(rest.x) <= NEAR && std::fabs(rest.y) <= NEAR;
}

// Expects the caller to have set the permissions and the base speed just before, as startSkill and
// switchToHarvester do.
void cGMHelper::restartWork()
{
    // Planning is switched on before the old task ends, so that the next createTask takes the
    // working branch and not the one for sleep.
    setAIEnabled(true);
    finishTask();
    m_hint_shown = false;
    // Multiplies the current speed: a base of 150 with a factor of 1.5 gives 225. Without a fresh
    // setSpeed beforehand, a second call would make it 337.5.
    if (m_upgraded)
        setSpeed(getSpeed() * m_speed_upg);
    // The counter is unsigned, so taking one from zero would wrap to a huge number of hints. A
    // hint is used up by starting work, whether or not one was shown.
    if (m_hints_left > 0)
        --m_hints_left;
    iGMLessonHost::current().completeStep(STEP_C_HELPER);
    iGMTerrainObject* farmer = iGMWorkerHost::current().getFarmer();
    cGMTerrain* terrain = cGMTerrain::getInstance();
    // A null path means the farmer cannot be reached from here, for instance from a closed-off
    // place; the helper is then moved straight to him.
    if (farmer != nullptr && terrain != nullptr && terrain->getPathFinder() != nullptr &&
        terrain->getPathFinder()->findPath(getPosition(), farmer->getPosition()) == nullptr)
        setPosition(farmer->getPosition());
}

void cGMHelper::switchToHarvester()
{
    getAI().setPermissions(m_has_harvester ? &m_harvester : nullptr);
    setSpeed(m_speed_harvester);
    restartWork();
}

void cGMHelper::startSkill(int32_t skill)
{
    switch (skill) {
    case HELPER_GARDENER:
        getAI().setPermissions(&m_gardener);
        setSpeed(m_speed_gardener);
        restartWork();
        break;
    case HELPER_HERDER:
        switchToHarvester();
        break;
    case HELPER_REPAIRER:
        getAI().setPermissions(&m_repairer);
        setSpeed(m_speed_full);
        restartWork();
        break;
    default:
        break;
    }
}

uint32_t cGMHelper::countWaitingWork()
{
    // Adds 1 at most, however many cells wait, and only when both lists have entries.
    uint32_t count = !cGMAI::getPlantCells().empty() && !cGMAI::getSoilCells().empty() ? 1 : 0;
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (count >= m_hint_tasks || objects == nullptr)
        return count;
    for (iGMTerrainObject* object : objects->getPlants()) {
        const auto* plant = dynamic_cast<const iGMPlantGrowth*>(object);
        if (plant != nullptr && plant->getState() == iGMPlantGrowth::STATE_NEED_WATER)
            ++count;
    }
    // Bowls are looked at only while the count is short. With a task count of 4, waiting cells and
    // three thirsty plants already make 4 and end the search; with two plants it goes on.
    if (count >= m_hint_tasks)
        return count;
    for (iGMTerrainObject* object : objects->getObjects()) {
        // A bowl counts whether it stands alone or belongs to a hen house. For other objects, or a
        // house without a bowl, the pointer is null, the cast below gives null and nothing is
        // added.
        iGMTerrainObject* bowl = object->getKind() == OBJECT_KIND_DRINKING_BOWL ? object : nullptr;
        if (object->getKind() == OBJECT_KIND_HEN_HOUSE)
            if (auto* house = dynamic_cast<iGMWorkHenHouse*>(object))
                bowl = house->getDrinkingBowl();
        const auto* water = dynamic_cast<const iGMWaterHolder*>(bowl);
        if (water != nullptr && !water->hasWater())
            ++count;
    }
    return count;
}

void cGMHelper::updateNeedBag()
{
    if (!isAIEnabled() || !getAI().hasNoJob()) {
        m_need_panel->hide();
        return;
    }
    const auto& plantCells = cGMAI::getPlantCells();
    // Cells to replant come before cells to dig, and only the first of them decides which seed is
    // shown.
    if (!plantCells.empty())
        showNeedBag(iGMWorkPlant::seedOf(plantCells.begin()->second));
    else if (!cGMAI::getSoilCells().empty())
        showNeedBag(ITEM_SOIL);
    else
        m_need_panel->hide();
}

iGMTask* cGMHelper::createTask()
{
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    if (isAIEnabled()) {
        // Queued waypoints go first and are left to the base class; the helper heads for his
        // sleeping place only when there are none.
        if (waypoints != nullptr && waypoints->countWaypoints(this) > 0)
            return iGMWorker::createTask();
        getNewTaskEvent().fire();
        // A short wait in phase 0, not PHASE_SLEEP, so process keeps him at his normal height
        // while he looks for work.
        if (isNear(m_sleep_pos))
            return new cGMTaskWait(this, 0, 0.5f);
        return new cGMTaskMove(this, 2, m_sleep_pos, 0.0f);
    }
    getNewTaskEvent().fire();
    cGMTerrain* terrain = cGMTerrain::getInstance();
    // If no path leads to the sleeping place he is put there directly, and the isNear test below
    // then lets him sleep at once.
    if (terrain == nullptr || terrain->getPathFinder() == nullptr ||
        terrain->getPathFinder()->findPath(getPosition(), m_sleep_pos) == nullptr)
        setPosition(m_sleep_pos);
    if (cUserData::currentLevel() == m_goaway_level)
        return new cGMTaskHelperGoaway(this, m_goaway_level, m_sleep_pos, m_alpha_speed);
    // This wait is in practice endless; it is cut short by finishTask, from restartWork or from
    // process on the go-away level.
    if (isNear(m_sleep_pos))
        return new cGMTaskWait(this, PHASE_SLEEP, SLEEP_FOREVER);
    return new cGMTaskMove(this, 2, m_sleep_pos, 0.0f);
}

void cGMHelper::updateHint(float dt)
{
    const iGMProgressSkills& skills = iGMProgressSkills::current();
    // m_hint_shown is cleared only by restartWork, so after a hint was accepted no other follows
    // until the helper has been started.
    if (m_hints_left == 0 || m_hint_shown || !skills.isReady(HELPER_GARDENER))
        return;
    if (countWaitingWork() < m_hint_tasks)
        return;
    // Time counts only while enough work waits. When the count drops the timer pauses at its value
    // and does not start over.
    m_hint_timer -= dt;
    if (m_hint_timer > 0.0f)
        return;
    // A hint the tutorial refused (another one shows) is tried again later.
    if (iGMLessonHost::current().onEvent(EVENT_C_HELPER, this)) {
        m_hint_shown = true;
        m_hint_timer = m_hint_time;
    }
}

void cGMHelper::process()
{
    // A skill that ended: the helper finishes its orders and empties its
    // hands before it stops.
    if (isAIEnabled() && !isHelperSkill(activeHelperSkill()) && getHands().getItems().empty() && isIdle()) {
        setAIEnabled(false);
        getHands().clear();
        if (cGMWaypointManager* waypoints = cGMWaypointManager::getInstance())
            waypoints->clearWaypoints(this);
    }
    // The missing bag shows only while the job search finds nothing.
    updateNeedBag();
    updateHint(getTickTimeGame());
    // Fetched after the switch-off above. finishTask below may end this task, so the pointer must
    // not be used past that call.
    iGMTask* task = getTask();
    setHeight(task != nullptr && task->getPhase() == PHASE_SLEEP ? m_sleep_height : m_height);
    updateDeep();
    // On the go-away level any other task is ended while planning is off, so that createTask can
    // make the one for leaving. That task is exempt, or it would be ended again on every tick.
    if (task != nullptr && task->getType() != cGMTaskHelperGoaway::TYPE && !isAIEnabled() &&
        cUserData::currentLevel() == m_goaway_level)
        finishTask();
    iGMWorker::process();
}

void cGMHelper::save(sSerializationRecord& record)
{
    iGMWorker::save(record);
    record.data.writeValue(m_hints_left);
    cGMAI::saveShared(record.data);
}

// Must read in the order save wrote. The hint timer and m_hint_shown are not written there, so the
// wait for a hint is not carried over.
void cGMHelper::load(sSerializationRecord& record)
{
    iGMWorker::load(record);
    record.data.readWhole(m_hints_left);
    cGMAI::loadShared(record.data);
}
