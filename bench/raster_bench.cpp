// 100,000 mixed shapes (round pads, rings, rectangles, thick arcs and
// 50-vertex polygons) rasterised into a 4096 x 4096 one-bit raster; the
// counter "spans" is spans written per second.
#include "geometry/raster/bit_raster.hpp"
#include "geometry/raster/convex_ring_fill.hpp"
#include "geometry/raster/ellipse_fill.hpp"
#include "geometry/raster/polygon_fill.hpp"
#include "geometry/raster/raster_clip.hpp"
#include "geometry/raster/thick_arc_fill.hpp"
#include "geometry/records/poly_record.hpp"
#include "lcg.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

// Measures how fast a mixed set of shapes is drawn into one raster. MakeShapes prepares the
// geometry before timing starts, and Rasterise then sends each shape to the fill routine for its
// kind. A single RASTER_CONTEXT carries the ellipse and arc settings from shape to shape, so they
// must be set before the fill that uses them. Each timed pass also includes clearing the raster
// and counting its set pixels.
constexpr std::int32_t kShapeCount = 100000;
constexpr std::int32_t kRasterSize = 4096;
constexpr std::int32_t kPolygonVertices = 50;

// MakeShapes casts i % 5 to this type, so the values must stay consecutive from 0, and the divisor
// must change with their number.
enum class ShapeKind { kRound, kRing, kRectangle, kArc, kPolygon };

struct BENCH_SHAPE {
    ShapeKind kind;
    lPOINT centre;
    std::int32_t a;
    std::int32_t b;
    THICK_ARC arc;
    // The nodes point at one another inside this vector's buffer. Moving the shape keeps those
    // links valid, but a copy's nodes would still point into the source shape's ring.
    std::vector<RASTER_NODE> ring;
    lPOLY poly;
};

std::int32_t Between(Lcg& random, std::int32_t lo, std::int32_t hi) {
    // Both ends are included: for 10 to 60 the remainder is taken by 51, giving 0 to 50. The added
    // 1000000 keeps the remainder from going negative as long as the draw is not below -1000000.
    return lo + (random.Coordinate(1000000) + 1000000) % (hi - lo + 1);
}

// A star-shaped polygon: vertices at random radii around the centre.
lPOLY StarPolygon(Lcg& random, lPOINT centre) {
    std::vector<lPOINT> points;
    for (std::int32_t i = 0; i < kPolygonVertices; ++i) {
        const double angle = 6.283185307179586 * i / kPolygonVertices;
        const double r = Between(random, 10, 60);
        // The casts cut the offsets towards zero before the centre is added, so the outline's
        // shape does not depend on where it lies.
        points.push_back({centre.x + static_cast<std::int32_t>(r * std::cos(angle)),
                          centre.y + static_cast<std::int32_t>(r * std::sin(angle))});
    }
    return lPOLY(points.data(), kPolygonVertices);
}

std::vector<BENCH_SHAPE> MakeShapes() {
    Lcg random;
    std::vector<BENCH_SHAPE> shapes(kShapeCount);
    for (std::int32_t i = 0; i < kShapeCount; ++i) {
        BENCH_SHAPE& s = shapes[static_cast<std::size_t>(i)];
        s.kind = static_cast<ShapeKind>(i % 5);
        // Centres may lie up to 50 pixels outside the raster, so some shapes cross its edge and
        // some miss it: a round pad at x = -50 with semi-axis 40 ends at -10. Braced values are
        // evaluated left to right, so x takes the first draw.
        s.centre = {Between(random, -50, kRasterSize + 50), Between(random, -50, kRasterSize + 50)};
        s.a = Between(random, 3, 40);
        s.b = s.kind == ShapeKind::kRectangle ? Between(random, 3, 40) : s.a;
        if (s.kind == ShapeKind::kRectangle) {
            const lPOINT c = s.centre;
            s.ring = {{c.x - s.a, c.y - s.b},
                      {c.x + s.a, c.y - s.b},
                      {c.x + s.a, c.y + s.b},
                      {c.x - s.a, c.y + s.b}};
            for (std::size_t k = 0; k < 4; ++k) {
                // Linked only after the ring has its four nodes, since assigning the vector could
                // move them. Node 0 gets node 1 as next and node 3 as prev.
                s.ring[k].next = &s.ring[(k + 1) % 4];
                s.ring[k].prev = &s.ring[(k + 3) % 4];
            }
        } else if (s.kind == ShapeKind::kArc) {
            const std::int32_t r = Between(random, 20, 100);
            const double from = Between(random, 0, 359) * 0.017453292519943295;
            // The end angle lies 10 to 300 degrees below the start angle and may be negative,
            // which the cosine and sine accept.
            const double to = from - Between(random, 10, 300) * 0.017453292519943295;
            // Both end points are offsets from the centre, not raster positions.
            s.arc.arc = {{static_cast<std::int32_t>(r * std::cos(from)),
                          static_cast<std::int32_t>(r * std::sin(from))},
                         {static_cast<std::int32_t>(r * std::cos(to)),
                          static_cast<std::int32_t>(r * std::sin(to))},
                         s.centre,
                         r,
                         0};
            // Needs the arc's points filled in first.
            s.arc.arc.ComputeQuadrantMask();
            s.arc.width = Between(random, 4, 20);
            // Whole-number division: a width of 7 gives halves of 3.
            s.arc.halfX = s.arc.width / 2;
            s.arc.halfY = s.arc.width / 2;
            s.arc.hasHole = true;
        } else if (s.kind == ShapeKind::kPolygon) {
            s.poly = StarPolygon(random, s.centre);
        }
    }
    return shapes;
}

void Rasterise(RASTER_CONTEXT& context, BENCH_SHAPE& s, std::vector<RASTER_NODE>& clipped) {
    switch (s.kind) {
    case ShapeKind::kRound:
        SetOuterEllipse(context, EllipseFromSemiAxes(s.a, s.b));
        FillEllipse(context, s.centre.x, s.centre.y, EllipsePart::kWhole);
        return;
    case ShapeKind::kRing:
        SetOuterEllipse(context, EllipseFromSemiAxes(s.a, s.b));
        SetInnerEllipse(context, EllipseFromSemiAxes(s.a / 2, s.b / 2));
        // The fill runs only when the inner ellipse was prepared, but the ring centre is set
        // either way.
        if (PrepareInnerEllipse(context, s.centre.x, s.centre.y)) {
            FillEllipse(context, s.centre.x, s.centre.y, EllipsePart::kWhole);
        }
        SetRingCentre(context, s.centre.x, s.centre.y);
        return;
    case ShapeKind::kRectangle:
        FillConvexRing(context, ClipPolygonToRaster(context, s.ring.data(), clipped));
        return;
    case ShapeKind::kArc:
        context.thickArc = s.arc;
        FillThickArc(context);
        return;
    case ShapeKind::kPolygon:
        FillPolygon(context, s.poly);
        return;
    }
}

void BM_RasteriseMixedShapes(benchmark::State& state) {
    std::vector<BENCH_SHAPE> shapes = MakeShapes();
    BIT_RASTER raster(kRasterSize, kRasterSize);
    RASTER_CONTEXT context(raster, kRasterSize - 1, kRasterSize - 1);
    // Scratch space for clipping, shared by all rectangles, whose rings have four vertices.
    std::vector<RASTER_NODE> clipped(ClippedRingCapacity(4));
    std::int64_t spans = 0;
    for (auto _ : state) {
        raster.Clear();
        for (BENCH_SHAPE& s : shapes) {
            Rasterise(context, s, clipped);
        }
        spans += raster.SpansWritten();
        benchmark::DoNotOptimize(raster.CountSetPixels());
    }
    state.counters["spans"] =
        benchmark::Counter(static_cast<double>(spans), benchmark::Counter::kIsRate);
    state.counters["shapes"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kShapeCount, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RasteriseMixedShapes)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
