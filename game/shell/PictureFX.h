#pragma once

#include "core/WString.h"
#include "shell/CurveController.h"
#include "ui/TmpPanel.h"

class iBezierFunction;

// A panel with one picture that flies along the channel curves of
// "curve_folder" in the curve set "curve" (section "COMMON") relative to its
// loaded position, scale, angle and alpha, again and again when "looped" is
// 1, and animates its picture's sprite sheet on the menu clock in one of
// three ways:
//   continuously      a sheet of several frames or a frame sequence rolls on;
//   in bursts         "anim_delay" seconds of stillness, then one cycle, for
//                     "anim_loops" + 1 cycles (-1: never);
//   along a curve     "anim_curve" (in the same curve set) gives the animation
//                     position over time.
// The tutorial's arrows and circles carry one each.
class cPictureFX : public UI::cTmpPanel
{
public:
    enum eMode
    {
        MODE_NONE = 0,
        MODE_CONTINUOUS = 1,
        MODE_DELAYED = 2,
        MODE_CURVE = 3,
    };

    // Hidden, disabled and inactive until loaded.
    explicit cPictureFX(cComponent* parent);
    ~cPictureFX() override;

    // Reads the section and starts: shown, enabled and active.
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    int getMode() const { return m_mode; }
    int getLoopsPlayed() const { return m_loops_played; }
    bool isRolling() const { return m_rolling; }
    float getAnimTimer() const { return m_timer; }
    cCurveController* getController() const { return m_controller; }

private:
    void startFlight();
    static void onFlightEnd(UI::cControl* control, cCurveController* controller);

    cCurveController* m_controller = nullptr;
    float m_anim_delay = -1.0f;
    float m_timer = -1.0f;
    int m_anim_loops = -1;
    int m_loops_played = 0;
    int m_mode = MODE_NONE;
    bool m_rolling = false;
    bool m_looped = false;
    WString m_curve;
    WString m_curve_folder;
    WString m_anim_curve_name;
    cCurveController::sControlState m_base;
    iBezierFunction* m_anim_curve = nullptr;
};
