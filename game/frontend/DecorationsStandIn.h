#pragma once

// STAND-IN for the rest of the interface kit of the level dialogs (the palm
// and the popup hint), until the in-level interface builds them (its popup
// hint replaces this file). The front end's
// screens use them as the dialogs do.

#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "hud/GIPicture.h"
#include "shell/CurveController.h"
#include "shell/GamePanel.h"
#include "ui/Panel.h"
#include "ui/TmpPanel.h"

#include <vector>

class iBezierFunction;

namespace UI
{
class iButton;
}

// A decorative picture made of parts: "Config/Game/Interface/palm.ini"
// section "COMMON" first, then the owner's section, then one part per
// section "PALM_1", "PALM_2", ... of palm.ini.
class cGIPalm : public cGIPicture
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/palm.ini";

    explicit cGIPalm(cComponent* parent);
    ~cGIPalm() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void setProgress(float t) override;

    const std::vector<cGIPicture*>& getParts() const { return m_parts; }

private:
    std::vector<cGIPicture*> m_parts;
};

// A cloud with a text that appears once the mouse has rested on an area for
// a delay and goes when it leaves. "Config/Game/Interface/popup_hint.ini":
// "COMMON" (the hint's panel keys, "hint_delay" (0.5 s), "curve",
// "appear_folder", "disappear_folder") and "CLOUD" (the cloud button and
// its resting state). The owner's section: the cloud's keys again,
// "hint_offset" (the cloud's resting position), "position" (the hint's),
// "size" (the hover rectangle around the hint) or "hit" (a polygon of three
// points or more), "text" (the cloud's string key). No text, no cloud.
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
    static void cloudShown(UI::cControl* control, cCurveController* controller);
    static void cloudHidden(UI::cControl* control, cCurveController* controller);

    UI::iButton* m_cloud = nullptr;
    cCurveController::sControlState m_cloud_base;
    WString m_curve;
    WString m_appear_folder;
    WString m_disappear_folder;
    float m_hint_delay = 0.5f;
    float m_remaining = 0.5f;
    Poly m_hit;
    Vector2 m_hit_size{0.0f, 0.0f};
    bool m_ready = true;
};
