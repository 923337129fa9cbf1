/*
 * Runs a text and its icon through a timed fade in and out. Loading turns the style's times into
 * alpha rates, and process advances one timer and makes at most one state's step per call,
 * changing the alpha as it goes. The icon has no timeline of its own and follows the text's alpha.
 */
#include "shell/TextFX.h"

#include "core/Color.h"
#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "ui/Picture.h"

#include <algorithm>
#include <cmath>

namespace
{
// One second over the duration; 0 (at once) for a duration of 0 or less.
float rateOver(float seconds)
{
    return seconds > 0.0f ? 1.0f / seconds : 0.0f;
}

// A rate of 0 or less, or not finite, fades at once.
bool isInstant(float rate)
{
    // Written as a negation so that a rate that is not a number also counts as instant.
    return !(rate > 0.0f) || !std::isfinite(rate);
}

// alpha moved by rate x dt towards the target (0 or 1).
float fadeTowards(float alpha, float rate, float dt, float target)
{
    if (isInstant(rate))
        return target;
    // The step may overshoot the target; process clamps the alpha and takes reaching the limit as
    // the end of the fade.
    return target > alpha ? alpha + rate * dt : alpha - rate * dt;
}
} // namespace

cTextFX::cTextFX(cComponent* parent) : UI::cText(parent)
{
    // The icon must exist before loadStyle runs, which writes to it.
    m_icon = new UI::cPicture(this);
    loadStyle(iResourceManager::getInstance()->getUIni(STYLE_FILE), u"TEXT");
    pinChild(m_icon, true);
    hide();
    disable();
    deactivate();
}

cTextFX::~cTextFX() = default;

void cTextFX::loadStyle(iUIni* ini, const WString& section)
{
    UI::cText::loadUIni(ini, section);
    const WString iconTag = ini->get(section, u"icon_tag");
    const WString iconIni = ini->get(section, u"icon_ini");
    if (!iconTag.empty() && !iconIni.empty())
        m_icon->loadUIni(iResourceManager::getInstance()->getUIni(iconIni), iconTag);
    // Applied after the icon's own section, so a plain texture name given here has the last word.
    const WString icon = ini->get(section, u"icon");
    if (!icon.empty())
        m_icon->setTextureName(icon, 0);

    float showing = 0.0f;
    float hiding = 0.0f;
    Utils::fromWString(showing, ini->get(section, u"showing_time"));
    Utils::fromWString(hiding, ini->get(section, u"hiding_time"));
    Utils::fromWString(m_start_time, ini->get(section, u"start_time"));
    Utils::fromWString(m_end_time, ini->get(section, u"end_time"));
    // With start_time 3, showing_time 0.5 and hiding_time 2 the fade-in begins at 2.5 and gains 2
    // alpha per second; the fade-out loses 0.5 per second. A hiding_time of 0 leaves the rates and
    // the start as they are.
    if (hiding != 0.0f) {
        // The fade-in ends at the configured start time.
        m_start_time = std::max(m_start_time - showing, 0.0f);
        m_fade_in_rate = rateOver(showing);
        m_fade_out_rate = rateOver(hiding);
    }
}

void cTextFX::loadUIni(iUIni* ini, const WString& section)
{
    loadStyle(ini, section);
    // The fade-in adds to the current alpha, so it has to begin at 0.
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
        if (m_start_time <= m_timer) {
            m_state = FADING_IN;
            // Without a fade-in the text is whole from this frame on.
            if (isInstant(m_fade_in_rate)) {
                setAlpha(1.0f);
                m_state = SHOWN;
            }
        }
        break;
    case FADING_IN: {
        float alpha = fadeTowards(getAlpha(), m_fade_in_rate, dt, 1.0f);
        if (alpha >= 1.0f) {
            alpha = 1.0f;
            m_state = SHOWN;
        }
        setAlpha(alpha);
        break;
    }
    case SHOWN:
        // The end is tested only once the text is whole, so an end time inside the fade-in does
        // not cut it short.
        if (m_end_time <= m_timer)
            m_state = FADING_OUT;
        break;
    case FADING_OUT: {
        float alpha = fadeTowards(getAlpha(), m_fade_out_rate, dt, 0.0f);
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
    // Runs after the state step, so the icon gets this frame's alpha; white leaves its colours
    // unchanged.
    m_icon->setParentColor(Color(1.0f, 1.0f, 1.0f, getAlpha()));
}
