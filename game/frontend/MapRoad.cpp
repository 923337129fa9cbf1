/*
 * Turns a list of points into a road that can be measured. The constructor walks the curves in
 * short straight steps and stores each sample with the road length up to it, in two vectors of
 * equal size. pointAt() searches those lengths and interpolates between two samples, and place()
 * calls it at equal distances.
 */
#include "frontend/MapRoad.h"

#include "core/Poly.h"

#include <algorithm>
#include <cmath>

namespace
{
// Steps per curve: a stone lands within a pixel of the drawn road.
constexpr int STEPS = 32;
} // namespace

cMapRoad::cMapRoad(const WString& points)
{
    Poly poly;
    poly.load(points);
    const unsigned count = poly.getPointCount();
    if (count < 2)
        return;
    m_samples.push_back(poly[0]);
    m_lengths.push_back(0.0f);
    auto add = [&](const Vector2& point) {
        const Vector2 step = point - m_samples.back();
        m_lengths.push_back(m_lengths.back() + std::sqrt(step.x * step.x + step.y * step.y));
        m_samples.push_back(point);
    };
    // Two points: a straight road.
    if (count == 2) {
        add(poly[1]);
        return;
    }
    // An end point is also the next curve's start, hence the step of 2. Five points give curves at
    // 0 and 2; a sixth has no partner and is ignored.
    for (unsigned i = 0; i + 2 < count; i += 2) {
        const Vector2 a = poly[i], c = poly[i + 1], b = poly[i + 2];
        // Starts at 1, as the curve's start is already the last sample.
        for (int s = 1; s <= STEPS; ++s) {
            const float t = float(s) / STEPS, u = 1.0f - t;
            add(a * (u * u) + c * (2.0f * u * t) + b * (t * t));
        }
    }
}

Vector2 cMapRoad::pointAt(float distance) const
{
    if (m_samples.empty())
        return Vector2(0.0f, 0.0f);
    if (distance <= 0.0f || m_samples.size() == 1)
        return m_samples.front();
    if (distance >= getLength())
        return m_samples.back();
    // Finds the first sample beyond the distance; the checks above keep i between 1 and the last
    // index. With lengths 0, 3, 7 and distance 5, i is 2 and t is 0.5.
    const size_t i = size_t(std::upper_bound(m_lengths.begin(), m_lengths.end(), distance) - m_lengths.begin());
    const float from = m_lengths[i - 1], span = m_lengths[i] - from;
    const float t = span > 0.0f ? (distance - from) / span : 0.0f;
    return m_samples[i - 1] + (m_samples[i] - m_samples[i - 1]) * t;
}

std::vector<Vector2> cMapRoad::place(int count) const
{
    std::vector<Vector2> places;
    if (isEmpty() || count < 1)
        return places;
    // One place needs no step, which also avoids dividing by 0. Five places on a road of length
    // 100 stand at 0, 25, 50, 75 and 100.
    const float step = count > 1 ? getLength() / float(count - 1) : 0.0f;
    for (int i = 0; i < count; ++i)
        places.push_back(pointAt(step * float(i)));
    return places;
}
