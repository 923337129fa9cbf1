#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/CurveController.h"
#include "ui/Button.h"

class cPopupHint;

// A menu button that flies in along a curve animation when its screen comes
// on top and flies out when another window covers it, with a sound a set
// time into each flight. Without a curve or a folder it pops in and out at
// once, silently. It takes input only while it rests.
//
// Keys (after the button's own): "curve" (the curve set), "appear_folder",
// "disappear_folder", "sound_appear", "sound_disappear",
// "time_sound_appear", "time_sound_disappear" (seconds into the flight; 0
// when missing) and the resting state "position", "scale", "angle",
// "alpha" the fly-in starts from.
class cCurveButton : public UI::cButton
{
public:
    explicit cCurveButton(cComponent* parent);
    ~cCurveButton() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    void flyIn();
    void flyOut();

    bool isIdle() const { return m_idle; }
    bool isAppearing() const { return m_appearing; }
    cCurveController* getController() const { return m_controller; }
    const WString& getCurve() const { return m_curve; }

private:
    static void onFlyInDone(UI::cControl* control, cCurveController* controller);
    static void onFlyOutDone(UI::cControl* control, cCurveController* controller);

    bool m_idle = true;
    WString m_curve;
    WString m_appear_folder;
    WString m_disappear_folder;
    cCurveController* m_controller = nullptr;
    cCurveController::sControlState m_base;
    bool m_appearing = false;
    bool m_sound_done = true;
    WString m_sound_appear;
    WString m_sound_disappear;
    float m_time_sound_appear = 0.0f;
    float m_time_sound_disappear = 0.0f;
    float m_sound_countdown = 0.0f;
};

// The main screen's free-play button: until the player has unlocked free
// play (profile key "freeplay_unlocked") it shows its disabled look in every
// state, makes no sounds and shows a hint ("FREEPLAY_HINT") when hovered;
// its screen then gives it no click either. Unlocked, it is a curve button
// like the others.
class cFreeplayButton : public cCurveButton
{
public:
    static constexpr const char16_t* UNLOCK_KEY = u"freeplay_unlocked";

    explicit cFreeplayButton(cComponent* parent);
    ~cFreeplayButton() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // The look of the current player's state (locked or unlocked).
    void applyLocking();

    static bool isUnlocked();
    cPopupHint* getHint() const { return m_hint; }

private:
    WString m_texture_normal;
    WString m_texture_hover;
    WString m_texture_pressed;
    WString m_texture_disabled;
    WString m_sound_active;
    WString m_sound_pressed;
    Vector2 m_text_offsets[STATE_COUNT];
    cPopupHint* m_hint = nullptr;
    // The look applied last: 1 unlocked, 0 locked, -1 none yet.
    int m_applied = -1;
    // Depth of loaders running (an included section nests them).
    int m_loading = 0;
};
