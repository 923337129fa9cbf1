#pragma once

#include "core/Singleton.h"
#include "core/WString.h"
#include "ui/Button.h"

// The status panel's zoom button: one instance, switched by the terrain
// between its zoom-in look and, at the last zoom step, its zoom-out look.
// Keys (after those of UI::cButton): "zoom_in", "zoom_in_a", "zoom_out",
// "zoom_out_a" (the normal and the hover texture of each look), and
// "zoom_in_disabled", "zoom_out_disabled": how each look shows while the
// button is locked (the lessons keep the view); without them the normal
// texture.
class cZoomButton : public UI::cButton, public cSingleton<cZoomButton>
{
public:
    explicit cZoomButton(cComponent* parent);
    ~cZoomButton() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // True: the zoom-out look (the last step is current); false: zoom in.
    void showZoomOut(bool zoomOut);
    bool isZoomOut() const { return m_zoom_out; }

private:
    WString m_zoom_in;
    WString m_zoom_in_hover;
    WString m_zoom_out_texture;
    WString m_zoom_out_hover;
    WString m_zoom_in_disabled;
    WString m_zoom_out_disabled;
    bool m_zoom_out = false;
};
