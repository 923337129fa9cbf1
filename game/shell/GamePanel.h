#pragma once

#include "core/Poly.h"
#include "core/WString.h"
#include "shell/AlignedPanel.h"
#include "shell/CurveController.h"
#include "shell/Loop.h"

#include <array>

// The base of the game's panels, dialogs and windows: an aligned panel that
// appears and disappears through curve animations with optional sounds,
// takes input only once it has fully appeared, reports through iLoop that
// it has finished disappearing, and can test whether a point is inside its
// outline.
//
// Keys (after those of cAlignedPanel): "position", "scale", "angle" and
// "alpha" (the resting state the appear animation starts from), "curve" (the
// curve set), "appear_folder" and "disappear_folder" (the folders of its two
// animations; without one the panel switches at once), "appear_sound" and
// "disappear_sound" (played through the UI sound hook), "bounds" (the
// outline, "x,y; x,y; ..." in the panel's own coordinates). Text keys replace
// the stored value only when not empty.
//
// Life: hidden and idle; appear(): visible, active, disabled while the curve
// runs, then enabled and onAppeared(); disappear(): disabled while the curve
// runs, then hidden, onDisappeared() and finished. Both are ignored while an
// animation runs; finishTransition() ends one at once.
class cGamePanel : public cAlignedPanel, public iLoop
{
public:
    explicit cGamePanel(cComponent* parent);
    ~cGamePanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void realign() override;

    virtual void appear(bool withSound);
    virtual void disappear(bool withSound);
    // Visible and the screen point inside the outline.
    virtual bool isPointInside(const Vector2& point);
    // The screen rectangle (x1, y1, x2, y2) around the outline where the
    // panel stands now; empty (all 0) while hidden or without an outline.
    std::array<float, 4> getScreenBounds();
    virtual void finishTransition();

    // iLoop: no animation runs.
    bool isReady() const override { return m_idle; }

    bool isIdle() const { return m_idle; }
    // Its disappear() has begun and it is not hidden yet: still visible,
    // but no longer holding anything open.
    bool isLeaving() const { return m_leaving; }
    const WString& getCurve() const { return m_curve; }
    const WString& getAppearFolder() const { return m_appear_folder; }
    const WString& getDisappearFolder() const { return m_disappear_folder; }
    const WString& getAppearSound() const { return m_appear_sound; }
    const WString& getDisappearSound() const { return m_disappear_sound; }
    const Poly& getBounds() const { return m_bounds; }
    const cCurveController::sControlState& getBaseState() const { return m_base_state; }
    cCurveController* getTransition() const { return m_transition; }
    void setSnapToEnd(bool snap) { m_snap_to_end = snap; }

protected:
    virtual void onAppeared() {}
    virtual void onDisappeared() {}

private:
    static void appearFinished(UI::cControl* control, cCurveController* controller);
    static void disappearFinished(UI::cControl* control, cCurveController* controller);
    void appearedStep();
    void hiddenStep();
    static void playSound(const WString& name);

    WString m_curve;
    WString m_appear_folder;
    WString m_disappear_folder;
    WString m_appear_sound;
    WString m_disappear_sound;
    bool m_idle = true;
    bool m_leaving = false;
    bool m_snap_to_end = false;
    Poly m_bounds;
    cCurveController::sControlState m_base_state;
    cCurveController* m_transition = nullptr;
};
