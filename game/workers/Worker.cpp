/*
 * Turns a worker's queued orders into tasks and draws the worker while they run. createTask takes
 * the first order of the worker's queue in cGMWaypointManager and chooses a task from the target's
 * kind and what the hands hold; process runs it, and onTaskFinished takes the order off the queue.
 * m_order and m_target tie the running task to the field, so that a target that leaves ends the
 * task and one that is placed anew restarts it. The length of the queue speeds up moving, working
 * and animation alike. Tasks report finished work through onWorkDone, which feeds the combo kept
 * in the save.
 */
#include "workers/Worker.h"

#include "core/Convert.h"
#include "world/ProgressHost.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/ItemKinds.h"
#include "shell/PictureHL.h"
#include "world/Flashlight.h"
#include "world/ObjectHost.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "workers/AI.h"
#include "world/AnimationSet.h"
#include "workers/CatchTasks.h"
#include "workers/FieldTasks.h"
#include "workers/CharacterHands.h"
#include "workers/ItemsTablet.h"
#include "workers/LoadTasks.h"
#include "workers/TakeTasks.h"
#include "workers/TaskMove.h"
#include "workers/TaskWait.h"
#include "workers/Tray.h"
#include "workers/WorkTargets.h"
#include "workers/Waypoint.h"
#include "workers/WaypointManager.h"
#include "workers/WorkerHost.h"
#include "world/Feeder.h"
#include "world/FieldQueries.h"
#include "world/ItemSource.h"
#include "shell/Switch.h"
#include "world/Effects.h"

#include <algorithm>
#include <cmath>

namespace
{
// The keys of section "TIMES" in the order of eTime.
const char16_t* timeKey(int32_t which)
{
    // The size is fixed by TIME_COUNT: a key too many does not compile, but a new time without a
    // key here leaves a null pointer at the end of the table.
    static const char16_t* const keys[iGMWorker::TIME_COUNT] = {
        u"time_digging", u"time_planting", u"time_watering", u"time_harvesting",
        u"time_milk",    u"time_bag_take", u"time_repair",
    };
    return keys[which];
}

// The animation entries: section and direction mode.
const struct
{
    // A row's place in the table is its animation index: loadUIni stores the row under it and
    // updateAnimation asks for it by number, so a moved row changes which picture a pose shows.
    const char16_t* section;
    int32_t mode;
} ANIMS[] = {
    {u"STAND", cAnimationSet::MODE_SINGLE},    {u"HOLD", cAnimationSet::MODE_SINGLE},
    {u"RUN", cAnimationSet::MODE_EIGHT_WAY},   {u"CARRY", cAnimationSet::MODE_EIGHT_WAY},
    {u"WORK", cAnimationSet::MODE_SINGLE},     {u"SLEEP", cAnimationSet::MODE_SINGLE},
    {u"REPAIR", cAnimationSet::MODE_SINGLE},   {u"WATERING", cAnimationSet::MODE_SINGLE},
};

// The tray of a factory clicked with hands that bring it nothing (no repair
// kit, nothing its feeders take) but can take its product: the player who
// aimed at the goods on the tray and hit the building wants them, not the
// farmer saying his hands are empty.
iGMTray* trayToEmpty(iGMTerrainObject* target, const cGMCharacterHands& hands)
{
    auto* factory = dynamic_cast<iGMWorkFactory*>(target);
    iGMTray* tray = factory != nullptr ? factory->getOutputTray() : nullptr;
    // An empty tray, or goods the hands have no place for, leaves the click to the loading task.
    if (tray == nullptr || !tray->hasItem() || !hands.canTake(tray->getItemType()))
        return nullptr;
    // One useful item is enough to rule the tray out. A repair kit counts even while the factory
    // is whole, since the state of the building is not asked here.
    for (int32_t item : hands.getItems())
        if (item == ITEM_REPAIR || (ItemKinds::isFactoryInput(item) && factory->getFeeder(item) != nullptr))
            return nullptr;
    return tray;
}

// The nest of a hen house clicked with hands that cannot water its hens
// (no water in them, or its bowl full) while eggs lie in it: the player
// who aimed at the eggs and hit the house wants them, not the farmer
// saying the bowl is full or that he has no water.
iGMTray* eggsToTake(iGMWorkHenHouse& house, const cGMCharacterHands& hands)
{
    iGMTray* nest = house.getEggTray();
    if (nest == nullptr || !nest->hasItem() || !hands.canTake(nest->getItemType()))
        return nullptr;
    // A missing bowl counts as one that cannot be filled, so the eggs are still offered.
    auto* bowl = dynamic_cast<iGMWorkBowl*>(house.getDrinkingBowl());
    const bool pours = bowl != nullptr && bowl->hasRoom() && hands.countItems(ITEM_WATER) > 0;
    return pours ? nullptr : nest;
}

bool isTakeSourceKind(int32_t kind)
{
    // Bags are left out because createTaskForObject gives them a take task of their own. A kind
    // added here also needs the iGMItemSource interface on its objects, or the worker just walks
    // to them.
    switch (kind) {
    case OBJECT_KIND_TRAY:
    case OBJECT_KIND_CRATES:
    case OBJECT_KIND_BUCKETS:
    case OBJECT_KIND_COOPS:
    case OBJECT_KIND_TOOLS:
    case OBJECT_KIND_WOOD:
    case OBJECT_KIND_WELL:
    case OBJECT_KIND_COCONUT_PLACE:
    case OBJECT_KIND_SHELL:
        return true;
    default:
        return false;
    }
}
} // namespace

iGMWorker::iGMWorker(UI::cPanel* parent) : iGMActor(parent)
{
    // The terrain is preferred over the given parent, which serves when no terrain exists.
    UI::cPanel* panel = cGMTerrain::getInstance() != nullptr ? cGMTerrain::getInstance() : parent;
    if (panel != nullptr)
        panel->pinChild(this, false);
    m_body = new cPictureHL(this);
    setMainPicture(m_body);
    m_shadow = new UI::cPicture(this);
    m_animations = std::make_unique<cAnimationSet>(m_body);
    // The tablet comes before the hands, which are handed it, and the hands before the AI, which
    // keeps working through a reference to them.
    m_tablet = new cGMItemsTablet(this);
    // Moved out from under the interface, the board stands beside or below
    // its worker rather than over him.
    m_tablet->keepClearOf(m_body);
    m_hands = new cGMCharacterHands(this, m_tablet);
    m_ai = std::make_unique<cGMAI>(*m_hands, *this);
    pinChild(m_body, true);
    pinChild(m_shadow, true);
    pinChild(m_hands, true);
    pinChild(m_tablet, true);
    // Without a resource manager or the flashlight's config the worker has no flashlight and
    // m_flashlight stays null.
    if (iResourceManager::getInstance() != nullptr && Shell::findConfig(cGMFlashlight::CHARACTER_FILE) != nullptr) {
        m_flashlight = new cGMFlashlight(this, cGMFlashlight::CHARACTER_FILE);
        pinChild(m_flashlight, false);
    }
    m_body->show();
    m_shadow->show();
    Shell::switchOn(this);
}

iGMWorker::~iGMWorker()
{
    // The reverse of the constructor's last step. The AI goes next, ahead of the hands it was
    // given by reference.
    Shell::switchOff(this);
    // A running task is deleted by the actor base without a report; no
    // worker task reaches into the hands or the events when it is deleted.
    m_ai.reset();
    delete m_flashlight;
    m_flashlight = nullptr;
    // What uses another part goes before it: the animation set before the body it draws on, and
    // further down the hands before the tablet.
    m_animations.reset();
    delete m_body;
    m_body = nullptr;
    delete m_shadow;
    m_shadow = nullptr;
    delete m_hands;
    m_hands = nullptr;
    delete m_tablet;
    m_tablet = nullptr;
    m_new_task_event.clear();
    m_cancel_event.clear();
}

bool iGMWorker::isSpeedSkillRunning()
{
    return iGMProgressSkills::current().isSpeedSkillOn();
}

void iGMWorker::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    // Without a config the worker keeps the values it has.
    if (ini == nullptr)
        return;
    // The caller's section is ignored; the section names are fixed in this method.
    iGMTerrainObject::loadUIni(ini, u"COMMON");
    readKey(ini, u"COMMON", u"offset_body", m_body_offset);
    readKey(ini, u"COMMON", u"offset_shadow", m_shadow_offset);
    readKey(ini, u"COMMON", u"speed", m_speed);
    readKey(ini, u"SPEED_UP", u"step", m_speed_up_step);
    readKey(ini, u"SPEED_UP", u"max_value", m_speed_up_max);
    m_body->loadUIni(ini, u"STAND");
    m_shadow->loadUIni(ini, u"SHADOW");
    m_body->setPosition(m_body_offset);
    m_shadow->setPosition(m_shadow_offset);
    // A greater depth lies in front, so the body covers the shadow. updateAnimation later puts the
    // hands at 0.03 or -0.03, on either side of both.
    m_body->setDeep(0.01f);
    m_shadow->setDeep(0.001f);
    for (uint32_t i = 0; i < std::size(ANIMS); ++i) {
        // The eight-way loader is static and fills the entry it is given, so the mode is set by
        // hand first; the other branch passes index and mode along.
        if (ANIMS[i].mode == cAnimationSet::MODE_EIGHT_WAY) {
            cAnimationSet::sEntry& entry = m_animations->entryAt(i);
            entry.mode = ANIMS[i].mode;
            cAnimationSet::loadEightWay(entry, ini, ANIMS[i].section);
        } else {
            m_animations->loadAnimation(ini, i, ANIMS[i].mode, ANIMS[i].section);
        }
    }
    for (int32_t i = 0; i < TIME_COUNT; ++i)
        readKey(ini, u"TIMES", timeKey(i), m_times[i]);
    // A locked offset is left as the animation set has it.
    if (!m_animations->isOffsetLocked())
        m_animations->setBaseOffset(m_body_offset);
    readKey(ini, u"COMMON", u"speed_skill_coef", m_speed_skill_coef);
    readKey(ini, u"COMMON", u"work_skill_coef", m_work_skill_coef);
    // load() trims the saved combo to this cap, so a save restored before the config is read would
    // be trimmed to the old value.
    readKey(ini, u"COMMON", u"max_combo", m_combo_cap);
}

float iGMWorker::getSpeedUpFactor()
{
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    // The order being worked on is still queued and counts too. With a step of 0.1, three orders
    // give 1.3, and a maximum of 1.2 would hold that at 1.2.
    const uint32_t orders = waypoints != nullptr ? waypoints->countWaypoints(this) : 0;
    const float factor = 1.0f + m_speed_up_step * static_cast<float>(orders);
    // Without a positive maximum the factor has no cap (a missing maximum
    // must not stop every worker).
    return m_speed_up_max > 0.0f ? std::min(factor, m_speed_up_max) : factor;
}

float iGMWorker::getWorkSpeed(int32_t phase)
{
    (void)phase;
    // The queue's factor and the skill's multiply: a work speed of 1, a factor of 1.2 and a
    // coefficient of 1.5 give 1.8. Moving has a skill coefficient of its own.
    return m_work_speed * getSpeedUpFactor() * (isSpeedSkillRunning() ? m_work_skill_coef : 1.0f);
}

float iGMWorker::getMoveSpeed(int32_t phase)
{
    (void)phase;
    return m_speed * getSpeedUpFactor() * (isSpeedSkillRunning() ? m_speed_skill_coef : 1.0f);
}

void iGMWorker::setDirection(const Vector2& direction)
{
    // Actor, body and hands are turned together; turning one alone would leave the carried things
    // facing another way than the worker.
    iGMActor::setDirection(direction);
    m_animations->setDirection(direction);
    m_hands->setDirection(direction);
}

void iGMWorker::process()
{
    // Outside the normal mode neither AI nor task advances, but the picture below is still
    // updated.
    if (iGMObjectHost::current().isNormalMode()) {
        const float dt = getTickTimeGame();
        // The AI plans just for an idle worker. As soon as there is a task, or the AI is switched
        // off, what it had pending is dropped, so that no stale plan is carried out later.
        if (m_ai->isEnabled() && isIdle()) {
            m_ai->countDown(dt);
            m_ai->tick();
        } else {
            m_ai->clearPending();
        }
        updateTask();
    }
    // The same factor drives getMoveSpeed, which keeps the steps in time with the ground covered.
    // The skill's share is added in updateAnimation, as it depends on the pose.
    updateAnimation(getTickTimeGame() * getSpeedUpFactor());
    iGMTerrainObject::process();
}

bool iGMWorker::isAIEnabled() const
{
    return m_ai->isEnabled();
}

void iGMWorker::setAIEnabled(bool enabled)
{
    m_ai->setEnabled(enabled);
}

// ---------------------------------------------------------------- orders to tasks

Vector2 iGMWorker::nearestFree(const Vector2& point) const
{
    // Starts as the asked point, which is thus the answer when there is no terrain or no path
    // finder.
    Vector2 out = point;
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain != nullptr && terrain->getPathFinder() != nullptr)
        terrain->getPathFinder()->findNearestFree(out, point, Vector2(-1.0f, -1.0f));
    return out;
}

iGMTask* iGMWorker::createTask()
{
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    // The order is remembered here so that onTaskFinished removes this very one, and not whichever
    // stands first by then.
    m_order = waypoints != nullptr ? waypoints->getCurrentWaypoint(this) : nullptr;
    m_new_task_event.fire();
    // An idle worker waits in a task as well. The manager calls finishTask when a first order
    // arrives, so the wait does not hold that order up.
    if (m_order == nullptr) {
        m_target = nullptr;
        return new cGMTaskWait(this, 0, 1.0f);
    }
    iGMTerrainObject* target = m_order->getTarget();
    // A null task means the object has no job of its own, and the order is then treated as one to
    // a place. m_target stays set, so the object's leaving still ends the walk.
    if (target != nullptr) {
        m_target = target;
        if (iGMTask* task = createTaskForObject(target))
            return task;
    }
    return createTaskForPoint();
}

iGMTask* iGMWorker::createTaskForObject(iGMTerrainObject* target)
{
    cGMCharacterHands* hands = m_hands;
    const int32_t kind = target->getKind();
    // Animals are settled here completely: one without a job, or without the interface, returns
    // null and goes on to createTaskForPoint instead of the walk at the end of this method.
    if (kind == OBJECT_KIND_ANIMAL) {
        auto* animal = dynamic_cast<iGMFieldAnimal*>(target);
        if (animal == nullptr)
            return nullptr;
        switch (animal->getAnimalType()) {
        case ANIMAL_GOAT:
            return new cGMTaskMilking(this, target, hands, m_times[TIME_MILK]);
        case ANIMAL_SHEEP:
            return new cGMTaskLeadSheep(this, target);
        case ANIMAL_PEACOCK:
            return new cGMTaskTakePeacock(this, target, hands);
        case ANIMAL_CHICKEN:
            return new cGMTaskTakeChicken(this, target, hands);
        default:
            // A poult: the position rules.
            return nullptr;
        }
    }
    // A source without the interface falls through: none of these kinds has a case in the switch
    // below, so the worker walks to it.
    if (isTakeSourceKind(kind)) {
        if (auto* source = dynamic_cast<iGMItemSource*>(target))
            return new cGMTaskTakeItem(this, source, hands, m_times[TIME_BAG_TAKE]);
    }
    switch (kind) {
    case OBJECT_KIND_FACTORY:
        // Asked before loading, because the loading task would be chosen for any factory whatever
        // the hands hold.
        if (iGMTray* tray = trayToEmpty(target, *hands))
            return new cGMTaskTakeItem(this, tray, hands, m_times[TIME_BAG_TAKE]);
        return new cGMTaskLoadFactory(this, target, hands, m_times[TIME_REPAIR]);
    case OBJECT_KIND_FEEDER_ITEM:
        // Where a cast like this fails, the break leads to the plain walk at the end, so the order
        // is still used up by a task and does not block the queue.
        if (auto* feeder = dynamic_cast<iGMFeeder*>(target))
            return new cGMTaskLoadRaw(this, feeder, hands);
        break;
    case OBJECT_KIND_FEEDER_FORAGE:
        return new cGMTaskLoadForage(this, target, hands);
    case OBJECT_KIND_STOREHOUSE:
        return new cGMTaskStoreItems(this, target, hands);
    case OBJECT_KIND_BAG:
        if (auto* bag = dynamic_cast<iGMItemSource*>(target))
            return new cGMTaskTakeBag(this, bag, hands, m_times[TIME_BAG_TAKE]);
        break;
    case OBJECT_KIND_DRINKING_BOWL:
        return new cGMTaskFillWater(this, target, hands, m_times[TIME_WATERING]);
    case OBJECT_KIND_SOIL:
        if (auto* bed = dynamic_cast<iGMWorkBed*>(target)) {
            iGMWorkPlant* plant = bed->getWorkPlant();
            // The bed's state and the hands decide in this order: no plant means planting, water
            // in the hands means watering, and the rest is harvesting. A worker with water sent to
            // a ripe plant therefore waters it.
            if (plant == nullptr)
                return new cGMTaskPlanting(this, target, hands, m_times[TIME_PLANTING]);
            if (hands->countItems(ITEM_WATER) > 0)
                return new cGMTaskWatering(this, target, hands, m_times[TIME_WATERING]);
            // The order stays on the bed; the harvest works its plant.
            return new cGMTaskHarvesting(this, dynamic_cast<iGMTerrainObject*>(plant), hands,
                                         m_times[TIME_HARVESTING]);
        }
        break;
    case OBJECT_KIND_HEN_HOUSE:
        if (auto* house = dynamic_cast<iGMWorkHenHouse*>(target)) {
            if (iGMTray* nest = eggsToTake(*house, *hands))
                return new cGMTaskTakeItem(this, nest, hands, m_times[TIME_BAG_TAKE]);
            // The task works on the bowl while m_target remains the house, which is the object the
            // order names.
            if (iGMTerrainObject* bowl = house->getDrinkingBowl())
                return new cGMTaskFillWater(this, bowl, hands, m_times[TIME_WATERING]);
        }
        break;
    case OBJECT_KIND_STALL:
        return new cGMTaskLoadStall(this, target, hands);
    case OBJECT_KIND_STORAGE:
        return new cGMTaskSwapHands(this, target, hands);
    default:
        break;
    }
    // Anything else: walk to the free point next to it.
    return new cGMTaskMove(this, 2, nearestFree(target->getControlPos()), 0.0f);
}

iGMTask* iGMWorker::createTaskForPoint()
{
    Vector2 point;
    // For bare ground this is the marker's position plus the control point: a marker at (100, 200)
    // with a control point of (0, 10) is tested for digging at (100, 210), while the plain walk
    // below heads for (100, 200).
    m_order->getTargetPoint(point);
    // Soil is tried before seeds. Ground that cannot be dug is no failure; the next rule gets its
    // turn.
    if (m_hands->countItems(ITEM_SOIL) > 0 && WorkerField::canDigAt(point))
        return new cGMTaskDigging(this, m_hands, point, m_times[TIME_DIGGING]);
    if (m_hands->holdsSeeds()) {
        iGMTerrainObject* bed = WorkerField::findFreeSoilAt(point);
        if (dynamic_cast<iGMWorkBed*>(bed) != nullptr) {
            // From here on the order counts as one on the bed: if the bed leaves the field,
            // removeWaypointsTo finds the order, and m_target lets the running task be ended.
            m_order->setTarget(bed);
            m_target = bed;
            return new cGMTaskPlanting(this, bed, m_hands, m_times[TIME_PLANTING]);
        }
    }
    // To the order's marker (for an animal without a job, the animal).
    const Vector2 marker = m_order->getTarget() != nullptr ? point : m_order->getPosition();
    return new cGMTaskMove(this, 2, nearestFree(marker), 0.0f);
}

void iGMWorker::onTaskFinished(int32_t taskType, int32_t result)
{
    (void)taskType;
    (void)result;
    // The result is not looked at, so a failed task uses up its order just like a successful one.
    // During a replan the order is kept at the head of the queue, where createTask finds it again.
    if (!m_replanning) {
        cGMWaypoint* order = m_order;
        // Cleared before the removal, since removeWaypoint deletes the order and calls back into
        // this worker through forgetOrder; no pointer to it may be left by then.
        m_order = nullptr;
        m_target = nullptr;
        cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
        if (order != nullptr && waypoints != nullptr)
            waypoints->removeWaypoint(order);
    }
    // Just the hands are turned to face down the field; the actor and the body keep their
    // direction.
    m_hands->setDirection(Vector2(0.0f, 1.0f));
}

void iGMWorker::followPlant(iGMTerrainObject* object)
{
    // The order is on a bed, the task on its plant: a plant of the bed that
    // leaves or moves is the task's target.
    if (object->getKind() != OBJECT_KIND_PLANT || m_target->getKind() != OBJECT_KIND_SOIL)
        return;
    // Both callers have checked that m_target and the object are not null.
    auto* bed = dynamic_cast<iGMWorkBed*>(m_target);
    if (bed == nullptr)
        return;
    iGMWorkPlant* plant = bed->getWorkPlant();
    // The owner is the second test because the bed may no longer name the plant when the news
    // comes. Without this step the plant would never equal m_target, which is the bed, and the
    // harvest would go on with a plant that is gone.
    if ((plant != nullptr && plant == dynamic_cast<iGMWorkPlant*>(object)) || object->getOwner() == m_target)
        m_target = object;
}

void iGMWorker::onObjectRemoved(iGMTerrainObject* object)
{
    iGMActor::onObjectRemoved(object);
    // The hands are told whether or not the object is this worker's target.
    m_hands->forgetObject(object);
    if (m_target != nullptr && object != nullptr) {
        followPlant(object);
        if (m_target == object) {
            // Set just around finishTask, so that code run while the task ends can tell a vanished
            // target from an ordinary end.
            m_target_leaving = true;
            finishTask();
            m_target_leaving = false;
        }
    }
    // Comes after finishTask, which has already dropped the current order, so that the farmer's
    // complaint counts the orders still waiting. Each worker told of the removal repeats the call;
    // once the orders are gone it finds nothing.
    if (cGMWaypointManager* waypoints = cGMWaypointManager::getInstance())
        waypoints->removeWaypointsTo(object);
}

void iGMWorker::onObjectPlaced(iGMTerrainObject* object)
{
    iGMActor::onObjectPlaced(object);
    if (m_target == nullptr || object == nullptr)
        return;
    // May turn m_target from the bed to its plant. The replanned createTask reads the target from
    // the order again and so puts the bed back.
    followPlant(object);
    if (m_target == object) {
        // The same order again, with a fresh path.
        m_replanning = true;
        // The flag must be up while the task ends, or onTaskFinished would delete the order that
        // is to be started again.
        finishTask();
        m_replanning = false;
    }
}

// ---------------------------------------------------------------- the pose

int32_t iGMWorker::getAnimationPhase() const
{
    iGMTask* task = getTask();
    if (task == nullptr)
        return 0;
    // The player's worker stands still outside the normal mode; the others keep the pose of their
    // interrupted task.
    if (isUserControlled() && !iGMObjectHost::current().isNormalMode())
        return 0;
    return task->getPhase();
}

void iGMWorker::updateAnimation(float dt)
{
    const int32_t phase = getAnimationPhase();
    const int32_t container = m_hands->getContainer();
    // A crate, a bucket and a chicken container are held with both arms even when empty; any other
    // container counts as a load just when it has items.
    const bool loaded = !m_hands->getItems().empty() || container == cGMCharacterHands::CONTAINER_CRATE ||
                        container == cGMCharacterHands::CONTAINER_BUCKET || container == cGMCharacterHands::CONTAINER_CHICKEN;
    const bool skill = isSpeedSkillRunning();
    uint32_t anim;
    if (phase == 0) {
        anim = loaded ? ANIM_HOLD : ANIM_STAND;
    } else if (phase == 2) {
        anim = loaded ? ANIM_CARRY : ANIM_RUN;
        if (skill)
            dt *= m_speed_skill_coef;
    } else {
        // Phase 8 has no row of its own and picks between holding and working. Other positive
        // phases are row numbers of ANIMS, so 6 plays REPAIR; a task must not report a positive
        // phase beyond the table. Negative phases stand.
        if (phase == 8)
            anim = loaded ? ANIM_HOLD : ANIM_WORK;
        else
            anim = phase > 0 ? static_cast<uint32_t>(phase) : ANIM_STAND;
        // Phase 2 was sped up in its own branch. This one is for a task that names a running row
        // directly, such as 3 for CARRY.
        if (skill && (anim == ANIM_RUN || anim == ANIM_CARRY))
            dt *= m_speed_skill_coef;
        if (skill && (anim == ANIM_WORK || anim == ANIM_REPAIR || anim == ANIM_WATERING))
            dt *= m_work_skill_coef;
    }
    const bool hideHands = anim == ANIM_REPAIR || anim == ANIM_WATERING;
    // The hands are rebuilt just when their visibility changes, not in every frame.
    if (hideHands != m_hands->isHidden()) {
        m_hands->setHidden(hideHands);
        m_hands->refresh();
    }
    if (anim != m_animations->getAnimationIndex())
        m_animations->setAnimationIndex(anim);
    m_animations->update(dt);
    m_shadow->rollAnimation(dt, 0);
    if (anim == ANIM_SLEEP)
        m_shadow->hide();
    else
        m_shadow->show();
    const cAnimationSet::sAnim* current = m_animations->getCurrentAnim();
    // Before an animation is current the hands sit at the body's offset alone.
    const Vector2 itemOffset = current != nullptr ? current->itemOffset : Vector2(0.0f, 0.0f);
    m_hands->setPosition(m_body_offset + itemOffset);
    // Seen from the front the load is before the body, seen from behind it is covered by it.
    m_hands->setDeep(m_animations->isFrontView() ? 0.03f : -0.03f);

    if (skill && (anim == ANIM_RUN || anim == ANIM_CARRY) && iGMObjectHost::current().isPlaying()) {
        // The timer runs faster with the queue, so the marks keep their spacing on the ground: an
        // interval of 0.3 at a factor of 1.5 leaves one every 0.2 seconds of game time. It stands
        // still while the worker does not run.
        m_trail_timer -= getSpeedUpFactor() * getTickTimeGame();
        if (m_trail_timer <= 0.0f) {
            m_trail_timer = m_trail_interval;
            iGMEffects::current().leaveTrail(m_body, getPosition());
        }
    }
}

// ---------------------------------------------------------------- combos

void iGMWorker::onWorkDone()
{
    // To be called while the task is still set and before its effect: countCombo looks for the
    // fruit on the plant, the kit in the hands and the seeds, and would miss them once they are
    // used.
    if (getTask() != nullptr && isComboEnabled())
        countCombo(getTask()->getType());
}

void iGMWorker::comboStep(bool same)
{
    // The first job of a kind shows nothing, as countCombo has just set the count to 0. The second
    // makes it 1 and the third 2, up to the cap.
    if (!same)
        return;
    m_combo_count = std::min(m_combo_count + 1, m_combo_cap);
    // A cap of 0 keeps the count at 0 and so turns the display off.
    if (m_combo_count > 0)
        iGMEffects::current().showCombo(getPosition(), m_combo_count, m_combo_type);
}

void iGMWorker::countCombo(int32_t taskType)
{
    iGMProgressTrophies& trophies = iGMProgressTrophies::current();
    auto resetChains = [&] {
        // Chains belong to the farmer; a helper's work must not break them.
        if (isCharacter()) {
            trophies.setCounter(TROPHY_CHAIN_MAKER, 0);
            trophies.setCounter(TROPHY_CHAIN_MASTER, 0);
        }
    };
    switch (taskType) {
    case TASK_TYPE_DIGGING:
    case TASK_TYPE_PLANTING:
    case TASK_TYPE_WATERING:
    case TASK_TYPE_MILKING:
    case TASK_TYPE_CUTTING: {
        // Compared before m_combo_type is overwritten below; the other way round every job would
        // look like a repeat.
        const bool same = taskType == m_combo_type;
        if (!same) {
            m_combo_count = 0;
            m_combo_product = ITEM_NONE;
        }
        m_combo_type = taskType;
        if (isCharacter()) {
            // Milking and cutting lengthen the farmer's chain, while digging, planting and
            // watering end it.
            if (taskType == TASK_TYPE_MILKING || taskType == TASK_TYPE_CUTTING)
                trophies.countChainTask();
            else
                resetChains();
        }
        if (taskType == TASK_TYPE_PLANTING && isCharacter()) {
            std::vector<int32_t> items;
            m_hands->getItems(items);
            if (!items.empty()) {
                // Tells whether the seed differs from the one planted before. Zero stands for none
                // planted yet, so the first planting is no change; kind 5 followed by kind 7 is
                // one.
                trophies.countBagTask(m_last_planted != 0 && m_last_planted != items.front());
                m_last_planted = items.front();
            }
        }
        comboStep(same);
        break;
    }
    case TASK_TYPE_HARVESTING: {
        bool same = false;
        auto* bed = dynamic_cast<iGMWorkBed*>(m_target);
        // The order may name the bed or the plant itself; both lead to the same plant.
        iGMWorkPlant* plant = bed != nullptr ? bed->getWorkPlant() : dynamic_cast<iGMWorkPlant*>(m_target);
        // A harvest with nothing to pick, or no place for it, leaves the combo as it was but still
        // ends the chains below.
        if (plant != nullptr && plant->hasItem() && m_hands->canTake(plant->getCropKind())) {
            // Harvests must match in crop as well: picking another fruit starts again at 0.
            same = taskType == m_combo_type && plant->getCropKind() == m_combo_product;
            if (!same)
                m_combo_count = 0;
            m_combo_product = plant->getCropKind();
            m_combo_type = taskType;
        }
        resetChains();
        comboStep(same);
        break;
    }
    case TASK_TYPE_REPAIR: {
        auto* factory = dynamic_cast<iGMWorkFactory*>(m_target);
        // Unlike a vain harvest, a repair without a broken factory or without a kit wipes the
        // combo.
        if (factory != nullptr && factory->isBroken() && m_hands->countItems(ITEM_REPAIR) > 0) {
            const bool same = taskType == m_combo_type;
            if (!same)
                m_combo_count = 0;
            m_combo_type = taskType;
            comboStep(same);
        } else {
            m_combo_type = TASK_TYPE_NONE;
            m_combo_product = ITEM_NONE;
            m_combo_count = 0;
        }
        break;
    }
    // Walking, waiting, loading and other tasks neither lengthen nor break a combo.
    default:
        break;
    }
}

// ---------------------------------------------------------------- saving

void iGMWorker::save(sSerializationRecord& record)
{
    // load() reads the values back in this same order, so both methods have to change together.
    // The running task and the orders are not written here.
    sByteStream& out = record.data;
    out.writeValue(getPosition());
    out.writeValue(m_combo_type);
    out.writeValue(m_combo_count);
    out.writeValue(m_combo_product);
    out.writeValue(m_last_planted);
    m_hands->save(out);
}

void iGMWorker::load(sSerializationRecord& record)
{
    sByteStream& in = record.data;
    Vector2 position = getPosition();
    // A position that cannot be read or is not finite is ignored and the worker stays where it is;
    // a NaN would otherwise spread into depth and path finding.
    if (in.readWhole(position) && std::isfinite(position.x) && std::isfinite(position.y))
        setPosition(position);
    in.readWhole(m_combo_type);
    in.readWhole(m_combo_count);
    in.readWhole(m_combo_product);
    in.readWhole(m_last_planted);
    // A save made under a higher cap is brought down to the present one.
    m_combo_count = std::min(m_combo_count, m_combo_cap);
    // The hands read last, from where the worker's own values end.
    m_hands->load(in);
}
