/*
 * Sends a helper off the field and brings it back, with nextStep() choosing the subtask and
 * update() doing the fading. The two waits have no useful end of their own: update() drops each
 * one when its condition is met, which lets the sequence move on.
 */
#include "workers/TaskHelperGoaway.h"

#include "shell/UserData.h"
#include "world/Actor.h"
#include "workers/TaskMove.h"
#include "workers/TaskWait.h"

#include <algorithm>

cGMTaskHelperGoaway::cGMTaskHelperGoaway(iGMActor* helper, int32_t level, const Vector2& point, float alphaSpeed)
    : iGMComplexTask(helper), m_point(point), m_alpha_speed(alphaSpeed), m_level(level)
{
    if (helper->getPosition() != point)
        setSubtask(new cGMTaskMove(helper, 2, point, 0.0f));
}

cGMTaskHelperGoaway::~cGMTaskHelperGoaway()
{
    m_actor->setAlpha(1.0f);
}

void cGMTaskHelperGoaway::nextStep()
{
    switch (m_step) {
    case 1:
        setSubtask(new cGMTaskWait(m_actor, 0, FOREVER));
        m_step = 2;
        break;
    case 2:
        setSubtask(new cGMTaskWait(m_actor, 0, FOREVER));
        m_step = 3;
        break;
    case 3:
        succeed();
        break;
    default:
        break;
    }
}

void cGMTaskHelperGoaway::update(float dt)
{
    // Runs before the fading, so a step entered in this frame already fades in it.
    if (!m_finished)
        iGMComplexTask::update(dt);
    if (m_step == 2) {
        // Fading out; a new level ends the hiding.
        m_actor->setAlpha(std::clamp(m_actor->getAlpha() - m_alpha_speed * dt, 0.0f, 1.0f));
        if (cUserData::currentLevel() != m_level && m_subtask != nullptr)
            dropSubtask();
    } else if (m_step == 3) {
        const float alpha = m_actor->getAlpha() + m_alpha_speed * dt;
        m_actor->setAlpha(std::clamp(alpha, 0.0f, 1.0f));
        // Tests the unclamped sum: 0.95 plus 0.1 gives 1.05, so the helper is set to 1.0 and the
        // wait ends in the same frame.
        if (alpha >= 1.0f && m_subtask != nullptr)
            dropSubtask();
    }
}
