#pragma once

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

protected:
    iGMWorker* worker() const;
    // The target's action animation (the object's answer to being worked).
    static void actionAnim(iGMTerrainObject* target);

    int32_t m_step = 0;
    cGMCharacterHands* m_hands;
};
