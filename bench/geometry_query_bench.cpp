// A million point-to-edge nearest-point queries (segments and arcs), a
// million edge-edge intersections over random edges in the valid range, and
// the point distances and arc fits a clearance check runs per edge.
#include "geometry/arcs/arc_fit.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/primitives/rotation.hpp"
#include "lcg.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

constexpr std::int32_t kQueryCount = 1000000;

// Braced initialisers are evaluated left to right, so the start is drawn before the end and the
// sequence stays reproducible.
lPOLY_EDGE SegmentEdge(Lcg& random) {
    return {{random.Point(1000000), random.Point(1000000), ORIGIN, 0, 0}, 0};
}

// A clockwise arc of up to three quarter turns with consistent ends.
lPOLY_EDGE ArcEdge(Lcg& random) {
    // The added 100000 offsets negative draws: a draw of -100000 gives the smallest radius, 1000.
    const std::int32_t radius = 1000 + (random.Coordinate(100000) + 100000);
    const lPOINT centre = random.Point(1000000);
    lARC arc{{radius, 0}, {0, -radius}, centre, radius, 0};
    // Ends are offsets from the centre, each exactly one radius away along an axis, so start and
    // end agree on the radius without rounding.
    const lPOINT ends[] = {{radius, 0}, {0, -radius}, {-radius, 0}, {0, radius}};
    arc.start = ends[(random.Coordinate(10) + 10) % 4];
    arc.end = ends[(random.Coordinate(10) + 11) % 4];
    // Has to follow the two assignments above, which replace the placeholder ends given in the
    // initialiser.
    arc.ComputeQuadrantMask();
    // An odd draw, -1 included, sets EF_CCW; 0 leaves it clear.
    return {arc, EF_ARC | ((random.Coordinate(1) & 1) != 0 ? EF_CCW : 0U)};
}

// With arcs set, odd indexes hold arcs and even ones segments; IntersectEdgePairs relies on this
// alternation for its mix.
std::vector<lPOLY_EDGE> MakeEdges(bool arcs) {
    Lcg random;
    std::vector<lPOLY_EDGE> edges;
    edges.reserve(kQueryCount);
    for (std::int32_t i = 0; i < kQueryCount; ++i) {
        edges.push_back(arcs && i % 2 == 1 ? ArcEdge(random) : SegmentEdge(random));
    }
    return edges;
}

// Holds only if the caller runs kQueryCount queries per iteration. The inverted rate is seconds
// per query: 10 iterations in 0.5 s are 10,000,000 queries, giving 5e-8, which the console shows
// as 50n.
void SetPerQueryCounter(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kQueryCount);
    state.counters["ns_per_query"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kQueryCount),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// range(0): 0 segments only, 1 half arcs.
void NearestPointOnEdge(benchmark::State& state) {
    const std::vector<lPOLY_EDGE> edges = MakeEdges(state.range(0) != 0);
    Lcg random;
    std::vector<lPOINT> queries;
    queries.reserve(kQueryCount);
    for (std::int32_t i = 0; i < kQueryCount; ++i) {
        queries.push_back(random.Point(1000000));
    }
    const ScopedTransformState saved;
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::int32_t i = 0; i < kQueryCount; ++i) {
            // NearestPoint works on a copy, so the shared edges stay the same for every iteration;
            // the copying is part of the measured time.
            lPOLY_EDGE edge = edges[static_cast<std::size_t>(i)];
            const lPOINT p = queries[static_cast<std::size_t>(i)];
            sum += edge.NearestPoint(p.x, p.y).DistanceTo(p.x, p.y);
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPerQueryCounter(state);
}

void IntersectEdgePairs(benchmark::State& state) {
    const std::vector<lPOLY_EDGE> edges = MakeEdges(state.range(0) != 0);
    for (auto _ : state) {
        std::int64_t found = 0;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            // 7919 shares no factor with 1,000,000, so each edge serves as partner exactly once,
            // and never to itself. The partner's index has the opposite parity (0 meets 1, 1 meets
            // 7920), so with arcs on every pair is one segment and one arc.
            const END_PTS points = IntersectEdges(edges[i], edges[(i * 7919 + 1) % edges.size()]);
            // Adds up x coordinates merely to keep the results in use; it is not a count of
            // crossings.
            found += points.start.x;
        }
        benchmark::DoNotOptimize(found);
    }
    SetPerQueryCounter(state);
}

// range(0): the coordinate range of segments and points.
void PointSegmentDistances(benchmark::State& state) {
    const auto range = static_cast<std::int32_t>(state.range(0));
    Lcg random;
    std::vector<END_PTS> segments;
    std::vector<lPOINT> points;
    segments.reserve(kQueryCount);
    points.reserve(kQueryCount);
    for (std::int32_t i = 0; i < kQueryCount; ++i) {
        segments.push_back({random.Point(range), random.Point(range)});
        points.push_back(random.Point(range));
    }
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            // Both distance functions run on the same pair, so one query in the counter stands for
            // two calls.
            sum += PointToSegmentDistanceD(points[i], segments[i]);
            sum += SegmentDistanceToPoint(segments[i], points[i].x, points[i].y);
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPerQueryCounter(state);
}

void PointArcDistances(benchmark::State& state) {
    Lcg random;
    std::vector<lPOLY_EDGE> arcs;
    std::vector<lPOINT> points;
    arcs.reserve(kQueryCount);
    points.reserve(kQueryCount);
    for (std::int32_t i = 0; i < kQueryCount; ++i) {
        lPOLY_EDGE arc = ArcEdge(random);
        // Done during setup so that the timed loop measures PointToArcDistance alone.
        arc.NormalizeDirection();
        arcs.push_back(arc);
        points.push_back(random.Point(1000000));
    }
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < arcs.size(); ++i) {
            sum += PointToArcDistance(points[i], arcs[i]);
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPerQueryCounter(state);
}

// Arcs whose ends were rounded apart by a few units, refitted; and arcs
// through three points of a circle.
void ArcFits(benchmark::State& state) {
    Lcg random;
    std::vector<lARC> arcs;
    std::vector<lPOINT> throughs;
    arcs.reserve(kQueryCount);
    throughs.reserve(kQueryCount);
    for (std::int32_t i = 0; i < kQueryCount; ++i) {
        const std::int32_t radius = 1000 + (random.Coordinate(1000000) + 1000000);
        const lPOINT centre = random.Point(100000000);
        const lPOINT ends[] = {{radius, 0}, {0, -radius}, {-radius, 0}, {0, radius}};
        const lPOINT jitter = random.Point(3);
        // Only the start is jittered, which makes the two ends disagree on the radius: with radius
        // 1000 and jitter (2, 1) the start (1002, 1) lies about 1002 from the centre, the end
        // 1000.
        arcs.push_back({ends[i % 4] + jitter, ends[(i + 1) % 4], centre, 0, 0});
        // The point opposite the unjittered start, outside the quarter between start and end,
        // stored in absolute coordinates.
        throughs.push_back(centre + ends[(i + 2) % 4]);
    }
    const bool threePoint = state.range(0) != 0;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < arcs.size(); ++i) {
            const lARC& a = arcs[i];
            if (threePoint) {
                // The stored ends are relative to the centre while the through point is absolute,
                // so the centre is added to both ends.
                const lPOLY_EDGE edge(a.start + a.centre, throughs[i], a.end + a.centre);
                sum += edge.radius;
            } else {
                // Fitting a copy leaves the rounded ends in place; otherwise later iterations
                // would refit arcs already fitted.
                lARC arc = a;
                arc.FitArc();
                sum += arc.radius;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPerQueryCounter(state);
}

BENCHMARK(PointSegmentDistances)->Arg(1000000)->Arg(1000000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PointArcDistances)->Unit(benchmark::kMillisecond);
// 0 refits the jittered arcs, 1 builds arcs through three points.
BENCHMARK(ArcFits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NearestPointOnEdge)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(IntersectEdgePairs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
