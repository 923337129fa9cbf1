/*
 * Advances two controls by the menu tick, each on a clock of its own that can also be set from
 * outside. The panel takes its placement and alpha from the curves it has at that time, then
 * checks the times at which it is shown and hidden. The text steps through its states, at most one
 * change a tick, uses its current alpha as the progress of a fade and hands that alpha on to its
 * icon.
 */
#include "frontend/EffectControlsStandIn.h"

#include "core/Color.h"
#include "core/Convert.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "resources/UIni.h"
#include "ui/Picture.h"

#include <algorithm>

// ----------------------------------------------------------------- cPanelFX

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
    if (ini == nullptr)
        return;
    UI::cPanel::loadUIni(ini, section);
    m_section = section;
    Utils::fromWString(m_time_in, ini->get(section, u"time_in"));
    Utils::fromWString(m_time_out, ini->get(section, u"time_out"));
    // The curve file is named once in "COMMON" for the panels of the ini, the folder in each
    // panel's section; without both no curves are looked up.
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
    // The end is tested first, since past it both times have been reached: with 2 and 5 the panel
    // is shown at 3 and hidden from 5 on.
    if (m_time_out <= m_time)
        hide();
    else if (m_time_in <= m_time)
        show();
}

// Curve values replace the current ones and are not added to a resting state; whatever has no
// curve keeps its value. A common scale curve wins over the per-axis ones. Scale is in percent, so
// 150 gives 1.5, and alpha runs to 255, so 51 gives 0.2.
void cPanelFX::applyCurves(float t)
{
    Vector2 position = getPosition();
    if (m_channels.pos_x != nullptr)
        position.x = m_channels.pos_x->getValue(t) + m_offset.x;
    if (m_channels.pos_y != nullptr)
        position.y = m_channels.pos_y->getValue(t) + m_offset.y;
    setPosition(position);
    if (m_channels.scale != nullptr) {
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
    // Moves by the change only, so repeated calls do not add up: offsets of 10 and then 15 move
    // the panel by 10 and then 5. Axes with a curve get the stored offset again in applyCurves.
    setPosition(getPosition() + (offset - m_offset));
    m_offset = offset;
}

// ------------------------------------------------------------------ cTextFX

cTextFX::cTextFX(cComponent* parent) : UI::cText(parent)
{
    // Created before loadStyle, which loads into it.
    m_icon = new UI::cPicture(this);
    if (iResourceManager* resources = iResourceManager::getInstance())
        loadStyle(resources->getUIni(STYLE_FILE), u"TEXT");
    pinChild(m_icon, true);
    hide();
    disable();
    deactivate();
}

cTextFX::~cTextFX() = default;

void cTextFX::loadStyle(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cText::loadUIni(ini, section);
    const WString iconTag = ini->get(section, u"icon_tag");
    const WString iconIni = ini->get(section, u"icon_ini");
    if (!iconTag.empty() && !iconIni.empty())
        m_icon->loadUIni(iResourceManager::getInstance()->getUIni(iconIni), iconTag);
    const WString icon = ini->get(section, u"icon");
    // Comes after the icon's own section, so a texture named here replaces the one from there.
    if (!icon.empty())
        m_icon->setTextureName(icon, 0);
    float showing = 0.0f;
    float hiding = 0.0f;
    Utils::fromWString(showing, ini->get(section, u"showing_time"));
    Utils::fromWString(hiding, ini->get(section, u"hiding_time"));
    Utils::fromWString(m_start_time, ini->get(section, u"start_time"));
    Utils::fromWString(m_end_time, ini->get(section, u"end_time"));
    if (hiding != 0.0f) {
        // The fade is moved ahead so that it ends at the start time: a start of 3 with a showing
        // time of 1 begins at 2. A rate of 0 makes process switch the alpha in one tick.
        m_start_time = std::max(m_start_time - showing, 0.0f);
        m_fade_in_rate = showing > 0.0f ? 1.0f / showing : 0.0f;
        m_fade_out_rate = hiding > 0.0f ? 1.0f / hiding : 0.0f;
    }
}

void cTextFX::loadUIni(iUIni* ini, const WString& section)
{
    loadStyle(ini, section);
    setAlpha(0.0f);
    show();
    enable();
    activate();
}

void cTextFX::process()
{
    const float dt = getTickTimeMenu();
    m_timer += dt;
    switch (m_state) {
    case WAITING:
        if (m_start_time <= m_timer)
            m_state = FADING_IN;
        break;
    case FADING_IN: {
        float alpha = m_fade_in_rate > 0.0f ? getAlpha() + m_fade_in_rate * dt : 1.0f;
        if (alpha >= 1.0f) {
            alpha = 1.0f;
            m_state = SHOWN;
        }
        setAlpha(alpha);
        break;
    }
    case SHOWN:
        // Tested only once the text is fully shown, so an end time that falls within the fade-in
        // waits for it to finish.
        if (m_end_time <= m_timer)
            m_state = FADING_OUT;
        break;
    case FADING_OUT: {
        float alpha = m_fade_out_rate > 0.0f ? getAlpha() - m_fade_out_rate * dt : 0.0f;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            m_state = FINISHED;
            hide();
            disable();
            deactivate();
        }
        setAlpha(alpha);
        break;
    }
    default:
        break;
    }
    UI::cText::process();
    // Done after the state step, so the icon gets this tick's alpha and fades along with the text.
    m_icon->setParentColor(Color(1.0f, 1.0f, 1.0f, getAlpha()));
}
