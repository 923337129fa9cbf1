#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "workers/ComplexTask.h"

#include <cstdint>

class cGMCharacterHands;
class iGMTerrainObject;
class iGMWorker;

// The common part of the farmer's and the helpers' jobs: a complex task with
// a step counter and the worker's hands. Each job walks the worker to its
// target (phase 2), turns it toward the target, lets a timed work wait run
// while a sound plays, then changes the target and the hands. Steps move on
// one by one; a step without a case leaves the task idle.
class iGMWorkerTask : public iGMComplexTask
{
public:
    iGMWorkerTask(iGMWorker* worker, cGMCharacterHands* hands);

    int32_t getStep() const { return m_step; }
    // The step a job enters as its work takes effect on the target (the
    // load goes in, the harvest comes off), and stays in once done.
    static constexpr int32_t WORK_EFFECT_STEP = 3;

protected:
    iGMWorker* worker() const;
    // Turns to the point, starts the work wait in the phase with its sound,
    // and moves on to step 2 (the work's effect).
    void workAt(const Vector2& point, float duration, int32_t phase, const WString& sound);
    // The target's action animation (the object's answer to being worked).
    static void actionAnim(iGMTerrainObject* target);

    int32_t m_step = 0;
    cGMCharacterHands* m_hands;
};
