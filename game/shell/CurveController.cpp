/*
 * Animates a UI control along bezier curves, one curve for each property. Loading looks up the
 * curves of a set, applies the starting time and activates the controller; process then advances
 * the time, applies it and calls finish once the end is reached. cCurveController adds its curves
 * to a base state, while cCurveControllerSimple adds only the position and sets the rest outright,
 * and it can also play backwards or stretch to a duration. Each class keeps a set of its live
 * controllers, through which a new one settles what becomes of its predecessor on the same
 * control.
 */
#include "shell/CurveController.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "ui/Scavenger.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"
#include "ui/Control.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Filled by takeOverControl and emptied by the destructors, so the sets hold only existing
// controllers. They do not own them.
std::set<cCurveController*> g_live;
std::set<cCurveControllerSimple*> g_live_simple;

// The end time of a controller without curves. It lies far below zero, so such a controller
// finishes on its first process call when playing forwards.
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


// Alpha as a byte: clamped to 0..255, then truncated (not a number gives 0).
unsigned char alphaByte(float value)
{
    // Written as a negation because every comparison with not-a-number is false. The limits come
    // before the cast, since converting a float outside the byte's range is undefined: 300 gives
    // 255, 12.7 gives 12.
    if (!(value > 0.0f))
        return 0;
    return static_cast<unsigned char>(std::min(value, 255.0f));
}

// Makes the new controller the one of its control: a predecessor of the same
// class that snaps is finished, one that still runs is an error, one that
// has run out (or was finished by hand) is left alone.
template <class Controller, class Running>
void takeOverControl(std::set<Controller*>& live, Controller* self, Running running, const char16_t* refusal)
{
    // A copy: finishing a predecessor may create or discard controllers.
    const std::vector<Controller*> others(live.begin(), live.end());
    for (Controller* other : others) {
        // The set is asked first: finishing an earlier entry may have destroyed this one, and then
        // the copied pointer must not be followed.
        if (live.count(other) == 0 || other->getControl() != self->getControl() || other->hasFinished())
            continue;
        if (other->isSnapToEnd())
            other->finish();
        else if (running(other))
            Debug::raiseText(refusal);
    }
    // Added last, so the new controller is not in the copy and never meets itself in the loop.
    live.insert(self);
}

void readCurveKeys(iUIni* ini, const WString& section, WString& curveSet, WString& folder)
{
    curveSet << ini->get(section, u"curve");
    folder << ini->get(section, u"folder");
}
} // namespace

// ----------------------------------------------------------- sCurveChannels

void sCurveChannels::lookUp(const WString& curveSet, const WString& folder, bool withTimeline)
{
    pos_x = channel(curveSet, folder, u"pos_x");
    pos_y = channel(curveSet, folder, u"pos_y");
    scale = channel(curveSet, folder, u"scale");
    scale_x = channel(curveSet, folder, u"scale_x");
    scale_y = channel(curveSet, folder, u"scale_y");
    angle = channel(curveSet, folder, u"angle");
    alpha = channel(curveSet, folder, u"alpha");
    // The timeline moves no property and counts only in endTime, where it can lengthen a run: with
    // alpha ending at 2 and the timeline at 5, the controller finishes at 5.
    timeline = withTimeline ? channel(curveSet, folder, u"timeline") : nullptr;
}

float sCurveChannels::endTime() const
{
    float end = NO_END;
    // "scale" hides the two axis curves.
    const iBezierFunction* const curves[] = {pos_x, pos_y, scale, scale != nullptr ? nullptr : scale_x,
                                             scale != nullptr ? nullptr : scale_y, angle, alpha, timeline};
    for (const iBezierFunction* curve : curves)
        if (curve != nullptr)
            end = std::max(end, curve->getEnd());
    return end;
}

// ------------------------------------------------------------ sControlState

void cCurveController::sControlState::load(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    Utils::fromWString(position, ini->get(section, u"position"));
    Utils::fromWString(scale, ini->get(section, u"scale"));
    Utils::fromWString(angle, ini->get(section, u"angle"));
    // Read as a float so that alphaByte can limit it: a text of 300 becomes 255 instead of
    // wrapping round in a byte.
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
    // The curves are added to this copy and not to the control's current values, so the offsets do
    // not pile up from tick to tick.
    if (control != nullptr) {
        m_base.position = control->getPosition();
        m_base.scale = control->getScale();
        m_base.angle = control->getAngle();
        m_base.alpha = control->getAlphaByte();
    }
    takeOver();
}

// The base comes from the caller instead of the control, and this form runs on menu time.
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
    // A controller with no curves loaded has an end far below its time, so it does not count as
    // running and raises no error.
    takeOverControl(g_live, this, [](const cCurveController* c) { return c->getEndTime() > c->getTime(); },
                    u"Set curve controller for controlled UI::cControl");
}

void cCurveController::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cComponent::loadUIni(ini, section);
    readCurveKeys(ini, section, m_curve_set, m_folder);
    loadCurves(m_curve_set, m_folder);
}

// Can be called again to play another set: the time returns to 0, while the base state stays the
// one from construction.
void cCurveController::loadCurves(const WString& curveSet, const WString& folder)
{
    m_curve_set = curveSet;
    m_folder = folder;
    m_channels.lookUp(curveSet, folder, true);
    m_time = 0.0f;
    // The first frame is applied at once, so the control does not wait for the next tick to take
    // its starting place.
    apply(0.0f);
    m_finished = false;
    show();
    enable();
    activate();
}

float cCurveController::getEndTime() const
{
    return m_channels.endTime();
}

void cCurveController::process()
{
    if (m_finished)
        return;
    m_time += m_use_menu_time ? getTickTimeMenu() : getTickTimeGame();
    const float end = getEndTime();
    // A tick can overshoot, so the end itself is applied and not the time: with an end of 1.0 and
    // a time of 1.05, the curves are read at 1.0.
    if (end <= m_time) {
        apply(end);
        finish();
        return;
    }
    apply(m_time);
}

// Position and scale are written on every call, even without curves, so changes made to them
// elsewhere are overwritten while this runs. Angle and alpha are touched only when they have a
// curve.
void cCurveController::apply(float t)
{
    if (m_control == nullptr)
        return;
    Vector2 position = m_base.position;
    if (m_channels.pos_x != nullptr)
        position.x += m_channels.pos_x->getValue(t);
    if (m_channels.pos_y != nullptr)
        position.y += m_channels.pos_y->getValue(t);
    m_control->setPosition(position);

    Vector2 scale = m_base.scale;
    if (m_channels.scale != nullptr) {
        // Scale curves are in percent and are added to the base: a base of 1 and a curve value of
        // 50 give 1.5.
        const float s = m_channels.scale->getValue(t) / 100.0f;
        scale += Vector2(s, s);
    } else {
        if (m_channels.scale_x != nullptr)
            scale.x += m_channels.scale_x->getValue(t) / 100.0f;
        if (m_channels.scale_y != nullptr)
            scale.y += m_channels.scale_y->getValue(t) / 100.0f;
    }
    m_control->setScale(scale);

    if (m_channels.angle != nullptr)
        m_control->setAngle(m_base.angle + m_channels.angle->getValue(t));
    // The sum is made in float and limited afterwards: a base of 200 plus 100 gives 255.
    if (m_channels.alpha != nullptr)
        m_control->setAlphaByte(alphaByte(static_cast<float>(m_base.alpha) + m_channels.alpha->getValue(t)));
}

// Reached from process at the end of the curves, or from takeOverControl when a successor arrives
// early. Snapping comes before the callback, so the callback finds the control in its end state,
// and discarding comes last because the callback is still handed this controller.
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
    // Backwards play runs down to 0, forwards play up to the end of the longest curve.
    return m_backwards ? m_time > 0.0f : getEndTime() > m_time;
}

void cCurveControllerSimple::takeOver()
{
    takeOverControl(g_live_simple, this, [](const cCurveControllerSimple* c) { return c->isRunning(); },
                    u"Set simple curve controller for controlled UI::cControl");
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
    // Drops the stretch a previous start may have set, so curves loaded directly play at their own
    // speed.
    m_speed = 1.0f;
    m_channels.lookUp(curveSet, folder, false);
    // Backwards play starts at the end; from 0 there would be nothing to play.
    m_time = m_backwards ? std::max(getEndTime(), 0.0f) : 0.0f;
    // Taken anew at each load, so moves follow on from each other: a control at 100 whose curve
    // ends at +20 stands at 120, and the next set starts from there.
    if (m_control != nullptr)
        m_base_position = m_control->getPosition();
    apply(m_time);
    m_finished = false;
    show();
    enable();
    activate();
}

// Plays the curves stretched or squeezed to last the duration, provided the time factor is 1. The
// speed is set after loadCurves because that resets it to 1.
void cCurveControllerSimple::start(const WString& curveSet, const WString& folder, float duration)
{
    loadCurves(curveSet, folder);
    if (!(duration > 0.0f)) {
        // No time to play in: the controller jumps to its end instead of
        // dividing by zero.
        m_speed = 0.0f;
        // The time moves to the end as well, so isFinished and isRunning agree with what is shown.
        m_time = m_backwards ? 0.0f : getEndTime();
        apply(m_backwards ? 0.0f : getEndTime());
        finish();
        return;
    }
    // Curve time per unit of tick time: an end of 2 with a duration of 4 gives 0.5.
    m_speed = getEndTime() / duration;
    show();
    enable();
    activate();
}

float cCurveControllerSimple::getEndTime() const
{
    return m_channels.endTime();
}

// Judges by the time alone and is the opposite of isRunning. It is separate from m_finished, which
// finish also sets when a successor cuts the play short.
bool cCurveControllerSimple::isFinished() const
{
    return m_backwards ? m_time <= 0.0f : getEndTime() <= m_time;
}

void cCurveControllerSimple::process()
{
    if (m_finished)
        return;
    const float dt = m_use_menu_time ? getTickTimeMenu() : getTickTimeGame();
    // With a factor of 2, a speed of 0.5 and a tick of 0.1, the curve time moves by 0.1.
    const float step = m_time_factor * m_speed * dt;
    m_time += m_backwards ? -step : step;
    if (isFinished()) {
        // The last step may pass the end, or fall below 0 when playing backwards, so the exact
        // limit is applied.
        apply(m_backwards ? 0.0f : getEndTime());
        finish();
        return;
    }
    apply(m_time);
}

// A property without a curve is left as it is. The position is an offset from the place taken at
// loading; scale, angle and alpha replace the control's own values, so a scale curve value of 150
// means 1.5 whatever the scale was before.
void cCurveControllerSimple::apply(float t)
{
    if (m_control == nullptr)
        return;
    if (m_channels.pos_x != nullptr || m_channels.pos_y != nullptr) {
        Vector2 position = m_base_position;
        if (m_channels.pos_x != nullptr)
            position.x += m_channels.pos_x->getValue(t);
        if (m_channels.pos_y != nullptr)
            position.y += m_channels.pos_y->getValue(t);
        m_control->setPosition(position);
    }
    if (m_channels.scale != nullptr) {
        m_control->setScale(m_channels.scale->getValue(t) / 100.0f);
    } else if (m_channels.scale_x != nullptr || m_channels.scale_y != nullptr) {
        // With only one axis curve, the other axis is set to 1 and does not keep its current
        // scale.
        const Vector2 scale(m_channels.scale_x != nullptr ? m_channels.scale_x->getValue(t) / 100.0f : 1.0f,
                            m_channels.scale_y != nullptr ? m_channels.scale_y->getValue(t) / 100.0f : 1.0f);
        m_control->setScale(scale);
    }
    if (m_channels.angle != nullptr)
        m_control->setAngle(m_channels.angle->getValue(t));
    if (m_channels.alpha != nullptr)
        m_control->setAlphaByte(alphaByte(m_channels.alpha->getValue(t)));
}

// Where the play ends depends on the direction, so snapping backwards applies time 0. There is no
// callback here; a caller can ask isFinished, unless the controller is discarded.
void cCurveControllerSimple::finish()
{
    m_finished = true;
    if (m_snap_to_end)
        apply(m_backwards ? 0.0f : getEndTime());
    if (m_discard_when_finished)
        cScavenger::discard(this);
}
