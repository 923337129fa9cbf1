#include "hud/ZoomButton.h"

#include "resources/UIni.h"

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
    auto read = [&](WString& value, const char16_t* key) {
        const WString text = ini->get(section, key);
        if (!text.empty())
            value = text;
    };
    read(m_zoom_in, u"zoom_in");
    read(m_zoom_in_hover, u"zoom_in_a");
    read(m_zoom_out_texture, u"zoom_out");
    read(m_zoom_out_hover, u"zoom_out_a");
    showZoomOut(false);
}

void cZoomButton::showZoomOut(bool zoomOut)
{
    m_zoom_out = zoomOut;
    const WString& normal = zoomOut ? m_zoom_out_texture : m_zoom_in;
    const WString& hover = zoomOut ? m_zoom_out_hover : m_zoom_in_hover;
    if (normal.empty())
        return;
    setTextureNormal(normal);
    setTexturePressed(normal);
    setTextureDisabled(normal);
    setTextureHover(hover.empty() ? normal : hover);
}
