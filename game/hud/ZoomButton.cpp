/*
 * Keeps two sets of texture names for one button and hands one set at a time to the base button.
 * Loading reads both sets and finishes by applying the zoom-in look through showZoomOut.
 */
#include "hud/ZoomButton.h"

#include "core/UIni.h"
#include "hud/ConfigFamilies.h"

cZoomButton::cZoomButton(cComponent* parent) : UI::cButton(parent)
{
}

cZoomButton::~cZoomButton()
{
    hide();
    disable();
    deactivate();
}

void cZoomButton::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cButton::loadUIni(ini, section);
    HudConfig::readText(m_zoom_in, ini, section, u"zoom_in");
    HudConfig::readText(m_zoom_in_hover, ini, section, u"zoom_in_a");
    HudConfig::readText(m_zoom_out_texture, ini, section, u"zoom_out");
    HudConfig::readText(m_zoom_out_hover, ini, section, u"zoom_out_a");
    HudConfig::readText(m_zoom_in_disabled, ini, section, u"zoom_in_disabled");
    HudConfig::readText(m_zoom_out_disabled, ini, section, u"zoom_out_disabled");
    showZoomOut(false);
}

void cZoomButton::showZoomOut(bool zoomOut)
{
    // The flag is set before the texture check, so isZoomOut reports the requested look even when
    // that look has no normal texture and the old textures stay on.
    m_zoom_out = zoomOut;
    const WString& normal = zoomOut ? m_zoom_out_texture : m_zoom_in;
    const WString& hover = zoomOut ? m_zoom_out_hover : m_zoom_in_hover;
    const WString& locked = zoomOut ? m_zoom_out_disabled : m_zoom_in_disabled;
    if (normal.empty())
        return;
    setTextureNormal(normal);
    setTexturePressed(normal);
    setTextureDisabled(locked.empty() ? normal : locked);
    setTextureHover(hover.empty() ? normal : hover);
}
