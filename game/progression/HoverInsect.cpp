/*
 * Runs an insect's cycle of hiding, hovering and flying between the points of a graph. update()
 * counts down the state's time or moves along the path, enterState() makes the change and draws
 * the new state's times, and bob() sets the height of body and shadow in every state, even while
 * hidden. Insects on one graph share its occupied flags: construct() claims a point, startFlight()
 * moves the claim to the target at take-off, and the destructor gives it back.
 */
#include "progression/HoverInsect.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "progression/AmbientLife.h"
#include "resources/ResourceManager.h"
#include "ui/Picture.h"
#include "world/Graph.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float TIME_EPSILON = 0.00001f;
constexpr float TWO_PI = 6.28318530718f;
} // namespace

cGMHoverInsect::cGMHoverInsect(cGraph* graph, const Vector2& hiddenTimeRange)
    : iGMTerrainEffect(Vector2(0.0f, 0.0f)), m_graph(graph), m_hidden_time_range(hiddenTimeRange)
{
    m_shadow = new UI::cPicture(this);
    m_body = new UI::cPicture(this);
    pinChild(m_shadow, true);
    pinChild(m_body, true);
}

cGMHoverInsect::~cGMHoverInsect()
{
    hide();
    disable();
    deactivate();
    // With an empty graph no point was claimed and the index is still 0; the size test keeps it
    // from reaching into the empty array.
    if (m_graph != nullptr && m_point_index < m_graph->getPoints().size())
        m_graph->getPoints()[m_point_index].occupied = false;
}

// Called from the kind's constructor, not from the base one: load() needs bodySection(), which is
// pure virtual until the kind's own construction has begun.
void cGMHoverInsect::construct(const WString& file)
{
    load(iResourceManager::getInstance()->getUIni(file));
    m_body->show();
    m_shadow->show();
    show();
    enable();
    activate();

    if (m_graph != nullptr && !m_graph->getPoints().empty()) {
        m_point_index = m_graph->getRandomFreePoint();
        cGraph::sPoint& point = m_graph->getPoints()[m_point_index];
        point.occupied = true;
        setPosition(point.position);
    }
    m_flight_origin = getPosition();

    Vector2 v(0.0f, 0.0f);
    while (v.x == 0.0f && v.y == 0.0f)
        v = Vector2(Math::random(-1.0f, 1.0f), Math::random(-1.0f, 1.0f));
    face(v);

    m_state = STATE_HIDDEN;
    hide();
    m_hidden_time_left = Ambient::uniform(m_hidden_time_range);
    takeStateAnimations();
    // The period time left starts at 0, so this tiny step already draws a period and an amplitude
    // and puts body and shadow in place before the first frame.
    bob(0.0001f);
}

void cGMHoverInsect::load(iUIni* file)
{
    if (file == nullptr)
        return;
    iGMTerrainEffect::loadUIni(file, u"COMMON");
    const WString body = bodySection();
    m_body->loadUIni(file, body);
    m_shadow->loadUIni(file, u"PIC_SHADOW");
    m_body_base = m_body->getPosition();
    // Indexed by state: hover, fly, hidden. The hidden state reuses the standing animation.
    const char16_t* const bodyAnims[3] = {u"ANIM_STAND", u"ANIM_FLY", u"ANIM_STAND"};
    for (int state = 0; state < 3; ++state) {
        m_body_anims[state].loadUIni(file, bodyAnims[state]);
        m_shadow_anims[state].loadUIni(file, u"PIC_SHADOW");
    }

    uint32_t variants = 1;
    Utils::fromWString(variants, file->get(body, u"variants"));
    // Keeps the range for the random pick valid: 0 becomes 1, and the upper bound still fits the
    // cast to int.
    variants = std::clamp(variants, 1u, uint32_t(INT32_MAX));
    m_variant = Math::randomInt(1, int(variants));
    const WString texture = file->get(body, u"picture_" + Utils::toWString(m_variant));
    for (int state = 0; state < 3; ++state) {
        m_body_anims[state].picture = texture;
        m_shadow_anims[state].picture = file->get(u"PIC_SHADOW", u"picture");
    }

    Utils::fromWString(m_speed, file->get(u"COMMON", u"speed"));
    Utils::fromWString(m_spread, file->get(u"COMMON", u"spread"));
    Utils::fromWString(m_stand_time, file->get(u"COMMON", u"stand_time"));
    Utils::fromWString(m_vibration_period, file->get(u"COMMON", u"vibration_period"));
    Vector2 heights(0.0f, 0.0f);
    Utils::fromWString(heights, file->get(u"COMMON", u"height_range"));
    // A height_range of 10,30 gives a half span of 10 and a middle of 20, so the bob stays between
    // 10 and 30.
    m_half_span = (heights.y - heights.x) * 0.5f;
    m_middle = (heights.x + heights.y) * 0.5f;
    Utils::fromWString(m_shadow_alpha_range, file->get(u"COMMON", u"shadow_alpha_range"));
    Utils::fromWString(m_shadow_scale_range, file->get(u"COMMON", u"shadow_scale_range"));
}

void cGMHoverInsect::updateDeep()
{
    Ambient::applyCreatureDepth(*this, getHeight(), m_body);
}

void cGMHoverInsect::face(const Vector2& d)
{
    m_body->setTransformFlag(UI::cControl::TF_MIRROR_Y, d.x > 0.0f);
    m_body->setTransformFlag(UI::cControl::TF_MIRROR_X, d.y < 0.0f);
}

void cGMHoverInsect::takeStateAnimations()
{
    Ambient::startAtRandom(m_body, m_body_anims[m_state]);
    Ambient::startAtRandom(m_shadow, m_shadow_anims[m_state]);
}

void cGMHoverInsect::enterState(int32_t state)
{
    switch (state) {
    case STATE_HOVER:
        m_state = state;
        show();
        m_hover_time_left = Ambient::uniform(m_stand_time);
        break;
    case STATE_FLY:
        m_flight_speed = Ambient::uniform(m_speed);
        // The state changes only after a path was found.
        if (!startFlight()) {
            // Nowhere to go from here: it hovers on.
            enterState(STATE_HOVER);
            return;
        }
        m_state = state;
        break;
    case STATE_HIDDEN:
        m_state = state;
        hide();
        m_hidden_time_left = Ambient::uniform(m_hidden_time_range);
        break;
    default:
        return;
    }
    takeStateAnimations();
}

bool cGMHoverInsect::startFlight()
{
    if (m_graph == nullptr || m_graph->getPoints().empty())
        return false;
    std::unique_ptr<Poly> path;
    uint32_t target = 0;
    for (int i = 0; i < FLIGHT_TRIES && path == nullptr; ++i) {
        target = m_graph->getRandomFreePoint();
        path = m_graph->getPath(m_point_index, target);
    }
    // The random picks found no way: try every free point in turn, so that
    // a graph without any reachable free point ends the search.
    for (uint32_t k = 0; k < m_graph->getPointCount() && path == nullptr; ++k) {
        // The insect's own point is marked occupied as well, so this search passes over it.
        if (m_graph->getPoints()[k].occupied)
            continue;
        target = k;
        path = m_graph->getPath(m_point_index, target);
    }
    if (path == nullptr || path->getPointCount() == 0)
        return false;

    m_path = std::move(path);
    m_path_index = 0;
    // Point 0 only records the start: flightStep() heads for point 1 from wherever the insect is.
    m_path->setPoint(0, m_flight_origin);
    const uint32_t last = m_path->getPointCount() - 1;
    // Each axis gets its own offset and sign: a spread of 5 lands up to 5 units to either side in
    // x and in y.
    const Vector2 landing = m_path->m_points[last] +
                            Vector2(Math::random(0.0f, m_spread) * float(Math::randomSign(0.5f)),
                                    Math::random(0.0f, m_spread) * float(Math::randomSign(0.5f)));
    m_path->setPoint(last, landing);
    m_flight_origin = landing;

    // Freed before the target is claimed; the other way round, a target equal to the held point
    // would end up marked free.
    m_graph->getPoints()[m_point_index].occupied = false;
    m_point_index = target;
    m_graph->getPoints()[m_point_index].occupied = true;
    return true;
}

void cGMHoverInsect::flightStep(float dt)
{
    if (m_path == nullptr || m_path_index + 1 >= m_path->getPointCount()) {
        enterState(stateAfterFlight());
        return;
    }
    Vector2 position = getPosition();
    Vector2 d(0.0f, 0.0f);
    // One step may pass several points. At speed 100, a dt of 0.5 s covers 50 units: if the next
    // point is 30 away, 0.3 s are used up and the other 0.2 s go into the next leg.
    while (dt > TIME_EPSILON) {
        d = m_path->m_points[m_path_index + 1] - position;
        const float l = d.length();
        const float s = dt * m_flight_speed;
        // The strict comparison sends a distance of 0 to the branch below, so s / l never divides
        // by zero.
        if (s < l) {
            position += d * (s / l);
            break;
        }
        ++m_path_index;
        position = m_path->m_points[m_path_index];
        if (m_path_index + 1 >= m_path->getPointCount()) {
            // Landed where the previous step left it.
            enterState(stateAfterFlight());
            return;
        }
        // A speed of 0 gets here only when the next point is at distance 0; the remaining time is
        // then dropped, which ends the loop.
        dt = m_flight_speed > 0.0f ? dt - l / m_flight_speed : 0.0f;
    }
    setPosition(position);
    face(d);
}

void cGMHoverInsect::bob(float dt)
{
    m_period_time_left -= dt;
    if (m_period_time_left <= 0.0f) {
        m_period = Ambient::uniform(m_vibration_period);
        m_period_time_left = m_period;
        m_amplitude = Math::random(m_half_span * 0.5f, m_half_span);
    }
    // The phase falls from 1 to 0 over a period. The sine is 0 at both ends, so a new period and
    // amplitude take over near the middle height without a visible jump.
    const float phase = m_period > 0.0f ? m_period_time_left / m_period : 0.0f;
    const float height = std::sin(phase * TWO_PI) * m_amplitude + m_middle;
    setHeight(height);
    // Up is negative y on the terrain, so the height is subtracted.
    m_body->setPosition(m_body_base + Vector2(0.0f, -height));
    placeLifted(height);
    // Half span plus middle is the top of the height range, 10 + 20 = 30 for a range of 10,30.
    Ambient::applyShadow(m_shadow, height, m_half_span + m_middle, m_shadow_scale_range, m_shadow_alpha_range);
}

void cGMHoverInsect::update(float dt)
{
    switch (m_state) {
    case STATE_HOVER:
        m_hover_time_left -= dt;
        if (m_hover_time_left <= 0.0f)
            enterState(STATE_FLY);
        break;
    case STATE_FLY:
        flightStep(dt);
        break;
    case STATE_HIDDEN:
        // While the kind's condition does not hold, the remaining time is kept, not reset, and
        // runs on from there later.
        m_hidden_time_left -= hiddenTimeRuns() ? dt : 0.0f;
        if (m_hidden_time_left <= 0.0f)
            enterState(STATE_HOVER);
        break;
    default:
        break;
    }
    bob(dt);
    m_body->rollAnimation(dt, 0);
    m_shadow->rollAnimation(dt, 0);
}
