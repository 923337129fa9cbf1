/*
 * Runs the milk goat on the shared grazing behaviour and decides what it does while in want, when
 * it can be milked and when it is free. Each process() call deals with met wants and the night
 * before the base update.
 */
#include "zora/Goat.h"

#include "world/LessonHost.h"
#include "world/TutorialStep.h"
#include "shell/UserData.h"
#include "zora/AnimalTasks.h"
#include "workers/WaypointManager.h"
#include "world/ObjectHost.h"

cGMGoat::cGMGoat(cComponent* parent) : iGMGrazingAnimal(parent, ITEM_MILK) {}

void cGMGoat::process()
{
    leaveWantWhenMet();
    endTaskAtNight();
    iGMAnimal::process();
}

iGMTask* cGMGoat::createTask()
{
    // A hungry or thirsty goat keeps walking about.
    if (getState() == STATE_WANTS_FOOD || getState() == STATE_WANTS_WATER)
        return new cGMTaskStroll(this, getRandomStrollRadius(), getRandomStandTime());
    return iGMAnimal::createTask();
}

bool cGMGoat::canBeCollected()
{
    // Being ready is not enough: without a waypoint manager, or while characterCanMilk() says no,
    // the goat cannot be collected.
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    return isReady() && waypoints != nullptr && waypoints->characterCanMilk();
}

bool cGMGoat::isFree()
{
    const iGMTask* task = getTask();
    if (task == nullptr || isKicked())
        return false;
    const int32_t state = getState();
    // The range relies on the order of the state constants: a new one placed between these two
    // would count as free.
    if (state == STATE_HELD || state < STATE_IDLE || state > STATE_WANTS_WATER)
        return false;
    // A task type not listed here, such as TASK_TYPE_MOVE, makes the goat busy.
    switch (task->getType()) {
    case TASK_TYPE_STROLL:
    case TASK_TYPE_EAT:
    case TASK_TYPE_DRINK:
    case TASK_TYPE_SLEEP:
    case TASK_TYPE_READY:
    case TASK_TYPE_NIGHT_WORK:
    case TASK_TYPE_WAIT_KICK:
    case TASK_TYPE_BELL:
        break;
    default:
        return false;
    }
    const int32_t phase = task->getPhase();
    if (phase != 0 && phase != 1 && phase != 3)
        return false;
    // The tutorial's goat lesson ends with the kick; before that the lesson's
    // goat must not run off with a worker.
    return !iGMLessonHost::current().isBeforeStep(STEP_L2_KICK_GOAT) ||
           cUserData::isFreePlay();
}

bool cGMGoat::keepsAtNight(int32_t taskType) const
{
    // Strolling, eating and drinking are absent, so they are not kept.
    return inNightList(taskType, {TASK_TYPE_MOVE, TASK_TYPE_SLEEP, TASK_TYPE_NIGHT_WORK, TASK_TYPE_BELL});
}
