#include "zora/Goat.h"

#include "world/LessonHost.h"
#include "shell/UserData.h"
#include "zora/AnimalTasks.h"
#include "workers/WaypointManager.h"
#include "world/ObjectHost.h"

namespace
{
// The tutorial's goat lesson ends with the kick of step 19; before that the
// lesson's goat must not run off with a worker.
constexpr int32_t FIRST_FREE_TUTORIAL_STEP = 19;
} // namespace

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
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    return isReady() && waypoints != nullptr && waypoints->characterCanMilk();
}

bool cGMGoat::isFree()
{
    const iGMTask* task = getTask();
    if (task == nullptr || isKicked())
        return false;
    const int32_t state = getState();
    if (state == STATE_HELD || state < STATE_IDLE || state > STATE_WANTS_WATER)
        return false;
    switch (task->getType()) {
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 28:
    case 36:
    case 37:
        break;
    default:
        return false;
    }
    const int32_t phase = task->getPhase();
    if (phase != 0 && phase != 1 && phase != 3)
        return false;
    const cUserData* user = cUserData::getInstance();
    return !iGMLessonHost::current().isBeforeStep(FIRST_FREE_TUTORIAL_STEP) ||
           (user != nullptr && user->mode == 1);
}

bool cGMGoat::keepsAtNight(int32_t taskType) const
{
    return inNightList(taskType, {1, 25, 28, 37});
}
