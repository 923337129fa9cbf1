/*
 * Gives worker jobs typed access to the base task's actor and a target animation call that
 * tolerates null.
 */
#include "workers/WorkerTask.h"

#include "workers/Worker.h"

iGMWorkerTask::iGMWorkerTask(iGMWorker* worker, cGMCharacterHands* hands) : iGMComplexTask(worker), m_hands(hands)
{
}

iGMWorker* iGMWorkerTask::worker() const
{
    // The unchecked cast relies on the constructor accepting only an iGMWorker.
    return static_cast<iGMWorker*>(m_actor);
}

void iGMWorkerTask::actionAnim(iGMTerrainObject* target)
{
    if (target != nullptr)
        target->playActionAnim();
}
