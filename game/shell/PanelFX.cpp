/*
 * Keeps a private clock that advances by the menu tick, then derives both the panel's transform
 * and its visibility from that one time. Loading supplies the times and looks up the curves; a
 * channel without a curve leaves its property alone, so the panel's own settings stand there.
 */
#include "shell/PanelFX.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/BezierFunction.h"

#include <algorithm>

cPanelFX::cPanelFX(cComponent* parent) : UI::cPanel(parent)
{
    show();
    enable();
    activate();
}

cPanelFX::~cPanelFX()
{
    hide();
    disable();
    deactivate();
}

void cPanelFX::loadUIni(iUIni* ini, const WString& section)
{
    UI::cPanel::loadUIni(ini, section);
    Utils::fromWString(m_time_in, ini->get(section, u"time_in"));
    Utils::fromWString(m_time_out, ini->get(section, u"time_out"));
    const WString curveFile = ini->get(u"COMMON", u"curve_file");
    const WString folder = ini->get(section, u"curve_folder");
    if (!curveFile.empty() && !folder.empty())
        m_channels.lookUp(curveFile, folder, false);
}

void cPanelFX::process()
{
    UI::cPanel::process();
    m_time += getTickTimeMenu();
    applyCurves(m_time);
    // The later limit is tested first: with time_in 2 and time_out 5 the panel is shown at 3 and
    // hidden from 5 on. Before time_in neither call is made and the visibility stays as it was.
    if (m_time_out <= m_time)
        hide();
    else if (m_time_in <= m_time)
        show();
}

void cPanelFX::applyCurves(float t)
{
    Vector2 position = getPosition();
    if (m_channels.pos_x != nullptr)
        position.x = m_channels.pos_x->getValue(t) + m_offset.x;
    if (m_channels.pos_y != nullptr)
        position.y = m_channels.pos_y->getValue(t) + m_offset.y;
    setPosition(position);

    if (m_channels.scale != nullptr) {
        // A common scale curve takes precedence over the two axis curves. A value of 150 gives the
        // factor 1.5.
        setScale(m_channels.scale->getValue(t) / 100.0f);
    } else if (m_channels.scale_x != nullptr || m_channels.scale_y != nullptr) {
        Vector2 scale = getScale();
        if (m_channels.scale_x != nullptr)
            scale.x = m_channels.scale_x->getValue(t) / 100.0f;
        if (m_channels.scale_y != nullptr)
            scale.y = m_channels.scale_y->getValue(t) / 100.0f;
        setScale(scale);
    }
    if (m_channels.angle != nullptr)
        setAngle(m_channels.angle->getValue(t));
    if (m_channels.alpha != nullptr)
        setAlpha(std::clamp(m_channels.alpha->getValue(t) / 255.0f, 0.0f, 1.0f));
}

void cPanelFX::setOffset(const Vector2& offset)
{
    // Only the difference is added: going from offset 10 to 25 moves the panel by 15. An axis
    // without a curve depends on this, as applyCurves() adds the offset only to curve values.
    setPosition(getPosition() + (offset - m_offset));
    m_offset = offset;
}
