/*
 * Measures how far a pick point lies from draws, arcs and polygon chains. The results share one
 * unsigned scale, on which kNoPickDistance means that there is no measure. Distances to ends and
 * arc vertices are Manhattan, those to lines are perpendicular or radial, and the line measures of
 * draws and arcs fall back on the former when the point lies beyond the element's span.
 */
#include "view/selection/pick_distances.hpp"

#include "geometry/measures/distances.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv::view {

namespace {

// The step of the arc's polyline, in radians.
constexpr double kArcVertexStep = 0.1;

// Capped one below kNoPickDistance, so a very long distance is not mistaken for a missing one.
std::uint32_t SaturatedDistance(std::uint64_t d) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(d, kNoPickDistance - 1));
}

std::uint32_t RoundedDistance(long double d) {
    return SaturatedDistance(static_cast<std::uint64_t>(std::llround(d)));
}

} // namespace

std::uint32_t ManhattanDistance(lPOINT a, lPOINT b) {
    // Widened to 64 bits before subtracting, so coordinates far apart cannot overflow.
    const std::uint64_t dx = static_cast<std::uint64_t>(std::llabs(std::int64_t{a.x} - b.x));
    const std::uint64_t dy = static_cast<std::uint64_t>(std::llabs(std::int64_t{a.y} - b.y));
    return SaturatedDistance(dx + dy);
}

std::uint32_t DrawPerpendicularDistance(const END_PTS& segment, lPOINT p) {
    const std::int64_t dx = std::int64_t{segment.end.x} - segment.start.x;
    const std::int64_t dy = std::int64_t{segment.end.y} - segment.start.y;
    // For a draw from (0,0) to (10,0) and the point (4,3), squared is 100, dot 40 and cross 30; 30
    // over the length 10 gives 3. The point (12,3) has dot 120, past the end, and so no measure.
    const Wide squared = Dot(dx, dy, dx, dy);
    if (squared == 0) {
        return kNoPickDistance;
    }
    const std::int64_t px = std::int64_t{p.x} - segment.start.x;
    const std::int64_t py = std::int64_t{p.y} - segment.start.y;
    const Wide dot = Dot(dx, dy, px, py);
    if (dot < 0 || dot > squared) {
        return kNoPickDistance;
    }
    // A draw that gets here is at least 1 long, so the divisor is not zero.
    const Wide length = std::llround(LengthL(dx, dy));
    const Wide cross = Cross(dx, dy, px, py);
    const Wide quotient = RoundedQuotient(cross < 0 ? -cross : cross, length);
    return SaturatedDistance(static_cast<std::uint64_t>(quotient));
}

std::uint32_t DrawEndDistance(const END_PTS& segment, lPOINT p) {
    return std::min(ManhattanDistance(segment.start, p), ManhattanDistance(segment.end, p));
}

std::uint32_t DrawLineDistance(const END_PTS& segment, lPOINT p) {
    if (segment.start == segment.end) {
        return RoundedDistance(
            LengthL(std::int64_t{p.x} - segment.start.x, std::int64_t{p.y} - segment.start.y));
    }
    const std::uint32_t perpendicular = DrawPerpendicularDistance(segment, p);
    // For the point (12,3) of that draw the nearer end gives 2 + 3 = 5.
    return perpendicular != kNoPickDistance ? perpendicular : DrawEndDistance(segment, p);
}

std::uint32_t ArcVertexDistance(const lARC& arc, lPOINT p) {
    std::uint32_t best = ManhattanDistance(arc.start + arc.centre, p);
    arc.WalkFn(true, kArcVertexStep,
               [&](lPOINT vertex) { best = std::min(best, ManhattanDistance(vertex, p)); });
    return best;
}

std::uint32_t ArcLineDistance(const lARC& arc, lPOINT p) {
    // A full circle spans every angle and skips the test.
    if (arc.mask != kFullCircleMask && !arc.SpansPointAngle(p.x, p.y)) {
        return ArcVertexDistance(arc, p);
    }
    const long double fromCentre =
        LengthL(std::int64_t{p.x} - arc.centre.x, std::int64_t{p.y} - arc.centre.y);
    const std::int64_t rounded = std::llround(fromCentre);
    // Points inside and outside count alike: with radius 50, distances of 30 and 70 from the
    // centre both give 20.
    return SaturatedDistance(static_cast<std::uint64_t>(std::llabs(rounded - arc.radius)));
}

std::uint32_t GroupEdgeDistance(const lPOLYGROUP& group, lPOINT offset, lPOINT p,
                                std::uint32_t bound) {
    return group.polys != nullptr ? PolyChainEdgeDistance(*group.polys, offset, p, bound)
                                  : kNoPickDistance;
}

std::uint32_t PolyChainEdgeDistance(const lPOLY& first, lPOINT offset, lPOINT p,
                                    std::uint32_t bound) {
    // The point is moved back by the offset, as the polygons stay in block coordinates.
    const lPOINT local{p.x - offset.x, p.y - offset.y};
    std::uint32_t best = kNoPickDistance;
    for (const lPOLY* poly = &first; poly != nullptr; poly = poly->next) {
        // A box exactly at the limit is still measured, so ties are found. When every box lies
        // beyond the bound, the result is kNoPickDistance.
        if (poly->box.DistanceToPoint(local.x, local.y) > std::min(bound, best)) {
            continue;
        }
        poly->ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
            best = std::min(best, PointToEdgeDistance(local, edge));
        });
    }
    return best;
}

} // namespace kv::view
