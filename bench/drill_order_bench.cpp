#include "board/elements/element_adding.hpp"
#include "board/elements/element_quadtrees.hpp"
#include "board/job.hpp"
#include "board/walks/board_walks.hpp"
#include "geometry/search/point_ordering.hpp"
#include "lcg.hpp"
#include "rout/drill_order.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace kv {

namespace {

// Database units per millimetre here: one micrometre each.
constexpr double kUnitsPerMm = 1000;
constexpr std::int32_t kHalfSide = 50'000;

// n holes uniform over 100 x 100 mm.
std::vector<lPOINT> UniformHoles(std::int64_t n) {
    Lcg lcg;
    std::vector<lPOINT> holes;
    for (std::int64_t i = 0; i < n; ++i) {
        holes.push_back(lcg.Point(kHalfSide));
    }
    return holes;
}

// A square grid of about n holes over 100 x 100 mm, each moved by up to a
// quarter of the pitch, row by row.
std::vector<lPOINT> JitteredGridHoles(std::int64_t n) {
    Lcg lcg;
    const auto side = static_cast<std::int32_t>(std::lround(std::sqrt(static_cast<double>(n))));
    const std::int32_t pitch = 2 * kHalfSide / side;
    std::vector<lPOINT> holes;
    for (std::int32_t row = 0; row < side; ++row) {
        for (std::int32_t column = 0; column < side; ++column) {
            holes.push_back({-kHalfSide + column * pitch + lcg.Coordinate(pitch / 4),
                             -kHalfSide + row * pitch + lcg.Coordinate(pitch / 4)});
        }
    }
    return holes;
}

// Times the ordering of one drill-hole group; reports the new path, the
// original order's and sqrt(n A) in millimetres.
void SortHoles(benchmark::State& state, const std::vector<lPOINT>& holes, int method) {
    JobScope scope;
    REGION* group = OpenRegion({kUnselectedBank, 1, 1}, kFlash, 0);
    for (auto it = holes.rbegin(); it != holes.rend(); ++it) {
        AddFlashElement(*it);
    }
    std::vector<DBP> order;
    for (auto _ : state) {
        order = SortedDrillHoles(*group, method);
        benchmark::DoNotOptimize(order.data());
    }
    std::vector<lPOINT> path;
    for (const DBP& hole : order) {
        path.push_back(GetElementAnchor(hole));
    }
    const double area = 4.0 * kHalfSide * kHalfSide;
    state.counters["holes"] = static_cast<double>(holes.size());
    state.counters["path_mm"] = PointListLength(path) / kUnitsPerMm;
    state.counters["original_mm"] = DrillGroupPathLength(*group) / kUnitsPerMm;
    state.counters["sqrt_nA_mm"] =
        std::sqrt(static_cast<double>(holes.size()) * area) / kUnitsPerMm;
}

void Uniform(benchmark::State& state) {
    SortHoles(state, UniformHoles(state.range(0)), static_cast<int>(state.range(1)));
}
void JitteredGrid(benchmark::State& state) {
    SortHoles(state, JitteredGridHoles(state.range(0)), static_cast<int>(state.range(1)));
}

BENCHMARK(Uniform)
    ->ArgsProduct({{10'000, 100'000},
                   {kOrderNearestFromLowerLeft, kOrderStripsBySide, kOrderNearestFromUpperLeft}})
    ->ArgNames({"n", "method"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(JitteredGrid)
    ->ArgsProduct({{10'000, 100'000},
                   {kOrderNearestFromLowerLeft, kOrderStripsBySide, kOrderNearestFromUpperLeft}})
    ->ArgNames({"n", "method"})
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
