/*
 * Runs a task as a chain of owned subtasks: update advances the current one, and nextStep,
 * supplied by the concrete task, starts the following one. The helpers wrap moves and waits as
 * subtasks and pass them to setSubtask, while face and playSound act at once.
 */
#include "workers/ComplexTask.h"

#include "shell/SoundPlayer.h"
#include "world/Actor.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "workers/TaskMove.h"
#include "workers/TaskWait.h"

iGMComplexTask::~iGMComplexTask()
{
    delete m_subtask;
}

void iGMComplexTask::update(float dt)
{
    if (m_finished)
        return;
    if (m_subtask == nullptr) {
        nextStep();
        return;
    }
    // A subtask that finishes in this call is noticed only on the next update.
    if (!m_subtask->isFinished()) {
        m_subtask->update(dt);
        return;
    }
    if (m_subtask->getResult() == RESULT_DONE) {
        // Dropped first, so that a step starting nothing leaves m_subtask null and is called again
        // next frame.
        dropSubtask();
        nextStep();
        return;
    }
    // The subtask ended without success: so does this task, with its own
    // result; the subtask stays until the task is deleted.
    m_finished = true;
}

int32_t iGMComplexTask::getPhase() const
{
    return m_subtask != nullptr ? m_subtask->getPhase() : 0;
}

void iGMComplexTask::setSubtask(iGMTask* task)
{
    // The new task is in place before the old one is deleted, so m_subtask never points at a dead
    // task. Passing the current subtask again is not allowed.
    iGMTask* old = m_subtask;
    m_subtask = task;
    delete old;
}

Vector2 iGMComplexTask::actorPosition() const
{
    return m_actor->getPosition();
}

void iGMComplexTask::approach(const Vector2& target, int32_t phase)
{
    // Preset to the target, which remains the goal when there is no path finder.
    Vector2 point = target;
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain != nullptr && terrain->getPathFinder() != nullptr)
        terrain->getPathFinder()->getApproachPoint(point, actorPosition(), target);
    setSubtask(new cGMTaskMove(m_actor, phase, point, 0.0f));
}

void iGMComplexTask::approach(iGMTerrainObject* object, int32_t phase)
{
    approach(object->getControlPos(), phase);
}

void iGMComplexTask::walkTo(const Vector2& target, int32_t phase, float radius)
{
    setSubtask(new cGMTaskMove(m_actor, phase, target, radius));
}

void iGMComplexTask::face(const Vector2& point)
{
    m_actor->setDirection(point - actorPosition());
}

void iGMComplexTask::work(float duration, int32_t phase)
{
    setSubtask(new cGMTaskWait(m_actor, phase, duration));
}

void iGMComplexTask::playSound(const WString& name)
{
    if (name.empty())
        return;
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(name, actorPosition());
}

bool iGMComplexTask::getAnimalPoint(iGMTerrainObject* object, Vector2& point, Vector2& sight)
{
    point = Vector2(0.0f, 0.0f);
    return object->getNextAnimalPoint(point, sight);
}
