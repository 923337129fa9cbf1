/*
 * Runs a chain of pictures from the rating bar to a worker. Each picture first jumps along time
 * curves in screen space, then flies along two joined quadratic curves whose end follows the
 * worker from frame to frame. The per-frame update drives both stages and also creates the next
 * picture of the chain, so a creator makes just the first one. The curve step turns speed into
 * progress and hands back unused time, which the second curve can spend in the same frame.
 */
#include "hud/FxSkill.h"

#include "ui/Scavenger.h"
#include "hud/Decorations.h"
#include "hud/DialogHost.h"
#include "hud/EffectMath.h"
#include "hud/FxMoution.h"
#include "hud/LevelPanels.h"
#include "hud/StatusPanel.h"
#include "resources/BezierFunction.h"
#include "core/UIni.h"
#include "ui/Picture.h"

#include <algorithm>

cFxSkill::cFxSkill(bool toHelper, int count)
    : UI::cPanel(iGMDialogHost::current().getLevelLoop()), m_to_helper(toHelper), m_count(count)
{
    if (cGMStatusPanel* status = sLevelPanels::current().status)
        m_start = status->getRatingFillPoint();
    m_picture = new UI::cPicture(this);
    iUIni* ini = Effects::config(CONFIG);
    // The picture must exist by now: loading writes into it and ties the trail to it.
    loadUIni(ini, u"COMMON");
    pinChild(m_picture, true);
    m_picture->show();
    m_picture->enable();
    m_picture->activate();
    WString curve;
    WString folder;
    Effects::readKey(ini, u"JUMP", u"curve", curve);
    Effects::readKey(ini, u"JUMP", u"folder", folder);
    m_scale = Effects::findCurve(curve, folder, u"scale", true);
    m_alpha = Effects::findCurve(curve, folder, u"alpha", true);
    m_pos_x = Effects::findCurve(curve, folder, u"pos_x", true);
    m_pos_y = Effects::findCurve(curve, folder, u"pos_y", true);
    // Set after loading, so the bar's fill point replaces any position that came with the panel's
    // keys.
    setPosition(m_start);
    show();
    enable();
    activate();
}

cFxSkill::~cFxSkill()
{
    hide();
    disable();
    deactivate();
}

int cFxSkill::readChainLength()
{
    int num = 10;
    Effects::readKey(Effects::config(CONFIG), u"COMMON", u"num", num);
    return num;
}

void cFxSkill::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr) {
        UI::cPanel::loadUIni(ini, section);
        m_picture->loadUIni(ini, u"PICTURE");
    }
    Decorations::loadFamily(ini, u"PICTURE_", Decorations::PICTURE, this, false);
    Effects::readKey(ini, section, u"delay", m_delay);
    if (m_trail == nullptr) {
        m_trail = new cFxMoutionEmitter(this, m_picture, ini, section);
        pinChild(m_trail, true);
    }
    Effects::readKey(ini, section, u"start_outlet", m_start_outlet);
    Effects::readKey(ini, section, u"target_inlet", m_target_inlet);
    Effects::readKey(ini, section, u"target_offset", m_target_offset);
    Effects::readKey(ini, section, u"start_speed", m_speed);
    Effects::readKey(ini, section, u"speed_max", m_speed_max);
    Effects::readKey(ini, section, u"acceleration", m_acceleration);
}

bool cFxSkill::step(const Vector2& p0, const Vector2& p1, const Vector2& p2, float& time)
{
    // The local stretch of the curve turns the speed along the curve into a
    // step of its parameter.
    const float h = std::min(1.0f - m_progress, 0.001f);
    // k is the length of path per unit of the parameter at this point. At speed 300, with 0.02 s
    // and k = 600, delta is 300 * 0.02 / 600 = 0.01.
    const float k = h > 0.0f ? (quadraticBezier(m_progress + h, p0, p1, p2) - quadraticBezier(m_progress, p0, p1, p2)).length() / h
                             : 0.0f;
    // A segment of no length is over at once.
    const float delta = k > 0.0f ? m_speed * time / k : 1.0f;
    m_progress += delta;
    bool finished = false;
    if (m_progress >= 1.0f) {
        // The part of the step beyond the end goes back as time: from 0.995 a delta of 0.01
        // reaches 1.005, so half of 0.02 s is left.
        time = delta > 0.0f ? (m_progress - 1.0f) / delta * time : 0.0f;
        m_progress = 1.0f;
        finished = true;
    } else {
        time = 0.0f;
    }
    setPosition(quadraticBezier(m_progress, p0, p1, p2));
    return finished;
}

void cFxSkill::process()
{
    UI::cPanel::process();
    if (cScavenger::isQueued(this))
        return;
    const float dt = getTickTimeMenu();
    iGMDialogHost& host = iGMDialogHost::current();

    // A count of 2 makes three pictures in all, with counts 2, 1 and 0; m_started keeps each from
    // starting its follower twice.
    if (!m_started && m_count > 0) {
        m_delay -= dt;
        if (m_delay <= 0.0f) {
            m_started = true;
            new cFxSkill(m_to_helper, m_count - 1);
        }
    }

    if (m_state == 0) {
        m_time += dt;
        const bool both = m_pos_x != nullptr && m_pos_y != nullptr;
        if (both)
            setPosition(m_start + Vector2(m_pos_x->getValue(m_time), m_pos_y->getValue(m_time)));
        if (m_scale != nullptr)
            setScale(m_scale->getValue(m_time) * 0.01f);
        if (m_alpha != nullptr)
            setAlphaByte(Effects::alphaByte(m_alpha->getValue(m_time)));
        // The jump lasts until the latest of its curves ends, and without curves it is over in the
        // first frame. A position curve counts only when its partner was found too.
        bool over = true;
        if (both && (m_pos_x->getEnd() > m_time || m_pos_y->getEnd() > m_time))
            over = false;
        if (m_scale != nullptr && m_scale->getEnd() > m_time)
            over = false;
        if (m_alpha != nullptr && m_alpha->getEnd() > m_time)
            over = false;
        if (!over)
            return;
        // Kept as a terrain point and turned back into a screen point in each frame of the flight,
        // so the path's start stays with the field when the view moves.
        m_anchor = Effects::screenToTerrain(getPosition());
        m_state = 1;
        m_progress = 0.0f;
        return;
    }

    Vector2 worker;
    if (!host.getWorkerPoint(m_to_helper, worker)) {
        // Nobody on the field to take the skill: the picture goes.
        cScavenger::discard(this);
        return;
    }
    m_speed = std::min(m_speed + m_acceleration * dt, m_speed_max);
    const Vector2 a = Effects::terrainToScreen(m_anchor);
    const Vector2 p1 = a + m_start_outlet;
    const Vector2 t = worker + m_target_offset;
    const Vector2 tin = t + m_target_inlet;
    // m lies halfway between the two control points, so the curves meet without a kink: with p1
    // (0, -100) and tin (200, -100), m is (100, -100) and both curves run along (100, 0) there.
    const Vector2 m = (p1 + tin) / 2.0f;
    float time = dt;
    if (m_state == 1 && time > 0.0f && step(a, p1, m, time)) {
        m_state = 2;
        m_progress = 0.0f;
    }
    if (m_state == 2 && time > 0.0f && step(m, tin, t, time))
        cScavenger::discard(this);
}
