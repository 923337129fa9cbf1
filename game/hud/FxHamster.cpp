/*
 * Turns a list of item kinds into things a creature on the pile can eat. The emitter takes kinds
 * off the front of its list one at a time and makes a flying product for each; the product takes a
 * slot on the shared pile while loading and hands itself to the pile on landing. The hamster never
 * touches a product directly: its state machine polls the pile and pops from it. A popped product
 * is marked as taken, fades, queues itself with the scavenger, and its destructor gives the slot
 * back. The storehouse is parent to all of them, so each destructor checks whether the storehouse
 * is itself being destroyed.
 */
#include "hud/FxHamster.h"

#include "ui/Scavenger.h"
#include "hud/Decorations.h"
#include "hud/EffectMath.h"
#include "hud/FxProduct.h"
#include "resources/BezierFunction.h"
#include "core/UIni.h"
#include "shell/CurveController.h"
#include "shell/MoveTowards.h"
#include "ui/Picture.h"
#include "world/AnimationSet.h"

#include <algorithm>

namespace
{
// The order must match eAnimation: loadUIni() stores entry i from name i, and process() selects
// entries by the enum's values.
const char16_t* const ANIMATION_SECTIONS[] = {u"HAMSTER_STAND", u"HAMSTER_GOTO", u"HAMSTER_RETURN", u"HAMSTER_EAT",
                                              u"HAMSTER_HIDING"};

// A rate from a duration; a duration of 0 or less is over at once.
float rateOf(float seconds)
{
    return seconds > 0.0f ? 1.0f / seconds : 1e9f;
}

// The storehouse lets go of one of its effects, unless it is going itself
// (then it takes them all along).
void unpinFrom(UI::cPanel* storehouse, UI::cControl* effect)
{
    if (storehouse != nullptr && !storehouse->isInDestructor())
        storehouse->unpinChild(effect, true);
}
} // namespace

// ------------------------------------------------------------------- cFxHamster

cFxHamster::cFxHamster(UI::cPanel* storehouse, iGMHamsterPile* pile)
    : UI::cTmpPanel(storehouse), m_storehouse(storehouse), m_pile(pile)
{
    // The animation set and the shadow have to exist before loadUIni(), which uses both without a
    // check.
    m_animations = std::make_unique<cAnimationSet>(getPicture());
    m_shadow = Effects::newPinnedPicture(this);
    loadUIni(Effects::config(CONFIG), u"HAMSTER");
    if (storehouse != nullptr)
        storehouse->pinChild(this, true);
    // The closing hide() takes back only the visibility: the hamster stays active, so process()
    // can watch the pile from the hole.
    show();
    enable();
    activate();
    hide();
}

cFxHamster::~cFxHamster()
{
    hide();
    disable();
    deactivate();
    m_animations.reset();
    unpinFrom(m_storehouse, this);
}

void cFxHamster::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr) {
        UI::cTmpPanel::loadUIni(ini, section);
        m_shadow->loadUIni(ini, section + u"_SHADOW");
        for (uint32_t i = 0; i < 5; ++i)
            m_animations->loadAnimation(ini, i, cAnimationSet::MODE_SINGLE, ANIMATION_SECTIONS[i]);
    }
    Effects::readKey(ini, section, u"scale_per_product", m_scale_per_product);
    Effects::readKey(ini, section, u"scale_limits", m_scale_limits);
    Effects::readKey(ini, section, u"speed", m_speed);
    Effects::readKey(ini, section, u"speed_per_scale", m_speed_per_scale);
    Effects::readKey(ini, section, u"scale_per_time", m_scale_per_time);
    Effects::readKey(ini, section, u"wait_time", m_wait_time);
    Effects::readKey(ini, section, u"eat_time", m_eat_time);
    Effects::readKey(ini, section, u"start_pos", m_start_pos);
    Effects::readKey(ini, section, u"end_pos", m_end_pos);
    // The file holds durations, the fields hold rates: these locals carry the defaults until
    // rateOf() converts them.
    float showing = 1.0f;
    float hiding = 1.0f;
    Effects::readKey(ini, section, u"showing_time", showing);
    Effects::readKey(ini, section, u"hiding_time", hiding);
    m_showing_rate = rateOf(showing);
    m_hiding_rate = rateOf(hiding);
    if (m_animations->getEntryCount() > 0)
        m_animations->setAnimationIndex(m_animations->getAnimationIndex());
    // Fully transparent at the hole is the state that HIDDEN expects, because GOING fades in from
    // whatever alpha it finds.
    setPosition(m_start_pos);
    setFade(0.0f);
}

// With the default keys a hamster of scale 1.5 walks at 200 + 0.5 * -200 = 100, half its normal
// speed.
float cFxHamster::getWalkSpeed() const
{
    return m_speed + (getScale().x - 1.0f) * m_speed_per_scale;
}

// The fade is kept as a float from 0 to 1, since the small steps of single ticks would be lost in
// a byte. The byte is cut off, not rounded: 0.5 becomes 127.
void cFxHamster::setFade(float alpha)
{
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
    setAlphaByte(static_cast<unsigned char>(m_alpha * 255.0f));
}

// Runs one state per tick, then scale and animation for all states. The speed is taken before the
// switch, so growth in this tick affects walking only from the next one.
void cFxHamster::process()
{
    const float dt = getTickTimeGame();
    const float v = getWalkSpeed();
    // An entry that was not loaded is skipped; the state still changes, so the behaviour does not
    // depend on the artwork.
    auto animate = [this](eAnimation animation) {
        if (m_animations->getEntryCount() > static_cast<uint32_t>(animation))
            m_animations->setAnimationIndex(animation);
    };
    auto restart = [this]() {
        if (m_animations->getEntryCount() > 0)
            m_animations->setAnimationIndex(m_animations->getAnimationIndex());
    };
    float scale = getScale().x;
    Vector2 position = getPosition();
    switch (m_state) {
    case HIDDEN:
        if (m_pile != nullptr && m_pile->hasProducts()) {
            animate(ANIM_GOTO);
            show();
            m_state = GOING;
        }
        break;
    case GOING:
        // Fading in and walking run side by side. The hamster may reach the pile before it is
        // fully opaque, and EATING then leaves the alpha where it stands.
        setFade(m_alpha + dt * m_showing_rate);
        if (moveTowards(position, m_end_pos, v * dt)) {
            animate(ANIM_EAT);
            m_state = EATING;
            m_timer = m_eat_time;
        }
        setPosition(position);
        break;
    case EATING:
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            // The product is popped at the end of the eating time, so it stays on the pile while
            // it is being eaten. A missing pile counts as an empty one.
            if (m_pile != nullptr)
                m_pile->popProduct();
            // From scale 1 the default adds up to 1.05, and at -0.005 a second that takes ten
            // seconds to shrink away. The limits are applied once, after the switch.
            scale += m_scale_per_product;
            if (m_pile == nullptr || !m_pile->hasProducts()) {
                restart();
                m_state = WAITING;
                m_timer = m_wait_time;
            } else {
                m_timer = m_eat_time;
            }
        }
        break;
    case WAITING:
        // A product that lands meanwhile is eaten without walking.
        if (m_pile != nullptr && m_pile->hasProducts()) {
            animate(ANIM_EAT);
            m_state = EATING;
            m_timer = m_eat_time;
        } else {
            // The wait runs down only while the pile is empty. After another meal it starts again
            // from the full wait time.
            m_timer -= dt;
            if (m_timer <= 0.0f) {
                animate(ANIM_RETURN);
                m_state = RETURNING;
            }
        }
        break;
    case RETURNING:
        // The pile is not looked at on the way back or while hiding: products landing then wait
        // until HIDDEN is reached and the hamster comes out anew.
        if (moveTowards(position, m_start_pos, v * dt)) {
            animate(ANIM_HIDING);
            m_state = HIDING;
        }
        setPosition(position);
        break;
    case HIDING:
        setFade(m_alpha - dt * m_hiding_rate);
        if (m_alpha <= 0.0f) {
            restart();
            m_state = HIDDEN;
            hide();
        }
        break;
    }
    // It shrinks back slowly; a product eaten in this frame is counted.
    scale = std::clamp(scale + m_scale_per_time * dt, m_scale_limits.x, m_scale_limits.y);
    setScale(scale);
    // The walk cycle follows the walking speed.
    const bool walking = m_state == GOING || m_state == RETURNING;
    // At speed 100 with a base speed of 200 the cycle advances by half of dt, which keeps the
    // steps in line with the ground covered. A base speed of 0 falls back to plain time and avoids
    // the division.
    const float animationStep = walking && m_speed != 0.0f ? v * dt / m_speed : dt;
    if (m_animations->getEntryCount() > 0)
        m_animations->update(animationStep);
    UI::cPanel::process();
}

// ------------------------------------------------------------ cFxHamsterEmitter

cFxHamsterEmitter::cFxHamsterEmitter(UI::cPanel* storehouse, iGMHamsterPile* pile,
                                     const std::list<eItemType>& products)
    : UI::cPanel(storehouse), m_storehouse(storehouse), m_pile(pile), m_products(products)
{
    loadUIni(Effects::config(cFxHamster::CONFIG), u"EMITTER");
    if (storehouse != nullptr)
        storehouse->pinChild(this, true);
    show();
    enable();
    activate();
}

cFxHamsterEmitter::~cFxHamsterEmitter()
{
    // A product emitter may still hold this object as the component to activate when it finishes;
    // that pointer must be cleared before the object goes.
    cFxProductEmitter::forgetWaiting(this);
    hide();
    disable();
    deactivate();
    unpinFrom(m_storehouse, this);
}

void cFxHamsterEmitter::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr)
        UI::cPanel::loadUIni(ini, section);
    Effects::readKey(ini, section, u"period", m_period);
    m_timer = m_period;
    // The offset is added to the position from the panel's keys, and the sum is where the products
    // start.
    Vector2 offset(0.0f, 0.0f);
    Effects::readKey(ini, section, u"offset", offset);
    setPosition(getPosition() + offset);
}

void cFxHamsterEmitter::process()
{
    // A queued emitter can still be processed, so this keeps it from being discarded twice. With a
    // period of 0.4 s, three products leave at about 0.4, 0.8 and 1.2 s, and the third also ends
    // the emitter. The timer is reset, not carried over, so a long tick releases just one product.
    if (!cScavenger::isQueued(this)) {
        m_timer -= getTickTimeGame();
        if (m_timer <= 0.0f) {
            // An empty list (which a storehouse never hands over) ends at once.
            if (!m_products.empty()) {
                new cFxHamsterProduct(getPosition(), m_storehouse, m_pile, m_products.front());
                m_products.pop_front();
            }
            m_timer = m_period;
            if (m_products.empty())
                cScavenger::discard(this);
        }
    }
    UI::cPanel::process();
}

// ------------------------------------------------------------ cFxHamsterProduct

cFxHamsterProduct::cFxHamsterProduct(const Vector2& start, UI::cPanel* storehouse, iGMHamsterPile* pile,
                                     eItemType item)
    : UI::cTmpPanel(storehouse), m_storehouse(storehouse), m_pile(pile), m_item(item), m_start(start)
{
    setPosition(start);
    loadUIni(Effects::config(cFxHamster::CONFIG), u"FLY");
    if (storehouse != nullptr)
        storehouse->pinChild(this, true);
    show();
    enable();
    activate();
}

cFxHamsterProduct::~cFxHamsterProduct()
{
    hide();
    disable();
    deactivate();
    // When the storehouse is going, neither it nor the pile is touched. Otherwise the product
    // leaves the pile first and then frees its slot, even if it never landed.
    if (m_storehouse != nullptr && m_storehouse->isInDestructor())
        return;
    unpinFrom(m_storehouse, this);
    if (m_pile != nullptr) {
        m_pile->removeProduct(this);
        m_pile->releaseSlot(m_target);
    }
}

void cFxHamsterProduct::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr) {
        UI::cTmpPanel::loadUIni(ini, section);
        // Set after the panel's keys, so that the item's own texture wins over one named in the
        // section.
        setTextureName(Effects::itemTexture(ini, u"PRODUCT_PICTURE", m_item), 0);
    }
    float hiding = 1.0f;
    Effects::readKey(ini, section, u"hiding_time", hiding);
    m_hiding_rate = rateOf(hiding);
    Decorations::loadFamily(ini, u"FLY_PICTURE_", Decorations::PICTURE, this, false);
    const sCurveChannels channels = Effects::channelsOf(ini, section);
    m_pos_x = channels.pos_x;
    m_pos_y = channels.pos_y;
    m_scale = channels.scale;
    m_angle = channels.angle;
    m_alpha = channels.alpha;
    // Every load takes a slot but the destructor releases only the last one, so load once per
    // product. The slot must be known before the depth below: a target of (30, 20) adds 0.2 +
    // 0.003 = 0.203.
    if (m_pile != nullptr)
        m_target = m_pile->takeSlot();
    // Only the way there sets the length of the flight.
    m_end_time = Effects::laterEnd(Effects::laterEnd(Effects::NO_END, m_pos_x), m_pos_y);
    // Each place on the pile is drawn at a depth of its own.
    setDeep(getDeep() + m_target.y * 0.01f + m_target.x * 0.0001f);
    setPosition(m_start);
}

// The position curves give percent of the way: from 100 to 300, a value of 50 gives 200, and
// values above 100 overshoot. A channel without a curve leaves its property as it is.
void cFxHamsterProduct::apply(float t)
{
    Vector2 position = getPosition();
    if (m_pos_x != nullptr)
        position.x = m_start.x + (m_target.x - m_start.x) * m_pos_x->getValue(t) / 100.0f;
    if (m_pos_y != nullptr)
        position.y = m_start.y + (m_target.y - m_start.y) * m_pos_y->getValue(t) / 100.0f;
    setPosition(position);
    if (m_scale != nullptr) {
        const float s = m_scale->getValue(t) / 100.0f;
        setScale(Vector2(s, s));
    }
    if (m_angle != nullptr)
        setAngle(m_angle->getValue(t));
    if (m_alpha != nullptr)
        setAlphaByte(Effects::alphaByte(m_alpha->getValue(t)));
}

void cFxHamsterProduct::process()
{
    const float dt = getTickTimeGame();
    // The step may pass the end, and the second test then catches it in the same tick and sets the
    // time back, so the last pose is taken exactly at the end of the curves.
    if (!m_landed) {
        if (m_end_time > m_time) {
            m_time += dt;
            apply(m_time);
        }
        if (m_end_time <= m_time) {
            // Without a way there (no position curves) it lands on its place at once.
            if (m_end_time == Effects::NO_END)
                setPosition(m_target);
            else
                m_time = m_end_time;
            // Also needed without position curves: scale and alpha then still get their values for
            // time 0.
            apply(m_time);
            // Lies upright on the pile, whatever angle the curve ended with.
            setAngle(0.0f);
            m_landed = true;
            if (m_pile != nullptr)
                m_pile->addProduct(this);
        }
    }
    // The fade starts from the alpha the flight left behind. The slot stays occupied until the
    // fade is over, because only the destructor releases it.
    if (m_taken && !cScavenger::isQueued(this)) {
        float alpha = getAlpha() - dt * m_hiding_rate;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            cScavenger::discard(this);
        }
        setAlpha(alpha);
    }
    UI::cPanel::process();
}
