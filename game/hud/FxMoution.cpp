/*
 * Leaves fading copies of a picture behind a moving effect, on the screen or on the terrain. The
 * emitter counts down a period and makes a screen ghost at its own absolute place; from then on
 * the ghost is independent of it. Both kinds of ghost get their picture from the same helper, lose
 * alpha in process() and queue themselves with the scavenger at zero. They differ in their clock
 * and in how their depth is found.
 */
#include "hud/FxMoution.h"

#include "core/Math.h"
#include "ui/Scavenger.h"
#include "hud/DialogHost.h"
#include "hud/EffectMath.h"
#include "ui/Picture.h"

namespace
{
// A copy of the picture pinned to the ghost panel at the panel's depth.
UI::cPicture* copyPicture(UI::cPanel* owner, const UI::cPicture& source)
{
    auto* ghost = new UI::cPicture(owner);
    *ghost = source;
    // These settings follow the assignment so that they hold whatever the source picture had.
    ghost->setAutoFiltering(true);
    ghost->setDeep(0.0f);
    owner->pinChild(ghost, true);
    ghost->show();
    ghost->enable();
    ghost->activate();
    return ghost;
}
} // namespace

// ------------------------------------------------------------ cFxMoutionEmitter

cFxMoutionEmitter::cFxMoutionEmitter(UI::cPanel* owner, UI::cPicture* picture, iUIni* ini, const WString& section)
    : UI::cPanel(owner), m_picture(picture)
{
    loadUIni(ini, section);
    show();
    enable();
    activate();
}

void cFxMoutionEmitter::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr)
        UI::cPanel::loadUIni(ini, section);
    Effects::readKey(ini, section, u"moution_period", m_period);
    Effects::readKey(ini, section, u"moution_start_alpha", m_start_alpha);
    Effects::readKey(ini, section, u"moution_speed_alpha", m_alpha_speed);
    Effects::readKey(ini, section, u"moution_radius", m_radius);
    m_timer = m_period;
    // Overrides any position or depth from the panel's keys: the keys belong to the owner's
    // section, while the emitter has to sit exactly on its owner.
    setPosition(Vector2(0.0f, 0.0f));
    setDeep(0.0f);
}

void cFxMoutionEmitter::process()
{
    if (m_picture != nullptr) {
        m_timer -= getTickTimeMenu();
        if (m_timer <= 0.0f) {
            // A unit vector is turned first and stretched afterwards, so a radius of 10 puts the
            // ghost 10 units away in a random direction.
            Vector2 offset(1.0f, 0.0f);
            offset.rotate(Math::random(0.0f, 360.0f));
            offset.setLength(m_radius);
            // The ghost lives under the level loop and not under this emitter, hence the absolute
            // position and depth. It can outlast the effect that dropped it.
            new cFxMoution(*m_picture, getAbsolutePosition() + offset, getAbsoluteDeep(), m_alpha_speed,
                           m_start_alpha);
            m_timer = m_period;
        }
    }
    UI::cPanel::process();
}

// ------------------------------------------------------------------ cFxMoution

cFxMoution::cFxMoution(const UI::cPicture& source, const Vector2& position, float depth, float alphaSpeed,
                       float startAlpha)
    : UI::cPanel(iGMDialogHost::current().getLevelLoop()), m_alpha_speed(alphaSpeed), m_alpha(startAlpha)
{
    if (iUIni* ini = Effects::config(CONFIG))
        UI::cPanel::loadUIni(ini, u"XZ_4to");
    m_ghost = copyPicture(this, source);
    m_ghost->setRenderFlag(iGraphics::RF_OVERLAY, true);
    // Position, depth and alpha come after the panel's keys, which could otherwise replace them.
    setPosition(position);
    setDeep(depth - 0.1f);
    setAlphaByte(Effects::alphaByte(startAlpha));
    show();
    enable();
    activate();
}

cFxMoution::~cFxMoution()
{
    hide();
    disable();
    deactivate();
}

// The alpha counts from 0 to 255 here: starting at 200 and losing 600 a second, a ghost lasts a
// third of a second.
void cFxMoution::process()
{
    UI::cPanel::process();
    m_alpha -= getTickTimeMenu() * m_alpha_speed;
    if (m_alpha <= 0.0f) {
        m_alpha = 0.0f;
        cScavenger::discard(this);
    }
    setAlphaByte(Effects::alphaByte(m_alpha));
}

// ------------------------------------------------------------- cTerrainMoution

cTerrainMoution::cTerrainMoution(const UI::cPicture& source, const Vector2& position, float alphaSpeed,
                                 float startAlpha)
    : iGMTerrainEffect(position), m_alpha_speed(alphaSpeed), m_alpha(startAlpha)
{
    m_ghost = copyPicture(this, source);
    // This height is what puts the ghost one step below DEPTH_BASE in updateDeep().
    setHeight(-1.0f);
    setAlphaByte(Effects::alphaByte(startAlpha));
}

cTerrainMoution::~cTerrainMoution()
{
    hide();
    disable();
    deactivate();
}

void cTerrainMoution::process()
{
    UI::cPanel::process();
    m_alpha -= getTickTimeGame() * m_alpha_speed;
    if (m_alpha <= 0.0f) {
        m_alpha = 0.0f;
        cScavenger::discard(this);
    }
    setAlphaByte(Effects::alphaByte(m_alpha));
}

// A ghost at y = 300 gets 300 + 1000 - 1 = 1299, so ghosts further down the terrain have a greater
// depth.
void cTerrainMoution::updateDeep()
{
    setDeep(getPosition().y + DEPTH_BASE + getHeight());
}
