/*
 * Runs a hen that lives off one hen house: its tasks, its product and its pick-up by the farmer.
 * Each frame the house pointer is refreshed before the animal's own step, and createTask then
 * chooses sleeping, laying or drinking by state, falling back to the common animal behaviour when
 * there is no house. A finished laying task counts as the collection of the product. A pick-up
 * only marks the hen, and process takes it off the field after a short countdown.
 */
#include "zora/Chicken.h"

#include "core/Convert.h"
#include "ui/Scavenger.h"
#include "core/UIni.h"
#include "world/ObjectManager.h"
#include "world/Progress.h"
#include "zora/AnimalTasks.h"
#include "workers/WaypointManager.h"
#include "zora/FlockPlaces.h"
#include "zora/HenHouseBird.h"

cGMChicken::cGMChicken(cComponent* parent) : iGMAnimal(parent) {}

cGMChicken::~cGMChicken()
{
    // Ending the task here keeps the chicken's fields and overrides available to it; once this
    // body is left, virtual calls no longer reach them.
    finishTask();
}

void cGMChicken::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr) {
        const WString text = ini->get(u"PARAMS", u"time_production");
        if (!text.empty())
            Utils::fromWString(m_production_time, text);
    }
    iGMAnimal::loadUIni(ini, section);
    if (cGMProgress* progress = getProgress())
        progress->setState(ITEM_EGG);
}

void cGMChicken::process()
{
    if (m_removal_pending) {
        // Gone into the coops: it leaves the field a little later, so that
        // whatever still holds it this frame lets go first.
        if (--m_removal_countdown == 0) {
            // The countdown starts at 2, so the first frame leaves 1 and the second removes the
            // hen. Later calls count below zero and cannot remove it twice.
            if (cGMObjectManager* objects = cGMObjectManager::getInstance())
                objects->removeObject(this, false);
            cScavenger::discard(this);
        }
        return;
    }
    m_hen_house = HenHouseBird::frameStep(*this, m_hen_house);
    iGMAnimal::process();
}

iGMTask* cGMChicken::createTask()
{
    // Without its house (a lost link) it lives like any animal.
    if (m_hen_house == nullptr || isRunAwayRequested())
        return iGMAnimal::createTask();
    switch (getState()) {
    case STATE_SLEEPING:
        return new cGMTaskChickenSleep(this, m_hen_house, getRandomWakeUpTime());
    case STATE_READY:
        // With no room to lay, the ready hen strolls, and the question is asked again when its
        // next task is created.
        if (FlockPlaces::canLay(m_hen_house))
            return new cGMTaskLayEggs(this, m_hen_house, m_production_time);
        return new cGMTaskStroll(this, getRandomStrollRadius(), getRandomStandTime());
    default:
        break;
    }
    if (iGMTask* drink = HenHouseBird::drinkTask(*this, m_hen_house))
        return drink;
    return iGMAnimal::createTask();
}

void cGMChicken::onTaskFinished(int32_t taskType, int32_t result)
{
    // The laid eggs are its product: the same reset as a collection (the
    // task is already gone, so nothing else ends).
    if (taskType == cGMTaskLayEggs::TYPE && result == iGMTask::RESULT_DONE)
        takeProduct();
    iGMAnimal::onTaskFinished(taskType, result);
}

bool cGMChicken::canBeCollected()
{
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    return waypoints != nullptr && waypoints->characterCanTakeChicken();
}

bool cGMChicken::isFree()
{
    const iGMTask* task = getTask();
    if (task == nullptr || isKicked())
        return false;
    const int32_t type = task->getType();
    switch (getState()) {
    case STATE_READY: {
        const bool canLay = FlockPlaces::canLay(m_hen_house);
        // Mirrors the choice in createTask, but with the house as it is now: a hen still strolling
        // after room appeared does not count as free.
        return canLay ? type == cGMTaskLayEggs::TYPE : type == cGMTaskStroll::TYPE;
    }
    case STATE_IDLE:
    case STATE_SLEEPING:
        // A sleeping hen sits in its house: not free (unlike the others).
        return type == TASK_TYPE_STROLL || type == TASK_TYPE_EAT || type == TASK_TYPE_DRINK ||
               type == TASK_TYPE_NIGHT_WORK || type == TASK_TYPE_WAIT_KICK;
    default:
        return iGMAnimal::isFree();
    }
}

void cGMChicken::setPickedUp(bool picked)
{
    // A pick-up cannot be taken back, and a repeated call does not restart the countdown.
    if (!picked || m_removal_pending)
        return;
    m_removal_pending = true;
    m_removal_countdown = REMOVAL_FRAMES;
}

void cGMChicken::save(sSerializationRecord& record)
{
    iGMAnimal::save(record);
    FlockPlaces::saveHomeLink(record, m_hen_house);
}

void cGMChicken::load(sSerializationRecord& record)
{
    iGMAnimal::load(record);
}

void cGMChicken::resolveLinks(sSerializationRecord& record)
{
    iGMAnimal::resolveLinks(record);
    // The house is a link to another object, so it is restored here and not in load, which reads
    // only the animal's own data.
    m_hen_house = FlockPlaces::resolveHomeLink(record, this);
}
