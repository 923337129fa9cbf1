#include "zora/Peacock.h"

#include "world/FieldHost.h"
#include "world/LessonHost.h"
#include "shell/ObjectTypes.h"
#include "world/TutorialEvent.h"
#include "zora/AnimalTasks.h"
#include "zora/FollowTasks.h"

cGMPeacock::cGMPeacock(cComponent* parent) : iGMGrazingAnimal(parent, ITEM_FEATHERS) {}

cGMPeacock::~cGMPeacock()
{
    // The on-hands task reaches back into the peacock: it ends while the
    // peacock is whole.
    finishTask();
}

void cGMPeacock::process()
{
    endTaskAtNight();
    leaveWantWhenMet();
    // Grown feathers and a cut house to take it to: the tutorial is asked
    // for its hint (shown once), the peacock pointed at. One carried or
    // waiting inside the house is on its way already.
    if (isReady() && m_carrier == nullptr && isVisible() &&
        iGMFieldHost::current().getObject(OBJECT_TYPE_CUT_HOUSE, 1) != nullptr)
        iGMLessonHost::current().onEvent(EVENT_C_GOOSE_TO_CUTHOUSE, this);
    iGMAnimal::process();
}

iGMTask* cGMPeacock::createTask()
{
    if (m_carrier != nullptr)
        return new cGMTaskPeacockOnHands(this, m_carrier);
    // A hungry or thirsty peacock lies down where it is.
    if (getState() == STATE_WANTS_FOOD || getState() == STATE_WANTS_WATER)
        return new cGMTaskPeacockWant(this, getRandomStrollRadius());
    return iGMAnimal::createTask();
}

bool cGMPeacock::keepsAtNight(int32_t taskType) const
{
    return inNightList(taskType, {TASK_TYPE_MOVE, TASK_TYPE_SLEEP, TASK_TYPE_NIGHT_WORK, TASK_TYPE_PEACOCK_ON_HANDS,
                                  TASK_TYPE_BELL});
}

void cGMPeacock::setCarryingWorker(iGMWorker* worker)
{
    m_carrier = worker;
    // Taken up from wherever it waited (the bell's place, too): the next
    // task rides on the carrier's hands. The watchdog's count of failed
    // searches on the ground would otherwise end the ride it never had a
    // part in.
    if (worker != nullptr && getTask() != nullptr && getTask()->getType() != cGMTaskPeacockOnHands::TYPE)
        finishTask();
    if (worker != nullptr)
        clearRejections();
}

void cGMPeacock::resetState()
{
    // Ending the riding task here would set the peacock down while his
    // hands still held it, and they would take nothing else all day.
    if (m_carrier != nullptr) {
        setState(STATE_IDLE);
        return;
    }
    iGMAnimal::resetState();
}
