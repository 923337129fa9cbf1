#pragma once

#include "world/Task.h"

#include <cstdint>

// Waits a work duration: the duration divided by the actor's work speed for
// the phase, taken once at construction. A work speed of 0 makes a wait that
// only ends from outside.
class cGMTaskWait : public iGMTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_WAIT;

    cGMTaskWait(iGMActor* actor, int32_t phase, float duration);

    int32_t getType() const override { return TYPE; }
    void update(float dt) override;
    int32_t getPhase() const override { return m_phase; }

    float getRemaining() const { return m_remaining; }

private:
    int32_t m_phase;
    float m_remaining;
};
