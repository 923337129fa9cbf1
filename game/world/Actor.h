#pragma once

#include "core/Vector2.h"
#include "world/TerrainObject.h"

#include <cstdint>

class iGMTask;

// A terrain object that moves and works: it runs one task (iGMTask) at a
// time, owns it, and faces a direction. Concrete actors call updateTask
// from their process; a finished task is deleted at once and reported
// through onTaskFinished, and a new one is asked for in the same frame.
//
// An actor's destructor deletes a task that is still running without
// reporting it. A concrete actor whose tasks reach back into it (its
// events, its hands) ends its task in its own destructor, while it is whole.
class iGMActor : public iGMTerrainObject
{
public:
    explicit iGMActor(cComponent* parent);
    ~iGMActor() override;

    // Forwarded to the running task.
    void onObjectRemoved(iGMTerrainObject* object) override;
    void onObjectPlaced(iGMTerrainObject* object) override;

    // Speed factors of a task phase (work) and walking speeds (move).
    virtual float getWorkSpeed(int32_t phase) = 0;
    virtual float getMoveSpeed(int32_t phase) = 0;
    virtual void setDirection(const Vector2& direction) { m_direction = direction; }
    virtual const Vector2& getDirection() const { return m_direction; }
    // A task reports that a work step completed.
    virtual void onWorkDone() {}
    // The next task, or null when the actor has nothing to do.
    virtual iGMTask* createTask() = 0;
    // A task ended with its type and result (2 succeeded).
    virtual void onTaskFinished(int32_t taskType, int32_t result)
    {
        (void)taskType;
        (void)result;
    }

    // Advances the task by the game frame time; ends it when it reports
    // itself finished; asks for a new one when there is none.
    void updateTask();
    // Ends the running task now (its result as it stands): deleted, then
    // reported. Nothing without a task.
    void finishTask();

    iGMTask* getTask() const { return m_task; }

protected:
    // Deletes the running task without reporting it (an actor that leaves
    // the field or is being destroyed: what the task holds goes back, the
    // actor's reactions do not run).
    void dropTask();

private:
    iGMTask* m_task = nullptr;
    Vector2 m_direction{0.0f, 0.0f};
};
