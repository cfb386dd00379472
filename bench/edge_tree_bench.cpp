// Edge trees of a 100,000-edge outline: the build, a million point locations
// and a million nearest-boundary queries; the crossing test of two
// 100,000-edge polygons that meet at one place and the self-intersection test
// of a simple 100,000-vertex polygon.
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/search/point_location.hpp"
#include "lcg.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

constexpr int kEdges = 100000;
constexpr int kQueries = 1000000;

// A star-shaped outline of n vertices about (cx, cy): radius 1e6 with a wave.
lPOLY WavyOutline(int n, std::int32_t cx, std::int32_t cy) {
    std::vector<std::int32_t> words;
    words.reserve(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        const double r = 1e6 * (1.0 + 0.1 * std::sin(37.0 * a));
        words.push_back(cx + static_cast<std::int32_t>(std::lround(r * std::cos(a))));
        words.push_back(cy + static_cast<std::int32_t>(std::lround(r * std::sin(a))));
    }
    lPOLY poly;
    poly.SetVertexWords(words, 0);
    poly.RecomputeBBox();
    return poly;
}

std::vector<lPOINT> QueryPoints() {
    std::vector<lPOINT> points;
    Lcg random;
    for (int i = 0; i < kQueries; ++i) {
        points.push_back(random.Point(1200000));
    }
    return points;
}

void BM_BuildEdgeTree(benchmark::State& state) {
    const lPOLY outline = WavyOutline(kEdges, 0, 0);
    for (auto _ : state) {
        EDGE_TREE tree(outline);
        benchmark::DoNotOptimize(tree.Root());
    }
}
BENCHMARK(BM_BuildEdgeTree)->Unit(benchmark::kMillisecond);

void BM_PointLocation(benchmark::State& state) {
    const lPOLY outline = WavyOutline(kEdges, 0, 0);
    const EDGE_TREE tree(outline);
    const std::vector<lPOINT> points = QueryPoints();
    for (auto _ : state) {
        std::int64_t inside = 0;
        for (const lPOINT p : points) {
            inside += LocateInTree(tree, p.x, p.y, 2);
        }
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_PointLocation)->Unit(benchmark::kMillisecond);

void BM_NearestBoundary(benchmark::State& state) {
    const lPOLY outline = WavyOutline(kEdges, 0, 0);
    const EDGE_TREE tree(outline);
    const std::vector<lPOINT> points = QueryPoints();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const lPOINT p : points) {
            sum += tree.DistanceToPoint(p.x, p.y);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_NearestBoundary)->Unit(benchmark::kMillisecond);

void BM_GroupsEdgesCross(benchmark::State& state) {
    // The second outline's leftmost bulge just reaches into the first one.
    GROUP_EDGE_TREES a(lPOLYGROUP(WavyOutline(kEdges, 0, 0)));
    GROUP_EDGE_TREES b(lPOLYGROUP(WavyOutline(kEdges, 2190000, 0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(GroupsEdgesCross(&a, &b));
    }
}
BENCHMARK(BM_GroupsEdgesCross)->Unit(benchmark::kMillisecond);

void BM_PolySelfIntersects(benchmark::State& state) {
    const lPOLY outline = WavyOutline(kEdges, 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PolySelfIntersects(outline, 0));
    }
}
BENCHMARK(BM_PolySelfIntersects)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
