/*
 * Moves one butterfly between hidden, sitting and flying, starting out hidden. For a flight
 * startFlight() lays a random path from the present spot to a point given by cGMButterflyManager,
 * splitting the line again and again at displaced middles. flightStep() follows that path, and on
 * landing the butterfly sits, or hides when it is thief time. update() counts the waiting times
 * down and rolls the animations of both pictures.
 */
#include "progression/Butterfly.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "progression/AmbientLife.h"
#include "progression/ButterflyManager.h"
#include "resources/ResourceManager.h"
#include "ui/Picture.h"

#include <algorithm>
#include <cmath>

namespace
{
// A rest of time this small ends a flight step, so that rounding leftovers do not start another
// round.
constexpr float TIME_EPSILON = 0.00001f;
} // namespace

cGMButterfly::cGMButterfly(int32_t variant) : iGMTerrainEffect(Vector2(0.0f, 0.0f)), m_variant(variant)
{
    m_body = new UI::cPicture(this);
    m_shadow = new UI::cPicture(this);
    loadUIni(iResourceManager::getInstance()->getUIni(cGMButterflyManager::CONFIG_FILE), u"COMMON");
    pinChild(m_shadow, true);
    pinChild(m_body, true);
    m_body->show();
    m_shadow->show();
    show();
    enable();
    activate();
    enterState(STATE_HIDDEN);
}

cGMButterfly::~cGMButterfly()
{
    hide();
    disable();
    deactivate();
}

void cGMButterfly::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainEffect::loadUIni(ini, u"COMMON");
    m_body->loadUIni(ini, u"PIC_BUTTERFLY");
    m_shadow->loadUIni(ini, u"PIC_SHADOW");
    m_body_base = m_body->getPosition();
    // One entry per state, with m_state as the index; the last one reuses the sitting animation.
    const char16_t* const bodySections[3] = {u"ANIM_BUTTERFLY_SIT", u"ANIM_BUTTERFLY_FLY", u"ANIM_BUTTERFLY_SIT"};
    for (int state = 0; state < 3; ++state) {
        m_body_anims[state].loadUIni(ini, bodySections[state]);
        m_shadow_anims[state].loadUIni(ini, u"PIC_SHADOW");
    }
    uint32_t variants = 1;
    Utils::fromWString(variants, ini->get(u"PIC_BUTTERFLY", u"variants"));
    variants = std::max(variants, 1u);
    // 0 asks for a random kind. The pick is stored, so loading again keeps it. The count is capped
    // before the cast because a larger one does not fit an int.
    if (m_variant == 0)
        m_variant = Math::randomInt(1, int(std::min(variants, uint32_t(INT32_MAX))));
    const WString texture = ini->get(u"PIC_BUTTERFLY", u"picture_" + Utils::toWString(m_variant));
    for (int state = 0; state < 3; ++state) {
        // Set after the animations are loaded, so that the picture of the chosen variant replaces
        // one named by their sections.
        m_body_anims[state].picture = texture;
        m_shadow_anims[state].picture = ini->get(u"PIC_SHADOW", u"picture");
    }
    Utils::fromWString(m_speed, ini->get(section, u"speed"));
    Utils::fromWString(m_max_height, ini->get(section, u"max_height"));
    Utils::fromWString(m_sit_time_range, ini->get(section, u"sit_time_range"));
    Utils::fromWString(m_invisible_time_range, ini->get(section, u"invisible_time_range"));
    Utils::fromWString(m_shadow_alpha_range, ini->get(u"COMMON", u"shadow_alpha_range"));
    Utils::fromWString(m_shadow_scale_range, ini->get(u"COMMON", u"shadow_scale_range"));
}

void cGMButterfly::updateDeep()
{
    Ambient::applyCreatureDepth(*this, getHeight(), m_body);
}

void cGMButterfly::takeStateAnimations()
{
    Ambient::startAtRandom(m_body, m_body_anims[m_state]);
    Ambient::startAtRandom(m_shadow, m_shadow_anims[m_state]);
}

// Only the body is lifted, towards smaller y; the shadow stays at the foot point and changes with
// the height instead.
void cGMButterfly::placeBody()
{
    m_body->setPosition(m_body_base + Vector2(0.0f, -getHeight()));
    Ambient::applyShadow(m_shadow, getHeight(), m_max_height, m_shadow_scale_range, m_shadow_alpha_range);
}

void cGMButterfly::enterState(int32_t state)
{
    m_state = state;
    switch (state) {
    case STATE_SIT:
        show();
        setHeight(0.0f);
        placeBody();
        m_sit_time_left = Ambient::uniform(m_sit_time_range);
        break;
    case STATE_FLY:
        startFlight();
        m_path_index = 0;
        break;
    case STATE_HIDDEN:
        hide();
        setHeight(0.0f);
        placeBody();
        m_hidden_time_left = Ambient::uniform(m_invisible_time_range);
        break;
    default:
        // An unknown state must not reach takeStateAnimations(), which uses it as an array index.
        return;
    }
    takeStateAnimations();
}

// The callers set m_path_index back to 0 afterwards. Without a manager the target is the present
// spot, so the flight leads nowhere and ends in a landing there.
void cGMButterfly::startFlight()
{
    m_path.assign(PATH_POINTS, Vector3(0.0f, 0.0f, 0.0f));
    cGMButterflyManager* manager = cGMButterflyManager::getInstance();
    const Vector2 target = manager != nullptr ? manager->getRandomPoint() : getPosition();
    m_path.front() = Vector3(getPosition().x, getPosition().y, 0.0f);
    m_path.back() = Vector3(target.x, target.y, 0.0f);
    subdivide(0, LEVELS);
    m_current = m_path.front();
}

// Fills the points between a and a + 2^level, whose two ends must be set already. From a = 0 at
// level 3 it sets point 4 from 0 and 8, then does the same for 0 to 4 and for 4 to 8. The target
// at the back of the path is the far end only if the path has 2^LEVELS + 1 points.
void cGMButterfly::subdivide(uint32_t a, uint32_t level)
{
    const uint32_t e = a + (1u << level);
    const uint32_t m = a + (1u << (level - 1));
    const Vector3& pa = m_path[a];
    const Vector3& pe = m_path[e];
    // The middle may stray by a third of the distance: ends at (0, 0, 0) and (300, 0, 0) put it at
    // x 50 to 250 and y -100 to 100. Shorter pieces stray less, so the detail gets finer with each
    // level.
    const float third = (pe - pa).length() / 3.0f;
    Vector3& pm = m_path[m];
    pm.x = (pa.x + pe.x) * 0.5f + Math::random(-third, third);
    pm.y = (pa.y + pe.y) * 0.5f + Math::random(-third, third);
    // The height is drawn again until it lies between the ground and
    // max_height; a few draws at most, then it is put there (with
    // max_height 0 no draw could ever hit).
    const float top = std::max(m_max_height, 0.0f);
    float height = 0.0f;
    for (int i = 0; i < HEIGHT_TRIES; ++i) {
        height = (pa.z + pe.z) * 0.5f + Math::random(-third, third);
        if (height >= 0.0f && height <= top)
            break;
    }
    pm.z = std::clamp(height, 0.0f, top);
    // At level 1 the ends are two points apart and the middle was the last one missing.
    if (level >= 2) {
        subdivide(a, level - 1);
        subdivide(m, level - 1);
    }
}

void cGMButterfly::flightStep(float dt)
{
    if (m_path.empty() || m_path_index + 1 >= m_path.size()) {
        enterState(STATE_SIT);
        return;
    }
    while (dt > TIME_EPSILON) {
        const Vector3 d = m_path[m_path_index + 1] - m_current;
        const float l = d.length();
        const float s = dt * m_speed;
        // Flight towards smaller y, up on the screen, gives -90 + 90 = 0 degrees, so the unturned
        // picture points up; flight towards larger x gives 90.
        if (l > 0.0f)
            m_body->setAngleRadians(std::atan2(d.y, d.x) + float(M_PI) * 0.5f);
        if (l > s) {
            m_current += d * (s / l);
            break;
        }
        ++m_path_index;
        m_current = m_path[m_path_index];
        if (m_path_index + 1 >= m_path.size()) {
            // Landed where the previous step left the butterfly.
            enterState(Ambient::isThiefTime() ? STATE_HIDDEN : STATE_SIT);
            return;
        }
        // Takes off the time spent on the piece just passed: at speed 100 a point 20 away costs
        // 0.2 of 0.5 seconds and leaves 0.3 for the next. A speed of 0 ends the loop instead of
        // dividing by it.
        dt = m_speed > 0.0f ? dt - l / m_speed : 0.0f;
    }
    setPosition(Vector2(m_current.x, m_current.y));
    setHeight(m_current.z);
    placeBody();
}

void cGMButterfly::update(float dt)
{
    switch (m_state) {
    case STATE_SIT:
        m_sit_time_left -= dt;
        if (m_sit_time_left <= 0.0f) {
            m_state = STATE_FLY;
            startFlight();
            m_path_index = 0;
            takeStateAnimations();
        }
        break;
    case STATE_FLY:
        flightStep(dt);
        break;
    case STATE_HIDDEN:
        // The clock stands still in thief time, so a butterfly with hidden time left does not come
        // out before it is over.
        m_hidden_time_left -= Ambient::isThiefTime() ? 0.0f : dt;
        if (m_hidden_time_left <= 0.0f)
            enterState(STATE_SIT);
        break;
    default:
        break;
    }
    m_body->rollAnimation(dt, 0);
    m_shadow->rollAnimation(dt, 0);
}
