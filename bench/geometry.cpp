// Hot paths of clicks and sprites: composing 2D transforms and hit-testing
// click outlines.
#include "core/Math.h"
#include "core/Matrix3.h"
#include "core/Poly.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// A sprite's local transform composed with its parent chain, as the sprite
// batcher does for every drawn sprite.
void BM_Matrix3Compose(benchmark::State& state)
{
    Matrix3 parent, local;
    parent.makeTransform(Vector2(400.0f, 300.0f), Vector2(1.0f, 1.0f), 0.1f);
    float angle = 0.0f;
    for (auto _ : state)
    {
        local.makeTransform(Vector2(12.0f, -7.0f), Vector2(2.0f, 0.5f), angle);
        Matrix3 world = local * parent;
        benchmark::DoNotOptimize(world);
        angle += 0.001f;
    }
}
BENCHMARK(BM_Matrix3Compose);

void BM_Matrix3TransformPoints(benchmark::State& state)
{
    Matrix3 m;
    m.makeTransform(Vector2(400.0f, 300.0f), Vector2(2.0f, 2.0f), 0.3f);
    Vector2 corners[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    for (auto _ : state)
    {
        for (Vector2& c : corners)
        {
            Vector2 p = m * c;
            benchmark::DoNotOptimize(p);
        }
    }
}
BENCHMARK(BM_Matrix3TransformPoints);

Poly circleOutline(int points)
{
    Poly poly;
    poly.beginUpdate();
    for (int i = 0; i < points; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
        poly.addPoint(Vector2(100.0f + 50.0f * std::cos(a), 100.0f + 50.0f * std::sin(a)));
    }
    poly.endUpdate();
    return poly;
}

// A click tested against an outline of n points, inside its bounds.
void BM_PointInPolygon(benchmark::State& state)
{
    const Poly poly = circleOutline(static_cast<int>(state.range(0)));
    const Vector2 probes[4] = {{100, 100}, {140, 120}, {60, 60}, {149, 101}};
    unsigned i = 0;
    for (auto _ : state)
    {
        bool hit = Math::pointInPolygon(probes[i++ & 3], poly);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PointInPolygon)->Arg(4)->Arg(16)->Arg(64);

// A click far from the outline: rejected by the stored bounds alone.
void BM_PointInPolygonRejected(benchmark::State& state)
{
    const Poly poly = circleOutline(64);
    const Vector2 probe(500.0f, 500.0f);
    for (auto _ : state)
    {
        bool hit = Math::pointInPolygon(probe, poly);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PointInPolygonRejected);
} // namespace

BENCHMARK_MAIN();
