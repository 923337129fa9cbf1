#pragma once

#include "core/Vector2.h"
#include "workers/ComplexTask.h"

#include <cstdint>

// A helper leaves the field on its go-away level: it walks to its point,
// fades out and stays hidden while the level is that one, then fades back
// in and ends. Deleting the task makes the helper opaque again.
class cGMTaskHelperGoaway : public iGMComplexTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_HELPER_GOAWAY;
    // The wait that lasts until the task ends it.
    static constexpr float FOREVER = 1000000000.0f;

    cGMTaskHelperGoaway(iGMActor* helper, int32_t level, const Vector2& point, float alphaSpeed);
    ~cGMTaskHelperGoaway() override;

    int32_t getType() const override { return TYPE; }
    void update(float dt) override;

    int32_t getStep() const { return m_step; }

protected:
    void nextStep() override;

private:
    int32_t m_step = 1;
    Vector2 m_point;
    float m_alpha_speed;
    int32_t m_level;
};
