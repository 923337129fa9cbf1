#pragma once

#include "core/Vector2.h"
#include "core/WString.h"

#include <vector>

// The road of a map page that its level stones lie on: a chain of quadratic
// curves (a start point, then a control point and an end point per curve),
// written as the points "x,y; x,y; ..." in the map's coordinates. The
// stones of a page are spread along the whole road at equal steps of its
// length, however many levels the page holds.
class cMapRoad
{
public:
    cMapRoad() = default;
    // An even number of points drops the last one; fewer than two make no
    // road.
    explicit cMapRoad(const WString& points);

    bool isEmpty() const { return m_samples.size() < 2; }
    float getLength() const { return m_lengths.empty() ? 0.0f : m_lengths.back(); }
    // The point at the distance along the road, clamped to its ends.
    Vector2 pointAt(float distance) const;
    // count places from the road's start to its end at equal steps (one
    // place: the start); none without a road.
    std::vector<Vector2> place(int count) const;

private:
    // The curves walked in short straight steps, and the length up to each.
    std::vector<Vector2> m_samples;
    std::vector<float> m_lengths;
};
