// The grid path finder: cells and clamping, obstacle counts and regions,
// paths drawn as small maps, nearest free points and approach points.

#include "core/Math.h"
#include "core/UIni.h"
#include "world/AstarPathfinder.h"
#include "world/PathMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using PathMaps::centreOf;
using PathMaps::draw;
using PathMaps::pathLength;

namespace
{
std::unique_ptr<cUIni> iniOf(const std::string& utf8)
{
    const std::vector<uint8_t> bytes = cUIni::convertSource(utf8);
    return std::make_unique<cUIni>(u"test.ini", bytes.data(), bytes.size());
}

std::vector<Vector2> pointsOf(const Poly& poly)
{
    return std::vector<Vector2>(poly.m_points.begin(), poly.m_points.end());
}
} // namespace

// ---------------------------------------------------------------- the grid

TEST(AstarPathfinder, GridSizeFollowsTerrainAndCellSize)
{
    const struct
    {
        const char* common;
        Vector2 terrain;
        uint32_t columns, rows;
        Vector2 cell;
    } cases[] = {
        {"", {1024, 768}, 64, 48, {16, 16}},
        // Partial cells at the right and bottom are dropped.
        {"", {1000, 770}, 62, 48, {16, 16}},
        {"pathfinder_cell_size=\"32,8\"", {1024, 768}, 32, 96, {32, 8}},
        {"pathfinder_cell_size=\"none\"", {320, 160}, 20, 10, {16, 16}},
        // A cell without extent would divide the terrain into nothing.
        {"pathfinder_cell_size=\"0,-4\"", {320, 160}, 20, 10, {16, 16}},
        {"", {0, 0}, 0, 0, {16, 16}},
    };
    for (const auto& c : cases)
    {
        auto ini = iniOf(std::string("[COMMON]\n") + c.common + "\n");
        auto finder = createPathfinder(ini.get(), u"COMMON", c.terrain);
        auto* grid = dynamic_cast<cGMAstarPathfinder*>(finder.get());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->getColumns(), c.columns) << c.common;
        EXPECT_EQ(grid->getRows(), c.rows) << c.common;
        EXPECT_EQ(grid->getCellSize(), c.cell) << c.common;
    }
}

TEST(AstarPathfinder, ANewFinderIsBlockedEverywhere)
{
    cGMAstarPathfinder finder(Vector2(1024, 768), Vector2(16, 16));
    for (const Vector2& p : {Vector2(8, 8), Vector2(500, 400), Vector2(1000, 700)})
        EXPECT_FALSE(finder.isFree(p));
    EXPECT_EQ(finder.findPath(Vector2(100, 100), Vector2(110, 100)), nullptr);
    EXPECT_EQ(finder.findPath(Vector2(100, 100), Vector2(900, 600)), nullptr);
    // Its outer ring is fixed; the rest only counted.
    EXPECT_EQ(finder.getCell(0, 5).fixed_block, 1);
    EXPECT_EQ(finder.getCell(47, 5).fixed_block, 1);
    EXPECT_EQ(finder.getCell(5, 63).fixed_block, 1);
    EXPECT_EQ(finder.getCell(5, 5).fixed_block, 0);
    EXPECT_EQ(finder.getCell(5, 5).obstacles, 1);
}

TEST(AstarPathfinder, PointsOutsideTheGridMapToTheLastCell)
{
    cGMAstarPathfinder finder(Vector2(160, 160), Vector2(16, 16));
    const struct
    {
        Vector2 point;
        int row, column;
    } cases[] = {
        {{0, 0}, 0, 0},     {{159.9f, 8}, 0, 9}, {{160, 8}, 0, 9},
        {{8, 500}, 9, 0},   {{-1, 8}, 0, 9},     {{8, -0.5f}, 9, 0},
        {{NAN, 8}, 0, 9},
    };
    for (const auto& c : cases)
    {
        const auto* cell = finder.cellAt(c.point);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->row, c.row) << c.point.x << "," << c.point.y;
        EXPECT_EQ(cell->column, c.column) << c.point.x << "," << c.point.y;
    }
}

// ---------------------------------------------------------------- counts and regions

TEST(AstarPathfinder, ObstacleCountsAddUpAndGoNegative)
{
    auto map = draw({
        "########",
        "#......#",
        "#......#",
        "#......#",
        "########",
    });
    cGMAstarPathfinder& f = *map.finder;
    const Poly block = PathMaps::rectPolygon(33, 17, 63, 31); // cells (2,1) and (3,1)
    f.addObstacle(block);
    f.addObstacle(block);
    f.removeObstacle(block);
    EXPECT_EQ(f.getCell(1, 2).obstacles, 1);
    EXPECT_FALSE(f.isFree(centreOf(2, 1)));
    f.removeObstacle(block);
    EXPECT_TRUE(f.isFree(centreOf(2, 1)));
    // Removing what is not there leaves a negative count, which blocks.
    f.removeObstacle(block);
    EXPECT_EQ(f.getCell(1, 3).obstacles, -1);
    EXPECT_FALSE(f.isFree(centreOf(3, 1)));
    EXPECT_EQ(f.getRegion(1, 3), -1);

    // A polygon within one cell's shrunk rectangle touches no cell; one
    // without points changes nothing.
    f.addObstacle(PathMaps::rectPolygon(84, 20, 90, 26));
    EXPECT_TRUE(f.isFree(centreOf(5, 1)));
    f.addObstacle(Poly());
    EXPECT_TRUE(f.isFree(centreOf(5, 1)));
}

TEST(AstarPathfinder, ObstacleListsStopAtAnEmptyPolygon)
{
    auto map = draw({
        "#######",
        "#.....#",
        "#######",
    });
    cGMAstarPathfinder& f = *map.finder;
    const Poly a = PathMaps::cellPolygon(1, 1), b = PathMaps::cellPolygon(3, 1), c = PathMaps::cellPolygon(5, 1);
    // Adding skips the empty polygon and goes on.
    f.addObstacles({a, Poly(), b, c});
    EXPECT_FALSE(f.isFree(centreOf(1, 1)));
    EXPECT_FALSE(f.isFree(centreOf(5, 1)));
    // Removing stops at it: c stays.
    f.removeObstacles({a, b, Poly(), c});
    EXPECT_TRUE(f.isFree(centreOf(1, 1)));
    EXPECT_TRUE(f.isFree(centreOf(3, 1)));
    EXPECT_FALSE(f.isFree(centreOf(5, 1)));
    // Reset forgets every count, then adds up to the empty polygon.
    f.resetObstacles({b, Poly(), a});
    EXPECT_TRUE(f.isFree(centreOf(1, 1)));
    EXPECT_FALSE(f.isFree(centreOf(3, 1)));
    EXPECT_TRUE(f.isFree(centreOf(5, 1)));
    f.clear();
    EXPECT_TRUE(f.isFree(centreOf(3, 1)));
    EXPECT_FALSE(f.isFree(centreOf(0, 1)));
}

TEST(AstarPathfinder, RegionsAreNumberedByTheirFirstCell)
{
    auto map = draw({
        "#######",
        "#..#..#",
        "#..#.##",
        "####..#",
        "#.#####",
        "#######",
    });
    const cGMAstarPathfinder& f = *map.finder;
    const int columns = 7;
    EXPECT_EQ(f.getRegion(1, 1), 1 * columns + 1);
    EXPECT_EQ(f.getRegion(2, 2), 1 * columns + 1);
    EXPECT_EQ(f.getRegion(1, 4), 1 * columns + 4);
    EXPECT_EQ(f.getRegion(3, 5), 1 * columns + 4);
    // A free cell whose eight neighbours are all blocked is a region of its own.
    EXPECT_EQ(f.getRegion(4, 1), 4 * columns + 1);
    EXPECT_EQ(f.getRegion(1, 3), -1);
}

TEST(AstarPathfinder, CellsTouchingAtACornerShareARegionAndThePathStepsAcross)
{
    auto map = draw({
        "######",
        "#S.###",
        "###.G#",
        "######",
    });
    cGMAstarPathfinder& f = *map.finder;
    EXPECT_EQ(f.getRegion(1, 2), f.getRegion(2, 3));
    EXPECT_TRUE(f.isConnected(map.start, map.goal));
    auto path = f.findPath(map.start, map.goal);
    ASSERT_NE(path, nullptr);
    // Straight on, diagonally through the corner, straight on.
    EXPECT_EQ(pointsOf(*path), (std::vector<Vector2>{map.start, centreOf(2, 1), centreOf(3, 2), map.goal}));
    EXPECT_NEAR(pathLength(*path), 16 + 16 * std::sqrt(2.0f) + 16, 0.01f);
}

// ---------------------------------------------------------------- paths

TEST(AstarPathfinder, PathsDrawnAsMaps)
{
    const struct
    {
        const char* name;
        std::vector<std::string> rows;
        float length; // < 0: no path
        unsigned points;
    } cases[] = {
        {"open ground: straight",
         {"##########",
          "#S.......#",
          "#........#",
          "#......G.#",
          "##########"},
         std::sqrt(96.0f * 96 + 32 * 32), 2},
        {"a wall with gaps above and below",
         {"##########",
          "#........#",
          "#.S..#...#",
          "#....#.G.#",
          "#....#...#",
          "#........#",
          "##########"},
         // Over the top of the wall, then down past its corner.
         std::sqrt(48.0f * 48 + 16 * 16) + 2 * 16 * std::sqrt(2.0f), 4},
        {"a closed pen",
         {"###########",
          "#.........#",
          "#.#######.#",
          "#.#S....#.#",
          "#.#.....#G#",
          "#.#######.#",
          "#.........#",
          "###########"},
         -1, 0},
        {"a goal walled in",
         {"#########",
          "#S......#",
          "#....###.",
          "#....#G##",
          "#....###.",
          "#########"},
         -1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto map = draw(c.rows);
        auto path = map.finder->findPath(map.start, map.goal);
        if (c.length < 0)
        {
            if (path)
                ADD_FAILURE() << "unexpected path of length " << pathLength(*path);
            continue;
        }
        ASSERT_NE(path, nullptr);
        EXPECT_NEAR(pathLength(*path), c.length, 0.01f);
        EXPECT_EQ(path->getPointCount(), c.points);
        EXPECT_EQ((*path)[0], map.start);
        EXPECT_EQ((*path)[path->getPointCount() - 1], map.goal);
    }
}

TEST(AstarPathfinder, EveryLegOfASearchedPathIsWalkable)
{
    // A pen open at one side with the goal outside, behind its wall. The
    // last leg steps diagonally past the wall's corner, which the straight
    // walk test counts as touching it: such a leg is one cell's step.
    auto map = draw({
        "###########",
        "#.........#",
        "#.#######.#",
        "#.#S......#",
        "#.#.....#G#",
        "#.#######.#",
        "#.........#",
        "###########",
    });
    cGMAstarPathfinder& f = *map.finder;
    ASSERT_TRUE(f.isConnected(map.start, map.goal));
    auto path = f.findPath(map.start, map.goal);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(pointsOf(*path), (std::vector<Vector2>{map.start, centreOf(8, 3), map.goal}));
    for (unsigned i = 1; i < path->getPointCount(); ++i)
    {
        const Vector2 leg = (*path)[i] - (*path)[i - 1];
        const bool oneStep = std::fabs(leg.x) <= 16 && std::fabs(leg.y) <= 16;
        EXPECT_TRUE(f.isSegmentFree((*path)[i - 1], (*path)[i]) || oneStep) << "leg " << i;
    }
}

TEST(AstarPathfinder, ASearchedPathEndsAtTheGoalCellsCentre)
{
    auto map = draw({
        "########",
        "#S.#...#",
        "#..#...#",
        "#......#",
        "########",
    });
    const Vector2 to = centreOf(5, 1) + Vector2(5, -3);
    auto path = map.finder->findPath(map.start + Vector2(2, 2), to);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ((*path)[0], map.start + Vector2(2, 2));
    EXPECT_EQ((*path)[path->getPointCount() - 1], centreOf(5, 1));
    EXPECT_GT(path->getPointCount(), 2u);
    EXPECT_GT(map.finder->getLastExpanded(), 0u);
}

TEST(AstarPathfinder, EndpointsAtTheGridsEdges)
{
    auto map = draw({
        "######",
        "#....#",
        "#....#",
        "######",
    });
    cGMAstarPathfinder& f = *map.finder;
    const Vector2 from = centreOf(1, 1) + Vector2(3, 3);
    // One free cell: the two points as given.
    auto same = f.findPath(from, centreOf(1, 1));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(pointsOf(*same), (std::vector<Vector2>{from, centreOf(1, 1)}));
    // On the right border: inside the rectangle, but in the blocked ring.
    EXPECT_EQ(f.findPath(from, Vector2(96, 24)), nullptr);
    EXPECT_EQ(f.findPath(from, Vector2(97, 24)), nullptr);
    EXPECT_FALSE(f.isConnected(from, Vector2(97, 24)));
    EXPECT_EQ(f.findPath(from, Vector2(40, 64)), nullptr);
    // From a blocked cell to a free one: different regions.
    EXPECT_EQ(f.findPath(Vector2(8, 8), from), nullptr);
}

// The straight-walk test looks only at the cells along the segment; it must
// agree with testing every cell between the ends' cells.
TEST(AstarPathfinder, SegmentTestAgreesWithTheFullScan)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-40.0f, 520.0f);
    std::bernoulli_distribution blocked(0.3);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> rows(20, std::string(30, '.'));
        for (auto& row : rows)
            for (char& ch : row)
                ch = blocked(random) ? '#' : '.';
        auto map = draw(rows);
        const cGMAstarPathfinder& f = *map.finder;
        // Points on the grid's lines, corners and centres (multiples of half
        // a cell) are where rounding would show.
        const auto onGrid = [](float v) { return std::round(v / 8.0f) * 8.0f; };
        for (int i = 0; i < 400; ++i)
        {
            Vector2 a(coordinate(random), coordinate(random) * 0.7f);
            Vector2 b(coordinate(random), coordinate(random) * 0.7f);
            if (i % 5 == 0)
                b = Vector2(a.x + 40, a.y);
            if (i % 3 == 0)
            {
                a = Vector2(onGrid(a.x), onGrid(a.y));
                b = Vector2(onGrid(b.x), i % 6 == 0 ? a.y : onGrid(b.y));
            }
            const auto* ca = f.cellAt(a);
            const auto* cb = f.cellAt(b);
            bool free = true;
            for (int r = std::min(ca->row, cb->row); r <= std::max(ca->row, cb->row); ++r)
                for (int c = std::min(ca->column, cb->column); c <= std::max(ca->column, cb->column); ++c)
                    if (f.getCell(r, c).isBlocked() && Math::lineIntersectsRect(a, b, f.getCell(r, c).rect))
                        free = false;
            ASSERT_EQ(f.isSegmentFree(a, b), free) << a.x << "," << a.y << " - " << b.x << "," << b.y;
        }
    }
}

// ---------------------------------------------------------------- nearest free and approach points

TEST(AstarPathfinder, NearestFreeCellsGoRingByRing)
{
    auto map = draw({
        "#########",
        "#.......#",
        "#..###..#",
        "#..###..#",
        "#.####..#",
        "#.......#",
        "#########",
    });
    cGMAstarPathfinder& f = *map.finder;
    Vector2 out;
    const Vector2 anyRegion(-1, -1);
    // A free point gives its cell's centre.
    EXPECT_EQ(f.findNearestFree(out, centreOf(1, 1) + Vector2(4, -3), anyRegion), centreOf(1, 1));
    // From the middle of the block ring 1 is all blocked; ring 2 starts with
    // its bottom row, left to right.
    EXPECT_EQ(f.findNearestFree(out, centreOf(4, 3), anyRegion), centreOf(2, 5));
    // Only cells of the preferred region count.
    auto walled = draw({
        "#########",
        "#...#...#",
        "#...#...#",
        "#########",
    });
    EXPECT_EQ(walled.finder->findNearestFree(out, centreOf(4, 1), centreOf(7, 2)), centreOf(5, 2));
    EXPECT_EQ(walled.finder->findNearestFree(out, centreOf(4, 1), centreOf(1, 1)), centreOf(3, 2));
    // A region with no cell (prefer on a wall) matches nothing: the position.
    EXPECT_EQ(walled.finder->findNearestFree(out, centreOf(4, 1), centreOf(4, 1)), centreOf(4, 1));
}

TEST(AstarPathfinder, RingSearchesFromNegativeCoordinatesEnd)
{
    auto map = draw({
        "######",
        "#....#",
        "#....#",
        "######",
    });
    cGMAstarPathfinder& f = *map.finder;
    Vector2 out;
    EXPECT_EQ(f.findNearestFree(out, Vector2(-500, -3000), Vector2(-1, -1)), centreOf(1, 1));
    EXPECT_EQ(f.findNearestFree(out, Vector2(8, 8), Vector2(-20, -20)), Vector2(8, 8));
    EXPECT_EQ(f.getApproachPoint(out, centreOf(2, 2), Vector2(-50, -50)), centreOf(1, 1));
    // A grid without a free cell: the ring runs out and gives the position.
    cGMAstarPathfinder blocked(Vector2(64, 64), Vector2(16, 16));
    EXPECT_EQ(blocked.findNearestFree(out, Vector2(-5, 70), Vector2(-1, -1)), Vector2(-5, 70));
}

TEST(AstarPathfinder, ApproachPointsLeadToObjectsOnBlockedGround)
{
    // An object's footprint (the block) with a walker left of it.
    auto map = draw({
        "#########",
        "#.......#",
        "#..###..#",
        "#..###..#",
        "#..###..#",
        "#.......#",
        "#########",
    });
    cGMAstarPathfinder& f = *map.finder;
    Vector2 out;
    const Vector2 walker = centreOf(1, 3);
    // A reachable target is the target.
    EXPECT_EQ(f.getApproachPoint(out, walker, centreOf(7, 1) + Vector2(1, 1)), centreOf(7, 1) + Vector2(1, 1));
    // The footprint's centre: ring 1 is blocked, ring 2 starts bottom-left.
    EXPECT_EQ(f.getApproachPoint(out, walker, centreOf(4, 3)), centreOf(2, 5));
    // From a blocked cell the walker's region is that of its nearest free cell.
    EXPECT_EQ(f.getApproachPoint(out, centreOf(3, 2), centreOf(4, 3)), centreOf(2, 5));
    // A target in another region: the walker's own region nearest to it,
    // across the wall (rings clamped at the grid's edges).
    auto walled = draw({
        "#######",
        "#.#...#",
        "#.#...#",
        "#######",
    });
    EXPECT_EQ(walled.finder->getApproachPoint(out, centreOf(1, 2), centreOf(4, 1)), centreOf(1, 1));
}
