/*
 * Counts a wait down by the frame time; a duration of 6 at work speed 2 starts at 3.
 */
#include "workers/TaskWait.h"

#include "world/Actor.h"

cGMTaskWait::cGMTaskWait(iGMActor* actor, int32_t phase, float duration)
    : iGMTask(actor), m_phase(phase), m_remaining(duration / actor->getWorkSpeed(phase))
{
}

void cGMTaskWait::update(float dt)
{
    if (m_finished)
        return;
    m_remaining -= dt;
    if (m_remaining <= 0.0f)
        finish(RESULT_DONE);
}
