#pragma once

#include "core/Poly.h"
#include "core/Rect.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "hud/CloudTail.h"
#include "shell/CurveController.h"
#include "ui/Panel.h"

namespace UI
{
class iButton;
}

// A cloud with a text that appears once the mouse has rested on an area for
// a delay and goes when it leaves. "Config/Game/Interface/popup_hint.ini":
// "COMMON" (the hint's panel keys, "hint_delay" (0.5 s), "curve",
// "appear_folder", "disappear_folder") and "CLOUD" (the cloud button, its
// resting state and "tail", its tail's tip from the picture's centre). The
// owner's section: the cloud's keys again, "position" (the hint's), "size"
// (the hover rectangle around the hint) or "hit" (a polygon of three points
// or more), "text" (the cloud's string key). No text, no cloud.
//
// The cloud points its tail at the hover area, placed afresh each time it
// opens: above the area, mirrored or else upside down under it where it
// would not be whole on the screen.
class cPopupHint : public UI::cPanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/popup_hint.ini";

    explicit cPopupHint(cComponent* parent);
    ~cPopupHint() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    bool isMouseOver();
    bool isCloudShown() const;
    bool isReady() const { return m_ready; }
    UI::iButton* getCloud() const { return m_cloud; }
    // The hover area around the hint's position (the bounds of "hit").
    Rect getHoverRect() const;
    float getHintDelay() const { return m_hint_delay; }

protected:
    void onShow() override;
    void onEnable() override;
    void onDisable() override;
    void onActivate() override;
    void onDeactivate() override;

private:
    void updateHint();
    void showCloud();
    void hideCloud();
    void aimCloud();
    static void cloudShown(UI::cControl* control, cCurveController* controller);
    static void cloudHidden(UI::cControl* control, cCurveController* controller);

    UI::iButton* m_cloud = nullptr;
    cCurveController::sControlState m_cloud_base;
    WString m_curve;
    WString m_appear_folder;
    WString m_disappear_folder;
    float m_hint_delay = 0.5f;
    float m_remaining = 0.5f;
    cCloudTail m_tail;
    Poly m_hit;
    Vector2 m_hit_size{0.0f, 0.0f};
    bool m_ready = true;
};
