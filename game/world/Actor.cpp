#include "world/Actor.h"

#include "world/Task.h"
#include "shell/Switch.h"

iGMActor::iGMActor(cComponent* parent) : iGMTerrainObject(parent)
{
}

iGMActor::~iGMActor()
{
    Shell::switchOff(this);
    iGMTask* task = m_task;
    m_task = nullptr;
    delete task;
}

void iGMActor::onObjectRemoved(iGMTerrainObject* object)
{
    if (m_task != nullptr)
        m_task->onObjectRemoved(object);
}

void iGMActor::onObjectPlaced(iGMTerrainObject* object)
{
    if (m_task != nullptr)
        m_task->onObjectPlaced(object);
}

void iGMActor::updateTask()
{
    if (m_task != nullptr) {
        iGMTask* task = m_task;
        task->update(getTickTimeGame());
        // The task may have been ended from inside its own update.
        if (m_task == task && task->isFinished())
            finishTask();
    }
    if (m_task == nullptr)
        m_task = createTask();
}

void iGMActor::finishTask()
{
    if (m_task == nullptr)
        return;
    const int32_t type = m_task->getType();
    const int32_t result = m_task->getResult();
    // Taken off the actor first: a task's destructor that reaches back into
    // the actor finds no task to end twice.
    iGMTask* task = m_task;
    m_task = nullptr;
    delete task;
    onTaskFinished(type, result);
}

void iGMActor::dropTask()
{
    iGMTask* task = m_task;
    m_task = nullptr;
    delete task;
}
