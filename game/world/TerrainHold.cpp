/*
 * Keeps a record of what one object took from the nets and the path finder, so that a release
 * hands back those cells and polygons and not ones worked out from its present place. The grids
 * are passed with each call and not remembered, so a release must get the same grids as the
 * taking.
 */
#include "world/TerrainHold.h"

#include "world/Net.h"
#include "world/PathFinder.h"
#include "world/SoilNet.h"

bool cGMTerrainHold::tryTakeCells(cGMNet& net, const Vector2& point, const Vector2& amount)
{
    if (!net.fits(point, amount))
        return false;
    takeCells(net, point, amount);
    return true;
}

void cGMTerrainHold::takeCells(cGMNet& net, const Vector2& point, const Vector2& amount)
{
    // occupy reports the cells it took; they are appended, so one hold can carry several
    // footprints.
    const std::vector<Point2> taken = net.occupy(point, amount);
    m_cells.insert(m_cells.end(), taken.begin(), taken.end());
}

bool cGMTerrainHold::takeSoilCell(cGMSoilNet& net, const Vector2& point)
{
    // The new cell is taken before the old one is released, so a failed attempt leaves the old
    // hold as it was.
    const std::optional<Point2> cell = net.occupy(point);
    if (!cell)
        return false;
    // An object stands on one soil cell: a new one replaces the old hold.
    if (m_soil_cell)
        net.release(*m_soil_cell);
    m_soil_cell = cell;
    return true;
}

void cGMTerrainHold::addObstacle(iGMPathFinder& pathfinder, const Poly& polygon)
{
    if (polygon.getPointCount() == 0)
        return;
    pathfinder.addObstacle(polygon);
    m_obstacles.push_back(polygon);
}

void cGMTerrainHold::addObstacles(iGMPathFinder& pathfinder,
                                  const std::vector<std::pair<cGMTerrainHold*, Poly>>& areas)
{
    std::list<Poly> polys;
    for (const auto& [hold, polygon] : areas) {
        if (polygon.getPointCount() == 0)
            continue;
        polys.push_back(polygon);
        // Each polygon is recorded in its own object's hold although the path finder gets one
        // list, so each object can later remove just its own.
        hold->m_obstacles.push_back(polygon);
    }
    if (!polys.empty())
        pathfinder.addObstacles(polys);
}

void cGMTerrainHold::releaseCells(cGMNet& net)
{
    net.release(m_cells);
    m_cells.clear();
}

void cGMTerrainHold::releaseSoilCell(cGMSoilNet& net)
{
    if (m_soil_cell)
        net.release(*m_soil_cell);
    m_soil_cell.reset();
}

void cGMTerrainHold::removeObstacles(iGMPathFinder& pathfinder)
{
    if (m_obstacles.empty())
        return;
    // One region update for all of them.
    pathfinder.removeObstacles(std::list<Poly>(m_obstacles.begin(), m_obstacles.end()));
    m_obstacles.clear();
}

void cGMTerrainHold::releaseAll(cGMNet* net, cGMSoilNet* soilNet, iGMPathFinder* pathfinder)
{
    if (net != nullptr)
        releaseCells(*net);
    if (soilNet != nullptr)
        releaseSoilCell(*soilNet);
    if (pathfinder != nullptr)
        removeObstacles(*pathfinder);
}
