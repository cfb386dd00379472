// Builds and normalises 100,000 polygons through the vertex builder: circles,
// boxes and 50-point outlines with arcs, a third each.
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_record.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kv {

namespace {

// Times the building of polygons of three kinds, with the loop index choosing both the kind and a
// grid position, so that each timed pass makes the same set. Circles and boxes come straight from
// an lPOLY constructor, while an outline goes edge by edge through a POLY_BUILDER. Finish must
// come last there, and its result decides whether the outline counts as refused.
constexpr std::int32_t kPolygonCount = 100000;
constexpr int kOutlinePoints = 50;

lPOINT OnCircle(lPOINT c, double r, double a) {
    return {c.x + static_cast<std::int32_t>(std::lround(r * std::cos(a))),
            c.y + static_cast<std::int32_t>(std::lround(r * std::sin(a)))};
}

// A star of 50 points whose every fifth edge is an arc of the outer circle.
bool BuildOutline(lPOINT c, lPOLY& poly) {
    POLY_BUILDER builder(nullptr);
    const double step = 2 * std::numbers::pi / kOutlinePoints;
    for (int i = 0; i < kOutlinePoints; ++i) {
        const double a = step * i;
        if (i % 5 == 0) {
            // The arc spans one 7.2 degree step by way of its midpoint. After an arc at an odd i,
            // such as 5, the next point has an even i and radius 10000, so it repeats the arc's
            // end at 43.2 degrees, give or take rounding.
            const lPOLY_EDGE arc(OnCircle(c, 10000, a), OnCircle(c, 10000, a + step / 2),
                                 OnCircle(c, 10000, a + step));
            builder.AddEdge(arc);
        } else {
            const lPOINT p = OnCircle(c, i % 2 == 0 ? 10000 : 7000, a);
            builder.AddPoint(p.x, p.y);
        }
    }
    return builder.Finish(poly);
}

void BuildAndNormalise(benchmark::State& state) {
    std::int64_t built = 0;
    std::int64_t refused = 0;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kPolygonCount; ++i) {
            // Index 1001 gives column 1, row 1. Cells are 30000 apart, so outlines 20000 across do
            // not overlap.
            const lPOINT c{(i % 1000) * 30000 - 15000000, (i / 1000) * 30000 - 1500000};
            switch (i % 3) {
            case 0: {
                lPOLY circle(c.x, c.y, 2000 + i % 500);
                benchmark::DoNotOptimize(circle.words);
                break;
            }
            case 1: {
                lPOLY box(lRECT{c.x, c.y, c.x + 5000 + i % 700, c.y + 3000});
                benchmark::DoNotOptimize(box.words);
                break;
            }
            default: {
                lPOLY outline;
                refused += BuildOutline(c, outline) ? 0 : 1;
                benchmark::DoNotOptimize(outline.words);
                break;
            }
            }
            // Refused outlines count as items too.
            ++built;
        }
    }
    state.SetItemsProcessed(built);
    state.counters["refused"] = static_cast<double>(refused);
}

BENCHMARK(BuildAndNormalise)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
