#pragma once

#include "core/Point2.h"
#include "core/Poly.h"
#include "core/Vector2.h"

#include <optional>
#include <utility>
#include <vector>

class cGMNet;
class cGMSoilNet;
class iGMPathFinder;

// What one object holds on the level's grids: the placement-net cells it
// occupied, its soil-net cell and the obstacle polygons it added to the path
// finder. Releasing gives back exactly what was taken and forgets it, so an
// object that never took anything (a refused placement) releases nothing, a
// second release is harmless, and an object moved after placing gives back
// the cells and the polygon of its old place. Nets and path finders count
// their occupations; releasing anything not taken would free cells another
// object still holds or leave a negative obstacle count behind.
class cGMTerrainHold
{
public:
    // Occupies the footprint when it fits the placement net (every cell
    // exists and is free); false, taking nothing, when it does not.
    bool tryTakeCells(cGMNet& net, const Vector2& point, const Vector2& amount);
    // Occupies the footprint's existing cells whether free or not (a saved
    // or configured layout put back as it was).
    void takeCells(cGMNet& net, const Vector2& point, const Vector2& amount);
    // Occupies the soil cell under the point when there is one; false otherwise.
    bool takeSoilCell(cGMSoilNet& net, const Vector2& point);
    // Adds the polygon as an obstacle; a polygon without points adds nothing.
    void addObstacle(iGMPathFinder& pathfinder, const Poly& polygon);

    // Adds every polygon to the path finder in one update, each recorded in
    // the hold it belongs to (polygons without points are skipped).
    static void addObstacles(iGMPathFinder& pathfinder, const std::vector<std::pair<cGMTerrainHold*, Poly>>& areas);

    void releaseCells(cGMNet& net);
    void releaseSoilCell(cGMSoilNet& net);
    // Drops the record of the soil cell without releasing it (its owner gave
    // it back to the soil net already).
    void forgetSoilCell() { m_soil_cell.reset(); }
    void removeObstacles(iGMPathFinder& pathfinder);
    // Everything held, on the grids given (a null grid keeps its part held).
    void releaseAll(cGMNet* net, cGMSoilNet* soilNet, iGMPathFinder* pathfinder);

    bool holdsCells() const { return !m_cells.empty(); }
    bool holdsSoilCell() const { return m_soil_cell.has_value(); }
    bool holdsObstacle() const { return !m_obstacles.empty(); }
    bool holdsNothing() const { return !holdsCells() && !holdsSoilCell() && !holdsObstacle(); }
    const std::vector<Point2>& getCells() const { return m_cells; }
    const std::optional<Point2>& getSoilCell() const { return m_soil_cell; }
    const std::vector<Poly>& getObstacles() const { return m_obstacles; }

private:
    std::vector<Point2> m_cells;
    std::optional<Point2> m_soil_cell;
    std::vector<Poly> m_obstacles;
};
