/*
 * Draws the picture normally and, while highlighted, once more on top with a temporary alpha,
 * blend flag and setup callback. The normal pass comes first so that the brightening has the
 * picture beneath it.
 */
#include "shell/PictureHL.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "render/Graphics.h"
#include "render/RenderStates.h"

namespace
{
// The highlight pass keeps the brightening where the picture is solid: half
// transparent texels of the picture are not brightened.
void highlightSetup(iRenderDevice* device)
{
    RenderStates::setAlphaReference(device, 128);
}
} // namespace

cPictureHL::cPictureHL(cComponent* parent) : UI::cPicture(parent)
{
    setAutoFiltering(true);
}

cPictureHL::~cPictureHL()
{
    hide();
    disable();
    deactivate();
}

void cPictureHL::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cPicture::loadUIni(ini, section);
    Utils::fromWString(m_high_light_alpha, ini->get(section, u"high_light_alpha"));
}

void cPictureHL::draw()
{
    UI::cPicture::draw();
    if (!m_highlighted)
        return;

    // These settings live in the picture itself, so they are saved here and put back below;
    // otherwise the next normal pass would use the highlight's blend and alpha.
    const float alpha = getAlpha();
    const bool overlay = getRenderFlag(iGraphics::RF_OVERLAY);
    const RenderCallback setup = getRenderSetupCallback();

    // This replaces the picture's alpha and is not multiplied by it: a picture at 0.2 still gets a
    // highlight pass at 1.0 by default.
    setAlpha(m_high_light_alpha);
    setRenderFlag(iGraphics::RF_OVERLAY, true);
    setRenderSetupCallback(&highlightSetup);
    UI::cPicture::draw();

    setAlpha(alpha);
    setRenderFlag(iGraphics::RF_OVERLAY, overlay);
    setRenderSetupCallback(setup);
}

void cPictureHL::setHighLight(bool on)
{
    m_highlighted = on;
}
