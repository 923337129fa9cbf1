/*
 * Carries the points of a combo to the skill bar in four stages. cFxCombo sheds cFxComboJump
 * particles, each with a share of the points; a finished jump creates a cFxComboFly, which on
 * arrival creates a cFxComboAdd, whose destructor books the share. A stage passes on only plain
 * values and then discards itself, so none holds a pointer to the next. Each process skips its
 * work once its object is queued for the scavenger, which keeps a share from being passed on
 * twice.
 */
#include "hud/FxCombo.h"

#include "core/Convert.h"
#include "ui/Scavenger.h"
#include "hud/Decorations.h"
#include "hud/DialogHost.h"
#include "hud/FxMoution.h"
#include "progression/SkillManager.h"
#include "resources/BezierFunction.h"
#include "core/UIni.h"
#include "shell/MoveTowards.h"
#include "shell/SplitString.h"
#include "ui/Picture.h"
#include "world/LerpClamped.h"

#include <algorithm>

namespace
{
Vector2 barStart()
{
    cSkillManager* skills = cSkillManager::getInstance();
    return skills != nullptr ? skills->getBarStart() : Vector2();
}
} // namespace

// --------------------------------------------------------------------- cFxCombo

cFxCombo::cFxCombo(const Vector2& position, unsigned comboCount, eTaskType task)
    : iGMTerrainEffect(position), m_remaining(static_cast<int>(comboCount)), m_value(static_cast<int>(comboCount)),
      m_task(task)
{
    // The picture has to exist before loadUIni, which loads into it.
    m_picture = Effects::newPinnedPicture(this);
    loadUIni(Effects::config(CONFIG), u"EMITTER");
}

cFxCombo::~cFxCombo()
{
    hide();
    disable();
    deactivate();
}

void cFxCombo::loadUIni(iUIni* ini, const WString& section)
{
    iGMTerrainEffect::loadUIni(ini, section);
    if (ini != nullptr)
        m_picture->loadUIni(ini, u"EMITTER_PICTURE");
    delete m_controller;
    m_controller = Effects::startCurves(this, ini, section);
    // Comes after the picture's own section, so the texture for the task replaces the one loaded
    // there.
    m_picture->setTextureName(Effects::taskTexture(ini, u"EMITTER_PICTURE", m_task), 0);
    Decorations::loadFamily(ini, u"EMITTER_PICTURE_", Decorations::PICTURE, this, false);
    Effects::readKey(ini, section, u"period", m_period);
    unsigned maxParticle = 0;
    Effects::readKey(ini, section, u"max_particle", maxParticle);
    // The points are shared out by the number of particles: never fewer than one.
    if (maxParticle > 0)
        m_remaining = std::min(m_remaining, static_cast<int>(maxParticle));
    // Whole-number division, with the remainder left to the last particle: 10 points over 4
    // particles give 2 each, so three take 6 and the last takes the remaining 4. Without a
    // max_particle limit each particle carries one point.
    m_per_particle = m_remaining > 0 ? m_value / m_remaining : 0;
    // Emptied first, so loading again does not append to the earlier points.
    m_jump_points.clear();
    if (ini != nullptr) {
        std::vector<WString> pieces;
        Utils::splitString(pieces, ini->get(section, u"jump_points"), u";");
        for (const WString& piece : pieces) {
            Vector2 point(0.0f, 0.0f);
            Utils::fromWString(point, piece);
            m_jump_points.push_back(point);
        }
    }
}

void cFxCombo::process()
{
    const float dt = getTickTimeMenu();
    // No particle leaves while the emitter's own curves are still playing; without a controller
    // there is nothing to wait for.
    const bool animating = m_controller != nullptr && m_controller->getEndTime() > m_controller->getTime();
    if (!animating && !cScavenger::isQueued(this)) {
        m_timer -= dt;
        if (m_remaining <= 0) {
            cScavenger::discard(this);
        } else if (m_timer <= 0.0f) {
            // The last particle takes what is left, so the shares add up to the combo.
            const int share = m_remaining == 1 ? m_value : m_per_particle;
            m_value -= share;
            const size_t index = static_cast<size_t>(m_index);
            // Particles beyond the end of the list get no offset and jump to their own starting
            // point.
            const Vector2 jump = index < m_jump_points.size() ? m_jump_points[index] : Vector2(0.0f, 0.0f);
            new cFxComboJump(getPosition(), jump, static_cast<float>(m_index), m_task, share);
            // The timer is set anew rather than added to, so a long frame still releases one
            // particle and the time overshot is dropped.
            m_timer = m_period;
            --m_remaining;
            ++m_index;
            if (m_remaining <= 0)
                cScavenger::discard(this);
        }
    }
    m_picture->rollAnimation(dt, 0);
    UI::cPanel::process();
}

// ----------------------------------------------------------------- cFxComboJump

cFxComboJump::cFxComboJump(const Vector2& position, const Vector2& jumpPoint, float index, eTaskType task,
                           int value)
    : iGMTerrainEffect(position), m_start(position), m_end(position + jumpPoint), m_value(value), m_task(task)
{
    m_picture = Effects::newPinnedPicture(this);
    loadUIni(Effects::config(cFxCombo::CONFIG), u"JUMP");
    // The particle's number serves as its height, giving each one of the same combo a different
    // value. It is set after loading so that the section cannot replace it.
    setHeight(index);
}

cFxComboJump::~cFxComboJump()
{
    hide();
    disable();
    deactivate();
}

void cFxComboJump::loadUIni(iUIni* ini, const WString& section)
{
    iGMTerrainEffect::loadUIni(ini, section);
    if (ini != nullptr)
        m_picture->loadUIni(ini, u"JUMP_PICTURE");
    // Only the first load makes the trail, so loading again does not pin a second one.
    if (m_trail == nullptr) {
        m_trail = new cFxMoutionEmitter(this, m_picture, ini, section);
        pinChild(m_trail, true);
    }
    m_picture->setTextureName(Effects::taskTexture(ini, u"JUMP_PICTURE", m_task), 0);
    Decorations::loadFamily(ini, u"JUMP_PICTURE_", Decorations::PICTURE, this, false);
    const sCurveChannels channels = Effects::channelsOf(ini, section);
    m_pos_x = channels.pos_x;
    m_pos_y = channels.pos_y;
    m_look.scale = channels.scale;
    m_look.scaleX = channels.scale_x;
    m_look.scaleY = channels.scale_y;
    m_look.angle = channels.angle;
    m_look.alpha = channels.alpha;
    m_time = 0.0f;
    // The base is taken before the first apply, which writes to the same control: the other way
    // round, the curve values at time 0 would be counted twice.
    m_look.takeBase(this);
    apply(0.0f);
}

float cFxComboJump::getEndTime() const
{
    // Without any curve the result stays NO_END, which lies below any running time, so process
    // moves on to the flight in its first frame.
    float end = Effects::laterEnd(Effects::NO_END, m_pos_x);
    end = Effects::laterEnd(end, m_pos_y);
    return m_look.endTime(end);
}

void cFxComboJump::apply(float t)
{
    // Only the height of the jump point counts: the sideways path is the
    // pos_x curve's, the same for every particle.
    const float x = m_pos_x != nullptr ? m_start.x + m_pos_x->getValue(t) : m_start.x;
    // pos_y is read as a percentage of the way from start to end: 50 between heights 100 and 40
    // gives 70.
    const float y = m_pos_y != nullptr ? lerpClamped(m_start.y, m_end.y, m_pos_y->getValue(t) / 100.0f) : m_start.y;
    setPosition(Vector2(x, y));
    m_look.apply(this, t);
}

void cFxComboJump::process()
{
    if (!cScavenger::isQueued(this)) {
        m_time += getTickTimeMenu();
        const float end = getEndTime();
        if (end <= m_time) {
            // Applied at the end time and not at the overshot m_time, so the flight starts from
            // the same point at any frame rate.
            apply(end);
            // The jump is placed on the terrain and the flight on the screen, so the point is
            // converted as it is handed over.
            new cFxComboFly(Effects::terrainToScreen(getPosition()), iGMDialogHost::current().getLevelLoop(),
                            m_value);
            cScavenger::discard(this);
        } else {
            apply(m_time);
        }
    }
    UI::cPanel::process();
}

// ------------------------------------------------------------------ cFxComboFly

cFxComboFly::cFxComboFly(const Vector2& start, cComponent* parent, int value) : UI::cTmpPanel(parent), m_value(value)
{
    // Stored before loading, because loadUIni reads it back as the start of the path.
    m_path.start = start;
    loadUIni(Effects::config(cFxCombo::CONFIG), u"FLY");
    show();
    enable();
    activate();
}

cFxComboFly::~cFxComboFly()
{
    hide();
    disable();
    deactivate();
}

void cFxComboFly::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr)
        UI::cTmpPanel::loadUIni(ini, section);
    if (m_trail == nullptr) {
        m_trail = new cFxMoutionEmitter(this, getPicture(), ini, section);
        pinChild(m_trail, true);
    }
    Vector2 offset(0.0f, 0.0f);
    Effects::readKey(ini, section, u"end_point_offset", offset);
    m_path.readKeys(ini, section);
    Decorations::loadFamily(ini, u"FLY_PICTURE_", Decorations::PICTURE, this, false);
    // setUp also sets the distance travelled to 0 and draws a new middle point, so loading again
    // restarts the flight from its start on a fresh curve.
    m_path.setUp(m_path.start, offset + barStart(), true);
    setPosition(m_path.start);
}

void cFxComboFly::process()
{
    if (!cScavenger::isQueued(this)) {
        const bool arrived = m_path.advance(getTickTimeMenu());
        // Placed before the arrival is handled, so the last frame puts the flight exactly on its
        // end point.
        setPosition(m_path.getPoint());
        if (arrived) {
            new cFxComboAdd(m_value);
            cScavenger::discard(this);
        }
    }
    UI::cPanel::process();
}

// ------------------------------------------------------------------ cFxComboAdd

cFxComboAdd::cFxComboAdd(int value) : UI::cTmpPanel(iGMDialogHost::current().getLevelLoop()), m_value(value)
{
    loadUIni(Effects::config(cFxCombo::CONFIG), u"ADD");
    show();
    enable();
    activate();
}

cFxComboAdd::~cFxComboAdd()
{
    hide();
    disable();
    deactivate();
    // The points are booked on destruction, so they also count when the panel is deleted before it
    // reaches its target. The test for a positive value keeps a negative one from becoming a huge
    // unsigned number.
    if (cSkillManager* skills = cSkillManager::getInstance(); skills != nullptr && m_value > 0)
        skills->addPoints(static_cast<unsigned>(m_value));
}

void cFxComboAdd::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr)
        UI::cTmpPanel::loadUIni(ini, section);
    Effects::readKey(ini, section, u"speed", m_speed);
    // The position loaded from the section counts as an offset from the start of the bar.
    setPosition(getPosition() + barStart());
    Decorations::loadFamily(ini, u"ADD_PICTURE_", Decorations::PICTURE, this, false);
}

void cFxComboAdd::process()
{
    if (!cScavenger::isQueued(this)) {
        cSkillManager* skills = cSkillManager::getInstance();
        // Asked for again in each frame, so the movement follows a target that shifts on the way,
        // for instance when another share is booked meanwhile.
        const Vector2 target = skills != nullptr ? skills->getBarTarget(static_cast<unsigned>(std::max(m_value, 0)))
                                                 : Vector2();
        Vector2 position = getPosition();
        // moveTowards changes position in place, so it is written back below in the frame of
        // arrival too.
        if (moveTowards(position, target, m_speed * getTickTimeMenu()))
            cScavenger::discard(this);
        setPosition(position);
    }
    UI::cPanel::process();
}
