#pragma once

#include "progression/Thief.h"

class cCurveControllerSimple;

// A human thief (fast, medium or fat): it walks in along its spawn point's
// curve, played on itself, and leaves along the same curve played
// backwards; then it goes back to the manager's pool.
class cGMThief : public iThief
{
public:
    // type: 0 fast, 1 medium, 2 fat.
    cGMThief(UI::cPanel* parent, int32_t type);
    ~cGMThief() override;

    void process() override;
    iGMTask* createTask() override;
    bool isMonkey() const override { return false; }

    bool isDisappearing() const { return m_disappearing; }
    cCurveControllerSimple* getCurveController() const { return m_controller; }

protected:
    // Running while the curve carries it in or out.
    int32_t getAnimationPhase() const override;

private:
    bool isCurveRunning() const;

    bool m_disappearing = false;
    Vector2 m_last_position{0.0f, 0.0f};
    cCurveControllerSimple* m_controller = nullptr;
};
