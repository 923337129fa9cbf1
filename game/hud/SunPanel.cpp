/*
 * Turns a disc with the phase of the overlay and plays light rays and flares around it. Loading
 * creates one picture and one curve controller per spawn point, then fills a fixed number of
 * slots, each holding the index of the ray it is playing. On every tick the panel works out its
 * see-through factor, applies it with the overlay's fade to the rays and flares, and gives a new
 * ray to each slot whose curve has ended.
 */
#include "hud/SunPanel.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"
#include "shell/GameLog.h"
#include "shell/ObjectTypes.h"
#include "shell/ScreenBox.h"
#include "shell/SplitString.h"
#include "ui/Picture.h"
#include "world/FieldHost.h"
#include "world/Overlay.h"
#include "world/TerrainObject.h"

#include <algorithm>
#include <cmath>

namespace
{
void showAll(UI::cControl* control)
{
    control->show();
    control->enable();
    control->activate();
}

constexpr float HALF_PI = 1.57079632679f;
} // namespace

cGMSunPanel::cGMSunPanel(cComponent* parent) : cGamePanel(parent)
{
    m_disc = new UI::cPicture(this);
    m_flares[0] = new UI::cPicture(this);
    m_flares[1] = new UI::cPicture(this);
    loadUIni(Shell::requireConfig(CONFIG, {u"COMMON", u"TIMER_SUN_MOON"}), u"COMMON");
    for (UI::cPicture* picture : {m_disc, m_flares[0], m_flares[1]}) {
        pinChild(picture, true);
        showAll(picture);
    }
}

cGMSunPanel::~cGMSunPanel()
{
    hide();
    disable();
    deactivate();
    m_rays.clear();
    m_controllers.clear();
    m_active.clear();
}

// The section argument is ignored, because the panel reads several sections with fixed names.
void cGMSunPanel::loadUIni(iUIni* ini, const WString&)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, u"COMMON");
    m_disc->loadUIni(ini, u"TIMER_SUN_MOON");
    m_flares[0]->loadUIni(ini, u"SUN_FLARE_1");
    m_flares[1]->loadUIni(ini, u"SUN_FLARE_2");
    Utils::fromWString(m_correction_angle, ini->get(u"TIMER_SUN_MOON", u"correction_angle"));
    Utils::fromWString(m_clockwise, ini->get(u"TIMER_SUN_MOON", u"clockwise"));
    Utils::fromWString(m_flare_speeds[0], ini->get(u"SUN_FLARE_1", u"speed"));
    Utils::fromWString(m_flare_speeds[1], ini->get(u"SUN_FLARE_2", u"speed"));

    std::vector<WString> points;
    Utils::splitString(points, ini->get(u"LIGHT_RAY", u"spawn_points"), u";");
    // The rays are angled from the disc's position, so the disc has to be loaded before this
    // point.
    const Vector2 centre = m_disc->getPosition();
    for (const WString& text : points) {
        if (text.empty())
            continue;
        Vector2 point(0.0f, 0.0f);
        Utils::fromWString(point, text);
        auto* ray = new UI::cPicture(this);
        ray->loadUIni(ini, u"LIGHT_RAY");
        ray->setPosition(point);
        // The arctangent of the slope stays between -90 and 90 degrees, so points on opposite
        // sides of the disc get the same angle: offsets (10, 10) and (-10, -10) both give 45
        // degrees.
        const Vector2 d = point - centre;
        // Straight above or below the disc the ray stands upright.
        ray->setAngleRadians(d.x == 0.0f ? (d.y >= 0.0f ? HALF_PI : -HALF_PI) : std::atan(d.y / d.x));
        pinChild(ray, true);
        ray->enable();
        ray->activate();
        ray->hide();
        // One index addresses a ray in m_rays and its controller in m_controllers, so the two
        // lists must grow together.
        m_indices.add(static_cast<int>(m_rays.size()));
        m_rays.push_back(ray);
        m_controllers.push_back(new cCurveControllerSimple(ray, true, WString(), false));
    }
    m_indices.shuffle();

    m_curve_set = ini->get(u"LIGHT_RAY", u"curve_set");
    std::vector<WString> names;
    Utils::splitString(names, ini->get(u"LIGHT_RAY", u"curves_rays"), u";");
    for (const WString& name : names)
        if (!name.empty())
            m_curves.add(name);
    m_curves.shuffle();

    int count = 0;
    Utils::fromWString(count, ini->get(u"LIGHT_RAY", u"rays_count"));
    // Without rays there is no index for startRay() to draw, so the slots are dropped as well.
    if (count > 0 && m_rays.empty()) {
        GameLog::write(LOG_WARNING, WString(u"cGMSunPanel: rays_count of ") + CONFIG +
                                        u" without spawn_points; no rays are shown");
        count = 0;
    }
    for (int i = 0; i < count; ++i) {
        // The 0 only makes room for the slot; startRay() overwrites it at once with the drawn
        // index.
        m_active.push_back(0);
        startRay(m_active.size() - 1);
    }

    // If no resource manager exists the curve pointers stay null, and updateDial() then keeps the
    // fade at 1.
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources != nullptr) {
        m_day_alpha = resources->getCurve(OVERLAY_CURVES, u"day.a");
        m_night_alpha = resources->getCurve(OVERLAY_CURVES, u"night.a");
    }
}

// Puts the next shuffled ray into the slot and pairs it with the next shuffled curve, so the same
// ray can play a different curve each time. With no curve names configured, the ray is shown
// without loading one.
void cGMSunPanel::startRay(size_t slot)
{
    const int index = m_indices.next();
    m_active[slot] = index;
    if (!m_curves.empty())
        m_controllers[static_cast<size_t>(index)]->loadCurves(m_curve_set, m_curves.next());
    m_rays[static_cast<size_t>(index)]->show();
}

void cGMSunPanel::process()
{
    UI::cPanel::process();
    // This runs before updateDial(), which multiplies the rays and flares by the see-through value
    // set here.
    fadeOverFarmer();
    updateDial();
    for (size_t slot = 0; slot < m_active.size(); ++slot) {
        const size_t index = static_cast<size_t>(m_active[slot]);
        if (!m_controllers[index]->isFinished())
            continue;
        // Hiding comes before the restart, so that a ray drawn again straight away ends up shown.
        m_rays[index]->hide();
        startRay(slot);
    }
    const float dt = getTickTimeGame();
    for (int i = 0; i < 2; ++i)
        m_flares[i]->setAngleRadians(m_flares[i]->getAngleRadians() + dt * m_flare_speeds[i]);
}

void cGMSunPanel::addCoveredBoxes(std::vector<Box>& boxes)
{
    if (m_disc->isVisible())
        addBox(boxes, Shell::screenBox(m_disc));
}

void cGMSunPanel::fadeOverFarmer()
{
    float wanted = 1.0f;
    iGMTerrainObject* farmer = iGMFieldHost::current().getObject(OBJECT_TYPE_CHARACTER, 1);
    // A missing farmer, or a main picture of another type, gives null here and the dial heads back
    // to full strength.
    auto* body = farmer != nullptr ? dynamic_cast<UI::cPicture*>(farmer->getMainPicture()) : nullptr;
    if (body != nullptr && farmer->isVisible() && m_disc->isVisible() &&
        Shell::overlaps(Shell::screenBox(body), Shell::screenBox(m_disc)))
        wanted = SEE_THROUGH_ALPHA;
    // The value moves by at most one step per tick and is clamped at its target, so it never
    // overshoots. Going from 1 to 0.35 at 3 per second takes about 0.22 seconds.
    const float step = getTickTimeMenu() * SEE_THROUGH_SPEED;
    m_see_through = wanted < m_see_through ? std::max(wanted, m_see_through - step)
                                           : std::min(wanted, m_see_through + step);
    m_disc->setAlpha(m_see_through);
}

void cGMSunPanel::updateDial()
{
    const cGMOverlay* overlay = cGMOverlay::getInstance();
    float p = 0.0f;
    bool night = false;
    if (overlay != nullptr) {
        // A phase without length counts as its start, which avoids dividing by zero. With no
        // overlay the dial stands at the start of day.
        p = overlay->getPhaseLength() > 0.0f ? overlay->getTime() / overlay->getPhaseLength() : 0.0f;
        night = overlay->isNight();
    }
    // With no correction and m_clockwise at 1, day turns the disc from 0 to -180 degrees and night
    // from 180 to 0. As 180 and -180 are the same position, the disc does not jump at either
    // change of phase.
    m_disc->setAngle(night ? m_correction_angle - (180.0f * p - 180.0f) * m_clockwise
                           : m_correction_angle - 180.0f * p * m_clockwise);
    const iBezierFunction* curve = night ? m_night_alpha : m_day_alpha;
    m_fade = 1.0f;
    if (curve != nullptr) {
        // The phase's share is stretched over the curve's whole length. Both branches below give
        // the same result for the same curve value: 0 leaves full strength, 75 gives half and 150
        // gives nothing.
        const float m = curve->getValue(curve->getEnd() * p);
        m_fade = night ? (150.0f - m) / 150.0f : 1.0f - m / 150.0f;
    }
    for (int index : m_active) {
        UI::cPicture* ray = m_rays[static_cast<size_t>(index)];
        // The factors are applied to the alpha the ray already has, so its curve must set that
        // alpha afresh before each pass or the fading would add up from tick to tick.
        ray->setAlpha(ray->getAlpha() * m_fade * m_see_through);
    }
    for (UI::cPicture* flare : m_flares)
        flare->setAlpha(m_fade * m_see_through);
}
