#include "shell/CurveController.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Scavenger.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "resources/UIni.h"
#include "ui/Control.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
std::set<cCurveController*> g_live;
std::set<cCurveControllerSimple*> g_live_simple;

constexpr float NO_END = -1e21f;

// "<folder>.<channel>", or the channel alone without a folder; null when the
// set holds no such curve.
iBezierFunction* channel(const WString& curveSet, const WString& folder, const char16_t* name)
{
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources == nullptr || curveSet.empty())
        return nullptr;
    return resources->getCurve(curveSet, folder.empty() ? WString(name) : folder + u"." + name);
}

float endOf(std::initializer_list<const iBezierFunction*> curves)
{
    float end = NO_END;
    for (const iBezierFunction* curve : curves)
        if (curve != nullptr)
            end = std::max(end, curve->getEnd());
    return end;
}

// Alpha as a byte: clamped to 0..255, then truncated (not a number gives 0).
unsigned char alphaByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    return static_cast<unsigned char>(std::min(value, 255.0f));
}

void readCurveKeys(iUIni* ini, const WString& section, WString& curveSet, WString& folder)
{
    curveSet << ini->get(section, u"curve");
    folder << ini->get(section, u"folder");
}
} // namespace

// ------------------------------------------------------------ sControlState

void cCurveController::sControlState::load(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    Utils::fromWString(position, ini->get(section, u"position"));
    Utils::fromWString(scale, ini->get(section, u"scale"));
    Utils::fromWString(angle, ini->get(section, u"angle"));
    float a = alpha;
    Utils::fromWString(a, ini->get(section, u"alpha"));
    alpha = alphaByte(a);
}

// ---------------------------------------------------------- cCurveController

cCurveController::cCurveController(UI::cControl* control, FinishCallback onFinished, bool snapToEnd, bool useMenuTime,
                                   const WString& name, bool discardWhenFinished)
    : cComponent(control), m_control(control), m_on_finished(onFinished), m_name(name), m_use_menu_time(useMenuTime),
      m_snap_to_end(snapToEnd), m_discard_when_finished(discardWhenFinished)
{
    if (control != nullptr) {
        m_base.position = control->getPosition();
        m_base.scale = control->getScale();
        m_base.angle = control->getAngle();
        m_base.alpha = control->getAlphaByte();
    }
    takeOver();
}

cCurveController::cCurveController(UI::cControl* control, FinishCallback onFinished, const sControlState& base,
                                   bool snapToEnd, const WString& name, bool discardWhenFinished)
    : cComponent(control), m_control(control), m_on_finished(onFinished), m_name(name), m_use_menu_time(true),
      m_base(base), m_snap_to_end(snapToEnd), m_discard_when_finished(discardWhenFinished)
{
    takeOver();
}

cCurveController::~cCurveController()
{
    g_live.erase(this);
}

const std::set<cCurveController*>& cCurveController::getLive()
{
    return g_live;
}

void cCurveController::takeOver()
{
    // A copy: finishing a predecessor may create or discard controllers.
    const std::vector<cCurveController*> others(g_live.begin(), g_live.end());
    for (cCurveController* other : others) {
        if (g_live.count(other) == 0 || other->m_control != m_control || other->m_finished)
            continue;
        if (other->m_snap_to_end)
            other->finish();
        else if (other->getEndTime() > other->m_time)
            Debug::raiseText(u"Set curve controller for controlled UI::cControl");
    }
    g_live.insert(this);
}

void cCurveController::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cComponent::loadUIni(ini, section);
    readCurveKeys(ini, section, m_curve_set, m_folder);
    loadCurves(m_curve_set, m_folder);
}

void cCurveController::loadCurves(const WString& curveSet, const WString& folder)
{
    m_curve_set = curveSet;
    m_folder = folder;
    m_pos_x = channel(curveSet, folder, u"pos_x");
    m_pos_y = channel(curveSet, folder, u"pos_y");
    m_scale = channel(curveSet, folder, u"scale");
    m_scale_x = channel(curveSet, folder, u"scale_x");
    m_scale_y = channel(curveSet, folder, u"scale_y");
    m_angle = channel(curveSet, folder, u"angle");
    m_alpha = channel(curveSet, folder, u"alpha");
    m_timeline = channel(curveSet, folder, u"timeline");
    m_time = 0.0f;
    apply(0.0f);
    m_finished = false;
    show();
    enable();
    activate();
}

float cCurveController::getEndTime() const
{
    if (m_scale != nullptr)
        return endOf({m_pos_x, m_pos_y, m_scale, m_angle, m_alpha, m_timeline});
    return endOf({m_pos_x, m_pos_y, m_scale_x, m_scale_y, m_angle, m_alpha, m_timeline});
}

void cCurveController::process()
{
    if (m_finished)
        return;
    m_time += m_use_menu_time ? getTickTimeMenu() : getTickTimeGame();
    const float end = getEndTime();
    if (end <= m_time) {
        apply(end);
        finish();
        return;
    }
    apply(m_time);
}

void cCurveController::apply(float t)
{
    if (m_control == nullptr)
        return;
    Vector2 position = m_base.position;
    if (m_pos_x != nullptr)
        position.x += m_pos_x->getValue(t);
    if (m_pos_y != nullptr)
        position.y += m_pos_y->getValue(t);
    m_control->setPosition(position);

    Vector2 scale = m_base.scale;
    if (m_scale != nullptr) {
        const float s = m_scale->getValue(t) / 100.0f;
        scale += Vector2(s, s);
    } else {
        if (m_scale_x != nullptr)
            scale.x += m_scale_x->getValue(t) / 100.0f;
        if (m_scale_y != nullptr)
            scale.y += m_scale_y->getValue(t) / 100.0f;
    }
    m_control->setScale(scale);

    if (m_angle != nullptr)
        m_control->setAngle(m_base.angle + m_angle->getValue(t));
    if (m_alpha != nullptr)
        m_control->setAlphaByte(alphaByte(static_cast<float>(m_base.alpha) + m_alpha->getValue(t)));
}

void cCurveController::finish()
{
    m_finished = true;
    if (m_snap_to_end)
        apply(getEndTime());
    if (m_on_finished != nullptr)
        m_on_finished(m_control, this);
    if (m_discard_when_finished)
        cScavenger::discard(this);
}

// ---------------------------------------------------- cCurveControllerSimple

cCurveControllerSimple::cCurveControllerSimple(UI::cControl* control, bool snapToEnd, const WString& name,
                                               bool discardWhenFinished)
    : cComponent(control), m_control(control), m_name(name), m_snap_to_end(snapToEnd),
      m_discard_when_finished(discardWhenFinished)
{
    takeOver();
}

cCurveControllerSimple::~cCurveControllerSimple()
{
    g_live_simple.erase(this);
}

const std::set<cCurveControllerSimple*>& cCurveControllerSimple::getLive()
{
    return g_live_simple;
}

bool cCurveControllerSimple::isRunning() const
{
    return m_backwards ? m_time > 0.0f : getEndTime() > m_time;
}

void cCurveControllerSimple::takeOver()
{
    const std::vector<cCurveControllerSimple*> others(g_live_simple.begin(), g_live_simple.end());
    for (cCurveControllerSimple* other : others) {
        if (g_live_simple.count(other) == 0 || other->m_control != m_control || other->m_finished)
            continue;
        if (other->m_snap_to_end)
            other->finish();
        else if (other->isRunning())
            Debug::raiseText(u"Set simple curve controller for controlled UI::cControl");
    }
    g_live_simple.insert(this);
}

void cCurveControllerSimple::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cComponent::loadUIni(ini, section);
    readCurveKeys(ini, section, m_curve_set, m_folder);
    loadCurves(m_curve_set, m_folder);
}

void cCurveControllerSimple::loadCurves(const WString& curveSet, const WString& folder)
{
    m_curve_set = curveSet;
    m_folder = folder;
    m_speed = 1.0f;
    m_pos_x = channel(curveSet, folder, u"pos_x");
    m_pos_y = channel(curveSet, folder, u"pos_y");
    m_scale = channel(curveSet, folder, u"scale");
    m_scale_x = channel(curveSet, folder, u"scale_x");
    m_scale_y = channel(curveSet, folder, u"scale_y");
    m_angle = channel(curveSet, folder, u"angle");
    m_alpha = channel(curveSet, folder, u"alpha");
    // Backwards play starts at the end; from 0 there would be nothing to play.
    m_time = m_backwards ? std::max(getEndTime(), 0.0f) : 0.0f;
    if (m_control != nullptr)
        m_base_position = m_control->getPosition();
    apply(m_time);
    m_finished = false;
    show();
    enable();
    activate();
}

void cCurveControllerSimple::start(const WString& curveSet, const WString& folder, float duration)
{
    loadCurves(curveSet, folder);
    if (!(duration > 0.0f)) {
        // No time to play in: the controller jumps to its end instead of
        // dividing by zero.
        m_speed = 0.0f;
        m_time = m_backwards ? 0.0f : getEndTime();
        apply(m_backwards ? 0.0f : getEndTime());
        finish();
        return;
    }
    m_speed = getEndTime() / duration;
    show();
    enable();
    activate();
}

float cCurveControllerSimple::getEndTime() const
{
    if (m_scale != nullptr)
        return endOf({m_pos_x, m_pos_y, m_scale, m_angle, m_alpha});
    return endOf({m_pos_x, m_pos_y, m_scale_x, m_scale_y, m_angle, m_alpha});
}

bool cCurveControllerSimple::isFinished() const
{
    return m_backwards ? m_time <= 0.0f : getEndTime() <= m_time;
}

void cCurveControllerSimple::process()
{
    if (m_finished)
        return;
    const float dt = m_use_menu_time ? getTickTimeMenu() : getTickTimeGame();
    const float step = m_time_factor * m_speed * dt;
    m_time += m_backwards ? -step : step;
    if (isFinished()) {
        apply(m_backwards ? 0.0f : getEndTime());
        finish();
        return;
    }
    apply(m_time);
}

void cCurveControllerSimple::apply(float t)
{
    if (m_control == nullptr)
        return;
    if (m_pos_x != nullptr || m_pos_y != nullptr) {
        Vector2 position = m_base_position;
        if (m_pos_x != nullptr)
            position.x += m_pos_x->getValue(t);
        if (m_pos_y != nullptr)
            position.y += m_pos_y->getValue(t);
        m_control->setPosition(position);
    }
    if (m_scale != nullptr) {
        m_control->setScale(m_scale->getValue(t) / 100.0f);
    } else if (m_scale_x != nullptr || m_scale_y != nullptr) {
        const Vector2 scale(m_scale_x != nullptr ? m_scale_x->getValue(t) / 100.0f : 1.0f,
                            m_scale_y != nullptr ? m_scale_y->getValue(t) / 100.0f : 1.0f);
        m_control->setScale(scale);
    }
    if (m_angle != nullptr)
        m_control->setAngle(m_angle->getValue(t));
    if (m_alpha != nullptr)
        m_control->setAlphaByte(alphaByte(m_alpha->getValue(t)));
}

void cCurveControllerSimple::finish()
{
    m_finished = true;
    if (m_snap_to_end)
        apply(m_backwards ? 0.0f : getEndTime());
    if (m_discard_when_finished)
        cScavenger::discard(this);
}
