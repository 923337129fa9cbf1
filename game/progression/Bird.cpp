/*
 * Runs one bird as a state machine: enterState() prepares the timer, path or curve of a state, and
 * update() steps it. A sit ends in a walk or a flight, a walk in a sit, a flight in a sit or, on a
 * raised perch in thief time, in a sleep; scare() cuts a sit or walk on the ground short. The
 * perch in m_perch stays reserved with cGMBirdManager from one take-off to the next, even while
 * the bird walks away from it. In flight placeAt() writes position, height and shadow, and
 * update() then lifts the body picture and applies the shadow's fade.
 */
#include "progression/Bird.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/Poly.h"
#include "core/UIni.h"
#include "progression/AmbientLife.h"
#include "progression/BirdManager.h"
#include "resources/ResourceManager.h"
#include "shell/SoundPlayer.h"
#include "ui/Picture.h"
#include "world/AnimationSet.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"

#include <algorithm>

namespace
{
template <class T>
void readKey(T& value, const iUIni* ini, const WString& section, const char16_t* key)
{
    Utils::fromWString(value, ini->get(section, key));
}

// Below this, two points of a flight count as one (no new facing).
constexpr float FACING_EPSILON = 0.00001f;
} // namespace

cGMBird::cGMBird(iUIni* flockFile, int32_t variant) : iGMTerrainEffect(Vector2(0.0f, 0.0f)), m_variant(variant)
{
    m_body = new UI::cPicture(this);
    m_shadow = new UI::cPicture(this);
    m_animations = std::make_unique<cAnimationSet>(m_body);
    // The bird places its body itself (lifted by its height).
    m_animations->setOffsetLocked(true);
    pinChild(m_shadow, true);
    pinChild(m_body, true);
    // The pictures and the animation set must exist by now, since loadUIni() writes into all
    // three.
    loadUIni(flockFile, u"COMMON");
    m_body->show();
    m_shadow->show();
    show();
    enable();
    activate();
}

cGMBird::~cGMBird()
{
    hide();
    disable();
    deactivate();
    m_animations.reset();
}

void cGMBird::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainEffect::loadUIni(ini, section);

    const WString kindPath = ini->get(u"ANIMATION", u"type_" + Utils::toWString(m_variant));
    if (kindPath.empty()) {
        Ambient::warn(u"cGMBird::loadUIni - " + ini->getName() + u" names no kind file \"type_" +
                      Utils::toWString(m_variant) + u"\"; the bird has no pictures");
    } else {
        iUIni* kind = iResourceManager::getInstance()->getUIni(kindPath);
        m_body->loadUIni(kind, u"PIC_BODY");
        m_shadow->loadUIni(kind, u"PIC_SHADOW");
        m_animations->loadAnimation(kind, ANIM_STAND, cAnimationSet::MODE_FOUR_WAY, u"STAND");
        m_animations->loadAnimation(kind, ANIM_RUN, cAnimationSet::MODE_EIGHT_WAY, u"RUN");
        m_animations->loadAnimation(kind, ANIM_FLY, cAnimationSet::MODE_EIGHT_WAY, u"FLY");
        m_animations->setAnimationIndex(ANIM_STAND);
    }
    // Taken after the kind file has placed the picture and before the lift below. Later positions
    // are this base minus the height, so one lift never adds to another.
    m_body_base = m_body->getPosition();

    readKey(m_fly_speed, ini, section, u"fly_speed");
    readKey(m_middle_height_limits, ini, section, u"middle_height_limits");
    readKey(m_distance_height_coeff, ini, section, u"distance_height_coeff");
    readKey(m_sit_time, ini, section, u"sit_time");
    readKey(m_sleep_time, ini, section, u"sleep_time");
    // The file gives percent, the member holds a fraction. The default is turned into percent
    // first, so that both go through the same x 0.01 further down: a key of 45 becomes 0.45.
    float walkPercent = m_walk_probability * 100.0f;
    readKey(walkPercent, ini, section, u"walk_probability");
    readKey(m_walk_radius, ini, section, u"walk_radius");
    readKey(m_walk_speed, ini, section, u"walk_speed");
    readKey(m_shadow_alpha_range, ini, section, u"shadow_alpha_range");
    readKey(m_shadow_scale_range, ini, section, u"shadow_scale_range");
    readKey(m_max_height_for_scale, ini, section, u"max_height_for_scale");
    readKey(m_shadow_hide_alpha, ini, section, u"shadow_hide_alpha");
    readKey(m_shadow_hide_time, ini, section, u"shadow_hide_time");

    m_fade_time_left = m_shadow_hide_time;
    m_shadow_base_alpha = m_shadow->getAlpha();
    m_walk_probability = walkPercent * 0.01f;
    m_body->setPosition(m_body_base + Vector2(0.0f, -getHeight()));
}

void cGMBird::updateDeep()
{
    Ambient::applyCreatureDepth(*this, getHeight(), m_body);
}

void cGMBird::setDirection(const Vector2& v)
{
    m_direction = v;
    m_animations->setDirection(v);
}

void cGMBird::placeAt(const Vector3& perch)
{
    setPosition(Vector2(perch.x, perch.y));
    setHeight(perch.z);
    // Not clamped: a perch above max_height_for_scale gives a smaller,
    // fainter shadow still.
    Ambient::applyShadow(m_shadow, perch.z, m_max_height_for_scale, m_shadow_scale_range, m_shadow_alpha_range);
    // fadeShadow() multiplies this alpha, so it is kept before a fade factor touches it; otherwise
    // the factors would pile up.
    m_shadow_base_alpha = m_shadow->getAlpha();
}

// Turns the bird towards the sight point of its perch: at (100, 80) with the sight (160, 80) it
// faces (60, 0). A sight of (0, 0) means none and leaves the direction alone.
void cGMBird::faceSight()
{
    cGMBirdManager* manager = cGMBirdManager::getInstance();
    const Vector2 sight = manager != nullptr ? manager->getSight(m_perch, this) : Vector2(0.0f, 0.0f);
    if (sight.x != 0.0f || sight.y != 0.0f)
        setDirection(sight - getPosition());
}

void cGMBird::enterState(int32_t state)
{
    m_state = state;
    switch (state) {
    case STATE_SIT:
        faceSight();
        m_sit_time_left = Ambient::uniform(m_sit_time);
        m_animations->setAnimationIndex(ANIM_STAND);
        // Only a raised bird starts the landing fade, from the second value of shadow_hide_alpha
        // to the first. On the ground a fade still running from the take-off goes on.
        if (getHeight() > 0.0f) {
            m_fade_towards_first = true;
            m_fade_time_left = m_shadow_hide_time;
        }
        break;
    case STATE_WALK: {
        m_walk_index = 0;
        // Without a terrain or path finder the path stays null, and the first walkStep() turns the
        // walk back into a sit.
        m_walk_path.reset();
        cGMTerrain* terrain = cGMTerrain::getInstance();
        if (terrain != nullptr && terrain->getPathFinder() != nullptr) {
            const Vector2 goal = terrain->getRandomReachablePoint(getPosition(), Ambient::uniform(m_walk_radius));
            m_walk_path = terrain->getPathFinder()->findPath(getPosition(), goal);
        }
        m_animations->setAnimationIndex(ANIM_RUN);
        break;
    }
    case STATE_FLY:
        m_fade_time_left = m_shadow_hide_time;
        m_fade_towards_first = false;
        startFlight();
        break;
    case STATE_SLEEP:
        faceSight();
        m_sleep_time_left = Ambient::uniform(m_sleep_time);
        m_animations->setAnimationIndex(ANIM_STAND);
        break;
    default:
        break;
    }
}

// Picks the target perch and lays a curve to it from the present position, which after a walk is
// no longer the old perch; only the height comes from that. m_scared is read here and cleared at
// the end, so it counts for one take-off.
void cGMBird::startFlight()
{
    m_flight_start = Vector3(getPosition().x, getPosition().y, m_perch.z);
    const bool raisedOnly = Ambient::isThiefTime() || m_scared;
    Vector3 end = m_perch;
    cGMBirdManager* manager = cGMBirdManager::getInstance();
    if (manager != nullptr) {
        // No raised perch free: any free one will do; none at all: the bird
        // goes back to the perch it holds.
        Vector3 taken;
        if (manager->takePoint(this, raisedOnly, taken) || (raisedOnly && manager->takePoint(this, false, taken))) {
            // Given back only after the new perch is taken, so that the bird cannot draw the one
            // it is leaving.
            manager->releasePoint(m_perch, this);
            end = taken;
        }
    }
    m_perch = end;
    m_flight_end = end;

    m_flight_direction = m_flight_end - m_flight_start;
    m_flight_length = m_flight_direction.length();
    m_flown = 0.0f;
    if (m_flight_length > 0.0f)
        m_flight_direction /= m_flight_length;

    // The extra height grows with the distance inside its limits: 1000 units x 0.05 give 50, while
    // 200 units give 10 and are raised to 20. The inner max keeps the upper bound from falling
    // below the lower one, as std::clamp requires.
    const float extra = std::clamp(m_distance_height_coeff * m_flight_length, m_middle_height_limits.x,
                                   std::max(m_middle_height_limits.x, m_middle_height_limits.y));
    m_flight_control = (m_flight_start + m_flight_end) * 0.5f;
    m_flight_control.z = extra + std::max(m_flight_start.z, m_flight_end.z);

    m_animations->setAnimationIndex(ANIM_FLY);
    m_scared = false;
}

// A quadratic Bezier curve: t = 0.5 gives a quarter of each end plus half the control point.
// Between two ground perches with a control height of 50 the bird is thus 25 high at the middle.
Vector3 cGMBird::bezier(float t) const
{
    const float u = 1.0f - t;
    return m_flight_start * (u * u) + m_flight_control * (2.0f * t * u) + m_flight_end * (t * t);
}

void cGMBird::flightStep(float dt)
{
    // A flight whose start and end coincide has nothing to fly: it ends in
    // its first step.
    if (m_flight_length > 0.0f) {
        // t is the flown part of the straight distance: 250 units a second for 0.1 seconds on a
        // length of 500 add 0.05. The points before and after the step give the facing.
        const Vector3 p0 = bezier(m_flown / m_flight_length);
        m_flown += m_fly_speed * dt;
        const Vector3 p1 = bezier(std::min(m_flown / m_flight_length, 1.0f));
        placeAt(p1);
        if (std::abs(p1.x - p0.x) > FACING_EPSILON || std::abs(p1.y - p0.y) > FACING_EPSILON)
            setDirection(Vector2(p1.x - p0.x, p1.y - p0.y));
        if (m_flown < m_flight_length)
            return;
    }
    // Lands on the exact values of the perch: scare() compares the height with 0, so a bird on the
    // ground must not keep a rounding remainder.
    placeAt(m_flight_end);
    enterState(Ambient::isThiefTime() && m_flight_end.z != 0.0f ? STATE_SLEEP : STATE_SIT);
}

// Spends the distance of this step along the path, past as many points as it reaches: 80 units a
// second for 0.5 seconds give 40, so a point 30 away is passed and 10 go towards the next. Point 0
// counts as the start, so the first target is point 1.
void cGMBird::walkStep(float dt)
{
    if (m_walk_path == nullptr) {
        enterState(STATE_SIT);
        return;
    }
    const Poly& path = *m_walk_path;
    Vector2 position = getPosition();
    Vector2 step(0.0f, 0.0f);
    float remaining = m_walk_speed * dt;
    while (true) {
        if (m_walk_index + 1 >= path.getPointCount()) {
            enterState(STATE_SIT);
            break;
        }
        const Vector2& next = path.m_points[m_walk_index + 1];
        const Vector2 d = next - position;
        const float l = d.length();
        if (l > 0.0f)
            step = d;
        // A doubled point has l = 0 and is passed without reaching the division.
        if (remaining < l) {
            position += d * (remaining / l);
            break;
        }
        remaining -= l;
        position = next;
        ++m_walk_index;
    }
    setPosition(position);
    // Also after the walk ended: the bird keeps facing the way it walked.
    if (step.x != 0.0f || step.y != 0.0f)
        setDirection(step);
}

bool cGMBird::canWalk() const
{
    if (Ambient::isThiefTime() || m_perch.z != 0.0f)
        return false;
    return Math::random() <= m_walk_probability;
}

void cGMBird::scare()
{
    if ((m_state != STATE_SIT && m_state != STATE_WALK) || getHeight() != 0.0f)
        return;
    // Set before enterState(), because startFlight() reads it to ask for a raised perch.
    m_scared = true;
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(u"BIRD_FLY_AWAY", getPosition());
    enterState(STATE_FLY);
}

// k falls from 1 to 0 over the hide time. With shadow_hide_alpha (1, 0.2), 2 seconds in all and
// 0.5 left, k is 0.25: a take-off gives 0.2 + 0.8 x 0.25 = 0.4, a landing 1 - 0.8 x 0.25 = 0.8.
// With a hide time of 0 the alpha from placeAt() stays.
void cGMBird::fadeShadow()
{
    if (m_fade_time_left <= 0.0f)
        return;
    m_fade_time_left = std::max(0.0f, m_fade_time_left - getTickTimeGame());
    const float k = m_shadow_hide_time > 0.0f ? m_fade_time_left / m_shadow_hide_time : 0.0f;
    const float a = m_shadow_hide_alpha.x;
    const float b = m_shadow_hide_alpha.y;
    const float factor = m_fade_towards_first ? a + (b - a) * k : b + (a - b) * k;
    m_shadow->setAlpha(factor * m_shadow_base_alpha);
}

void cGMBird::update(float dt)
{
    switch (m_state) {
    case STATE_SIT:
        m_sit_time_left -= dt;
        if (m_sit_time_left <= 0.0f)
            enterState(canWalk() ? STATE_WALK : STATE_FLY);
        break;
    case STATE_WALK:
        walkStep(dt);
        break;
    case STATE_FLY:
        flightStep(dt);
        break;
    case STATE_SLEEP:
        // Asleep for as long as the early night lasts.
        m_sleep_time_left -= Ambient::isThiefTime() ? 0.0f : dt;
        if (m_sleep_time_left <= 0.0f)
            enterState(STATE_SIT);
        break;
    default:
        break;
    }
    m_animations->update(dt);
    // Follows the state step, which may have changed both the height used here and the alpha the
    // fade works from.
    m_body->setPosition(m_body_base + Vector2(0.0f, -getHeight()));
    fadeShadow();
}
