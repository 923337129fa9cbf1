/*
 * Maps a brightness of 0 to 255 onto the opacity of a single panel, which both static functions
 * reach through the singleton.
 */
#include "shell/Fade.h"

#include "resources/ResourceManager.h"
#include "shell/ConfigCheck.h"

#include <algorithm>

Fade::Fade(cComponent* parent) : cAlignedPanel(parent)
{
    loadUIni(Shell::requireConfig(CONFIG, {u"COMMON"}), u"COMMON");
    setBrightness(255.0f);
    show();
    enable();
    activate();
}

Fade::~Fade() = default;

void Fade::process()
{
    UI::cPanel::process();
}

float Fade::getBrightness()
{
    Fade* fade = getInstance();
    return fade != nullptr ? 255.0f - fade->getAlpha() * 255.0f : 255.0f;
}

void Fade::setBrightness(float value)
{
    Fade* fade = getInstance();
    if (fade == nullptr)
        return;
    // A brightness of 191.25 gives 0.25. NaN fails the comparison below and ends as 0, fully
    // transparent.
    float alpha = (255.0f - value) / 255.0f;
    alpha = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
    fade->setAlpha(alpha);
}
