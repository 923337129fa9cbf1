#pragma once

#include "core/Vector2.h"
#include "workers/ComplexTask.h"

#include <cstdint>

// Walks (phase 2) to a point, then waits the duration standing (phase 0).
// A failed walk ends it with result 0.
class cGMTaskMoveWait : public iGMComplexTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_MOVE_WAIT;

    cGMTaskMoveWait(iGMActor* actor, const Vector2& destination, float waitDuration);

    int32_t getType() const override { return TYPE; }

protected:
    void nextStep() override;

private:
    bool m_waited = false;
    int32_t m_wait_phase = 0;
    float m_wait_duration;
};
