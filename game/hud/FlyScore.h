#pragma once

#include "core/Color.h"
#include "core/WString.h"
#include "hud/LiveSet.h"
#include "shell/CurveController.h"
#include "world/TerrainEffect.h"

namespace UI
{
class cText;
}

// The money text that rises from a sold object along the curves of
// "Config/Game/Effects/fx_fly_score.ini" ("COMMON": "height"; "TEXT": the
// text's keys; "EFFECT": "curve", "folder"), on menu time, and goes at
// their end.
class cGMFlyScore : public iGMTerrainEffect, public tLiveSet<cGMFlyScore>
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Effects/fx_fly_score.ini";

    cGMFlyScore(const WString& text, const Vector2& position, const Color& color);
    ~cGMFlyScore() override;

    void loadUIni(iUIni* ini, const WString& section) override;

    UI::cText* getText() const { return m_text; }

private:
    static void onFinished(UI::cControl* control, cCurveController* controller);

    UI::cText* m_text = nullptr;
    cCurveController* m_controller = nullptr;
};
