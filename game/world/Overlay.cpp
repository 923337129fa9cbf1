/*
 * Runs a day and night clock and colours the picture from curves evaluated at its time. Each
 * process() leads to update(), which calls toggleNight() once the curves report their end. The
 * toggle clears m_curves_loaded, because refreshCurves() does nothing while that flag is set.
 */
#include "world/Overlay.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "world/LessonHost.h"
#include "world/ProgressHost.h"
#include "world/TutorialEvent.h"

cGMOverlay::cGMOverlay(cComponent* parent, const WString& iniPath) : UI::cPicture(parent)
{
    m_phase_sections = {{PHASE_DAY, u"DAY"}, {PHASE_NIGHT, u"NIGHT"}};
    m_ini = iResourceManager::getInstance()->getUIni(iniPath);
    loadConfig(m_ini);
    enable();
    setColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    refreshCurves();
    // Must follow refreshCurves(), which zeroes m_time and sets the length: a length of 120 with a
    // coefficient of 0.25 starts the clock at 30.
    m_time = m_start_coeff * m_phase_length;
}

cGMOverlay::~cGMOverlay() = default;

void cGMOverlay::loadConfig(iUIni* ini)
{
    if (ini == nullptr)
        return;
    UI::cPicture::loadUIni(ini, u"COMMON");
    Utils::fromWString(m_rect, ini->get(u"COMMON", u"rect"));
    setTextureRect(m_rect, 0);
    Utils::fromWString(m_thief_coeff, ini->get(u"COMMON", u"thief_coeff"));
    Utils::fromWString(m_start_coeff, ini->get(u"COMMON", u"start_coeff"));
}

void cGMOverlay::refreshCurves()
{
    if (m_curves_loaded)
        return;
    const WString& section = m_phase_sections[m_phase];
    const WString folder = m_ini != nullptr ? m_ini->get(section, u"folder") : WString();
    m_curve_set = m_ini != nullptr ? m_ini->get(section, u"curve") : WString();
    m_curves.load(m_curve_set, folder, u"cGMOverlay", m_reported);
    m_time = 0.0f;
    m_curves_loaded = true;
    m_phase_length = m_curves.getLength();
}

void cGMOverlay::update()
{
    // Without nights the time stays put, but the colour is still evaluated below.
    if (m_night_level)
        m_time += getTickTimeGame();
    bool over = false;
    setColor(m_curves.evaluate(m_time, &over));
    if (over)
        toggleNight();
}

void cGMOverlay::toggleNight()
{
    // Day gives 0 + 1 = 1, the night; night gives 2 and wraps to day.
    m_phase = m_phase + 1 >= 2 ? PHASE_DAY : m_phase + 1;
    m_curves_loaded = false;
    // The trophies count nights; the tutorial hears that night fell.
    if (m_phase == PHASE_NIGHT) {
        iGMProgressTrophies::current().onNightStarted();
        iGMLessonHost::current().onEvent(EVENT_C_NIGHT, nullptr);
    } else {
        iGMProgressTrophies::current().onNightEnded();
    }
    // During the notifications above, m_phase is already new while m_time and the curves still
    // belong to the ended phase.
    refreshCurves();
}

bool cGMOverlay::isThiefTime() const
{
    if (m_phase != PHASE_NIGHT)
        return false;
    // A phase without length counts as progress 0. With length 100 and coefficient 0.25, time 25
    // still qualifies and 26 does not.
    const float progress = m_phase_length > 0.0f ? m_time / m_phase_length : 0.0f;
    return progress <= m_thief_coeff;
}

void cGMOverlay::process()
{
    UI::cPicture::process();
    if (m_curves_loaded)
        update();
}

void cGMOverlay::setNightLevel(bool night)
{
    m_night_level = night;
    // Its clock stands: a night it started in would never end, and the
    // animals would sleep through the whole day.
    if (!night && m_phase == PHASE_NIGHT)
        restore(PHASE_DAY, 0.0f);
}

void cGMOverlay::restore(int32_t phase, float time)
{
    m_phase = phase == PHASE_NIGHT ? PHASE_NIGHT : PHASE_DAY;
    m_curves_loaded = false;
    refreshCurves();
    // Sets the colour from the start of the phase. The time is stored afterwards, so this frame's
    // tick is not added to it.
    update();
    m_time = time;
}
