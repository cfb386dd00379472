// Swelling a custom shape whose one primitive is a 60,000-point outline, as
// a point list and as a polygon list.
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/shape_swell.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "geometry/records/poly_group.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace kv {

namespace {

constexpr std::size_t kOutlinePoints = 60'000;
constexpr double kOutlineRadius = 200'000'000;

// Spaces the points evenly round a circle about the origin, starting at (200,000,000, 0); point
// 15,000 is a quarter of the way round, at (0, 200,000,000). The first point is not repeated at
// the end. The radius fits well inside 32 bits, so the casts lose nothing.
std::vector<lPOINT> OutlinePoints() {
    std::vector<lPOINT> points(kOutlinePoints);
    for (std::size_t i = 0; i < kOutlinePoints; ++i) {
        const double t = 2 * std::numbers::pi * static_cast<double>(i) / kOutlinePoints;
        points[i] = {static_cast<std::int32_t>(std::lround(kOutlineRadius * std::cos(t))),
                     static_cast<std::int32_t>(std::lround(kOutlineRadius * std::sin(t)))};
    }
    return points;
}

// Wraps one encoded primitive as a custom shape. The count of 1 must match what the bytes hold,
// and the extent is updated last, once the primitives are in place.
DC_SHAPE OutlineShape(std::vector<std::uint8_t> primitive) {
    DC_SHAPE shape = MakeShape(kShapeCustom, 0, 0);
    shape.custom = std::make_unique<CUSTOM_SHAPE_DATA>();
    shape.custom->primitives = std::move(primitive);
    shape.custom->primitiveCount = 1;
    UpdateCustomShapeExtent(shape);
    return shape;
}

void SwellOutline(benchmark::State& state, const DC_SHAPE& outline) {
    JobScope job;
    BOARD_DATABASE& board = CurrentJob().board;
    for (auto _ : state) {
        // Each pass starts from a fresh copy, so no swelling builds on the one before; making the
        // copy is part of the measured time.
        DC_SHAPE shape = outline;
        benchmark::DoNotOptimize(
            SwellShape(shape, {.dx = 2000, .dy = 2000}, board.tools, *board.dcodes));
    }
}

void BM_SwellPointListOutline(benchmark::State& state) {
    SwellOutline(state, OutlineShape(VertexPrimitive(OutlinePoints())));
}
BENCHMARK(BM_SwellPointListOutline)->Unit(benchmark::kMillisecond);

void BM_SwellPolygonListOutline(benchmark::State& state) {
    const std::vector<lPOINT> points = OutlinePoints();
    // The polygon is made from a pointer and a count, so the points are kept in a local that
    // outlives the group.
    const lPOLYGROUP group(lPOLY(points.data(), static_cast<std::int32_t>(points.size())));
    SwellOutline(state, OutlineShape(PolyListPrimitive(group)));
}
BENCHMARK(BM_SwellPolygonListOutline)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
