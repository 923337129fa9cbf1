#pragma once

// One job of one actor (a worker, an animal, a working animal, the dog, a
// thief): walk somewhere, wait, dig, carry, lay an egg... An actor runs at
// most one task at a time, owns it, advances it every frame with
// iGMTask::update and, once the task reports itself finished, reads its type
// and result, deletes it and hears about it in iGMActor::onTaskFinished.
//
// Results: 0 nothing done (no path, no target, ended from outside before a
// result was set), 1 failed (the job was refused), 2 succeeded; readers only
// tell 2 from the rest. The phase of the running task chooses the actor's
// animation and speed (0 standing, 1 animals walking, 2 workers walking,
// 3 sleeping or waiting with a want, 4 working, 5 resting, 6 repairing,
// 7 watering, 8 taking a bag).

#include "shell/TypeNames.h"

#include <cstdint>

class iGMActor;
class iGMTerrainObject;

class iGMTask
{
public:
    enum eResult : int32_t
    {
        RESULT_NOTHING = 0,
        RESULT_FAILED = 1,
        RESULT_DONE = 2,
    };

    explicit iGMTask(iGMActor* actor) : m_actor(actor) {}
    iGMTask(const iGMTask&) = delete;
    iGMTask& operator=(const iGMTask&) = delete;
    virtual ~iGMTask() = default;

    // The task type id (eTaskType).
    virtual int32_t getType() const = 0;
    // Advances the task by dt seconds of game time.
    virtual void update(float dt) = 0;
    // The actor's phase while this task runs.
    virtual int32_t getPhase() const = 0;
    // An object left the field / was put down (also after being moved).
    virtual void onObjectRemoved(iGMTerrainObject* object) { (void)object; }
    virtual void onObjectPlaced(iGMTerrainObject* object) { (void)object; }

    // Set once, when the task has ended; never cleared again.
    bool isFinished() const { return m_finished; }
    int32_t getResult() const { return m_result; }
    iGMActor* getActor() const { return m_actor; }

protected:
    // Ends the task with a result.
    void finish(int32_t result)
    {
        m_result = result;
        m_finished = true;
    }

    bool m_finished = false;
    int32_t m_result = RESULT_NOTHING;
    iGMActor* m_actor;
};
