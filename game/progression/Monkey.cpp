/*
 * Adds an entrance and an exit to the common thief visit: a spawn task plays while the monkey
 * appears or disappears, and its end moves the state on to stealing or idle.
 */
#include "progression/Monkey.h"

#include "workers/TaskMove.h"
#include "progression/ThiefTasks.h"

cGMMonkey::cGMMonkey(UI::cPanel* parent) : iThief(parent, THIEF_MONKEY)
{
}

iGMTask* cGMMonkey::createTask()
{
    if (m_state == STATE_APPEARING || m_state == STATE_DISAPPEARING) {
        setPosition(getSpawnPosition());
        if (m_state == STATE_APPEARING)
            show();
        return new cGMTaskSpawn(this, getCurve(), getFolder(), m_state == STATE_DISAPPEARING);
    }
    return iThief::createTask();
}

void cGMMonkey::onTaskFinished(int32_t taskType, int32_t result)
{
    if (taskType == cGMTaskSpawn::TYPE) {
        if (m_state == STATE_APPEARING) {
            setState(STATE_STEALING);
        } else {
            hide();
            // Entering idle also switches the monkey off and returns it to the manager.
            setState(STATE_IDLE);
        }
        return;
    }
    iThief::onTaskFinished(taskType, result);
}
