#pragma once

#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <list>
#include <memory>

class iUIni;

// The movement questions of a level: may a walker get from here to there,
// along which polyline, which free spot lies nearest to a point, and which
// reachable point lies next to an object that stands on blocked ground.
// Coordinates are terrain coordinates (x to the right, y downwards).
//
// Obstacles are counted: every polygon added raises a count on the cells it
// touches and removing it lowers the count again, so a cell is free only
// when every obstacle covering it is gone. A polygon must be removed exactly
// as often as it was added; cGMTerrainHold keeps that record for objects.
class iGMPathFinder
{
public:
    virtual ~iGMPathFinder() = default;

    virtual void addObstacles(const std::list<Poly>& polys) = 0;
    virtual void addObstacle(const Poly& poly) = 0;
    // Stops at the first polygon without points.
    virtual void removeObstacles(const std::list<Poly>& polys) = 0;
    virtual void removeObstacle(const Poly& poly) = 0;
    // Forgets every count (the walkable area too), then adds the polygons up
    // to the first one without points.
    virtual void resetObstacles(const std::list<Poly>& polys) = 0;
    // Whether a path can exist: both points lie in one region of connected
    // cells. False when `to` lies outside the grid.
    virtual bool isConnected(const Vector2& from, const Vector2& to) = 0;
    // The walk from `from` to `to`, or null when there is none. A path that
    // needed a search ends at the centre of the goal cell.
    virtual std::unique_ptr<Poly> findPath(const Vector2& from, const Vector2& to) = 0;
    virtual bool isFree(const Vector2& point) = 0;
    // The centre of the free cell nearest to position; with prefer other
    // than (-1, -1) only cells of prefer's region count. Without a match out
    // is position. Returns out.
    virtual Vector2& findNearestFree(Vector2& out, const Vector2& position, const Vector2& prefer) = 0;
    // The target when it is reachable from `from`, else the centre of the
    // nearest cell around it that is; without one the target. Returns out.
    virtual Vector2& getApproachPoint(Vector2& out, const Vector2& from, const Vector2& target) = 0;
    // Outlines the cells that carry obstacles.
    virtual void drawDebug() = 0;
};

// The level's path finder for a terrain of that size, its cell size read
// from the key "pathfinder_cell_size" of the section (16 by 16 when the key
// is missing, does not parse or is not positive).
std::unique_ptr<iGMPathFinder> createPathfinder(iUIni* ini, const WString& section, const Vector2& size);
