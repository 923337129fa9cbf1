#pragma once

#include "core/Singleton.h"
#include "shell/AlignedPanel.h"

// The full-screen fade: a panel over everything whose transparency is the
// screen's brightness, 255 (no fade, the panel fully transparent) to 0 (the
// panel fully opaque). Phase loops darken and lighten the screen with the two
// static functions; the loading screen sets full brightness when it begins.
// Its look comes from "Config/Common/fade.ini", section "COMMON".
class Fade : public cAlignedPanel, public cSingleton<Fade>
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Common/fade.ini";

    explicit Fade(cComponent* parent);
    ~Fade() override;

    void process() override;

    // 255 - alpha x 255 of the fade panel; 255 when there is none.
    static float getBrightness();
    // The panel's alpha becomes (255 - value) / 255, clamped to 0..1.
    static void setBrightness(float value);
};
