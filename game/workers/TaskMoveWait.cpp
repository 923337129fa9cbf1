/*
 * Chains a walk and a timed wait: the constructor starts the walk, and m_waited tells nextStep()
 * which of the two has just ended.
 */
#include "workers/TaskMoveWait.h"

#include "workers/TaskMove.h"
#include "workers/TaskWait.h"

cGMTaskMoveWait::cGMTaskMoveWait(iGMActor* actor, const Vector2& destination, float waitDuration)
    : iGMComplexTask(actor), m_wait_duration(waitDuration)
{
    setSubtask(new cGMTaskMove(actor, 2, destination, 0.0f));
}

void cGMTaskMoveWait::nextStep()
{
    if (m_waited) {
        succeed();
        return;
    }
    setSubtask(new cGMTaskWait(m_actor, m_wait_phase, m_wait_duration));
    m_waited = true;
}
