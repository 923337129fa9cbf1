#pragma once

// Small grids drawn as text for the path finder's tests: one character per
// cell of 16 x 16 units. '#' is an obstacle, 'S' and 'G' mark the start and
// the goal (at their cells' centres), anything else is free ground. The
// outer ring of the drawing is the grid's own blocked ring whatever it shows.

#include "core/Poly.h"
#include "world/AstarPathfinder.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace PathMaps
{
constexpr float CELL = 16.0f;

inline Vector2 centreOf(int column, int row)
{
    return Vector2((float(column) + 0.5f) * CELL, (float(row) + 0.5f) * CELL);
}

inline Poly rectPolygon(float x0, float y0, float x1, float y1)
{
    Poly poly;
    poly.addPoint(Vector2(x0, y0));
    poly.addPoint(Vector2(x1, y0));
    poly.addPoint(Vector2(x1, y1));
    poly.addPoint(Vector2(x0, y1));
    return poly;
}

// A polygon that covers exactly one cell (and touches none beside it).
inline Poly cellPolygon(int column, int row)
{
    const float x0 = float(column) * CELL + 0.5f, y0 = float(row) * CELL + 0.5f;
    return rectPolygon(x0, y0, x0 + CELL - 1.0f, y0 + CELL - 1.0f);
}

struct Map
{
    std::unique_ptr<cGMAstarPathfinder> finder;
    Vector2 start;
    Vector2 goal;
};

inline Map draw(const std::vector<std::string>& rows)
{
    Map map;
    const int height = int(rows.size());
    const int width = int(rows.front().size());
    map.finder = std::make_unique<cGMAstarPathfinder>(Vector2(width * CELL, height * CELL), Vector2(CELL, CELL));
    map.finder->clear();
    std::list<Poly> obstacles;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
        {
            const char ch = rows[r][c];
            const bool ring = r == 0 || c == 0 || r == height - 1 || c == width - 1;
            if (ch == '#' && !ring)
                obstacles.push_back(cellPolygon(c, r));
            if (ch == 'S')
                map.start = centreOf(c, r);
            if (ch == 'G')
                map.goal = centreOf(c, r);
        }
    map.finder->addObstacles(obstacles);
    return map;
}

inline float pathLength(const Poly& path)
{
    float length = 0.0f;
    for (unsigned i = 1; i < path.getPointCount(); ++i)
        length += (path[i] - path[i - 1]).length();
    return length;
}
} // namespace PathMaps
