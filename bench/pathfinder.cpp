// Paths of the grid path finder: across a 256 x 256 grid with 30 % of its
// cells blocked at random, and on the first farm's ground with a few
// buildings in the yard. Reported per path: the time (the benchmark's own
// figure), the cells the search expanded and how many requests needed a
// search at all. The ground is read from the Data folder beside this program
// (build the target "data" first).
#include "core/Convert.h"
#include "core/Poly.h"
#include "core/UIni.h"
#include "world/AstarPathfinder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <list>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr float CELL = 16.0f;

Poly rect(float x0, float y0, float x1, float y1)
{
    Poly p;
    p.addPoint(Vector2(x0, y0));
    p.addPoint(Vector2(x1, y0));
    p.addPoint(Vector2(x1, y1));
    p.addPoint(Vector2(x0, y1));
    return p;
}

struct Field
{
    std::unique_ptr<cGMAstarPathfinder> finder;
    // Start and goal points joined by some path.
    std::vector<std::pair<Vector2, Vector2>> trips;
};

// Trips between random free points of one region that lie at least
// minDistance apart.
void chooseTrips(Field& field, float minDistance, uint32_t seed)
{
    std::mt19937 random(seed);
    const Rect& area = field.finder->getRect();
    std::uniform_real_distribution<float> x(0.0f, area.rightBottom.x), y(0.0f, area.rightBottom.y);
    while (field.trips.size() < 256)
    {
        const Vector2 a(x(random), y(random)), b(x(random), y(random));
        if ((a - b).length() < minDistance || !field.finder->isFree(a) || !field.finder->isConnected(a, b))
            continue;
        field.trips.emplace_back(a, b);
    }
}

const Field& randomField()
{
    static const Field field = [] {
        Field f;
        const int n = 256;
        f.finder = std::make_unique<cGMAstarPathfinder>(Vector2(n * CELL, n * CELL), Vector2(CELL, CELL));
        f.finder->clear();
        std::mt19937 random(2024);
        std::bernoulli_distribution blocked(0.3);
        std::list<Poly> obstacles;
        for (int r = 1; r < n - 1; ++r)
            for (int c = 1; c < n - 1; ++c)
                if (blocked(random))
                    obstacles.push_back(rect(c * CELL + 0.5f, r * CELL + 0.5f, (c + 1) * CELL - 0.5f, (r + 1) * CELL - 0.5f));
        f.finder->addObstacles(obstacles);
        // Across the grid: at least half its width apart.
        chooseTrips(f, n * CELL * 0.5f, 7);
        return f;
    }();
    return field;
}

const Field& farmField()
{
    static const Field field = [] {
        Field f;
        const std::filesystem::path file =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Data/config/Game/Terrain/terrain.ini";
        cUIni ini(ANSI::fromUTF8(file.string()));
        Vector2 size;
        Utils::fromWString(size, ini.get(u"COMMON", u"terrain_size"));
        auto finder = createPathfinder(&ini, u"COMMON", size);
        f.finder.reset(static_cast<cGMAstarPathfinder*>(finder.release()));
        Poly walkable;
        walkable.load(ini.get(u"PASS", u"bounds"));
        f.finder->removeObstacle(walkable);
        // A storehouse, a shed and two rows of beds in and around the yard.
        f.finder->addObstacles({rect(880, 600, 1080, 720), rect(1160, 640, 1260, 740), rect(520, 900, 840, 960),
                                rect(520, 1040, 840, 1100)});
        chooseTrips(f, 400.0f, 11);
        return f;
    }();
    return field;
}

void runTrips(benchmark::State& state, const Field& field)
{
    if (field.trips.empty() || field.finder->getRows() == 0)
    {
        state.SkipWithError("no ground to walk on (build the target \"data\" first)");
        return;
    }
    cGMAstarPathfinder& finder = *field.finder;
    size_t i = 0;
    double expanded = 0.0, searched = 0.0, paths = 0.0;
    for (auto _ : state)
    {
        const auto& [from, to] = field.trips[i++ % field.trips.size()];
        std::unique_ptr<Poly> path = finder.findPath(from, to);
        benchmark::DoNotOptimize(path);
        paths += 1.0;
        if (path && path->getPointCount() > 2)
        {
            searched += 1.0;
            expanded += finder.getLastExpanded();
        }
    }
    state.counters["expanded_per_search"] = benchmark::Counter(searched > 0 ? expanded / searched : 0.0);
    state.counters["searched_share"] = benchmark::Counter(paths > 0 ? searched / paths : 0.0);
}

void BM_PathsAcrossRandomGrid256(benchmark::State& state)
{
    runTrips(state, randomField());
}
BENCHMARK(BM_PathsAcrossRandomGrid256)->Unit(benchmark::kMicrosecond);

void BM_PathsOnFirstFarm(benchmark::State& state)
{
    runTrips(state, farmField());
}
BENCHMARK(BM_PathsOnFirstFarm)->Unit(benchmark::kMicrosecond);

// Placing or removing an object changes counts and renumbers every region.
void BM_PlaceAndRemoveObstacleGrid256(benchmark::State& state)
{
    cGMAstarPathfinder& finder = *randomField().finder;
    const Poly shed = rect(2000, 2000, 2100, 2080);
    for (auto _ : state)
    {
        finder.addObstacle(shed);
        finder.removeObstacle(shed);
    }
}
BENCHMARK(BM_PlaceAndRemoveObstacleGrid256)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
