#pragma once

#include "shell/CurveController.h"
#include "ui/CloudButton.h"

// The description cloud over a shop product: it opens and closes through
// curve animations on menu time (so they play while the shop holds the
// game paused); a request while an animation runs is ignored, the next frame
// asks again. "Config/Game/Shop/sh_shop_hint.ini": COMMON (the cloud's keys,
// "curve", "appear_folder", "disappear_folder") and START (the state the
// opening starts from).
class cSHShopHint : public UI::cCloudButton
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Shop/sh_shop_hint.ini";

    explicit cSHShopHint(cComponent* parent);
    ~cSHShopHint() override;

    void loadUIni(iUIni* ini, const WString& section) override;

    void showHint();
    void hideHint();
    bool isReady() const { return m_ready; }

private:
    static void onShowFinished(UI::cControl* control, cCurveController* controller);
    static void onHideFinished(UI::cControl* control, cCurveController* controller);

    bool m_ready = true;
    cCurveController::sControlState m_start;
    WString m_curve;
    WString m_appear_folder;
    WString m_disappear_folder;
};
