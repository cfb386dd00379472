/*
 * Finds where a horizontal line cuts the boundaries of a group. ScanLineCrossings walks each ring
 * and hands the edges that reach height y to AddScanLineCrossings, which reports a point inside
 * the edge or judges the vertex that ends it. A vertex is left to the edge arriving at it, so it
 * is judged once, by comparing the sides the boundary comes from and leaves to.
 */
#include "geometry/polygon/scan_line.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/exact.hpp"

#include <algorithm>

namespace kv {

namespace {

// The side of the line y that the edge lies on next to its start (atEnd
// false) or its end: +1 above, -1 below, 0 for an edge lying on the line.
int SideNearVertex(const lPOLY_EDGE& edge, bool atEnd, std::int32_t y) {
    if (!edge.IsArc()) {
        const lPOINT far = atEnd ? edge.StartPoint() : edge.EndPoint();
        return SignOf(std::int64_t{far.y} - y);
    }
    const lPOINT v = atEnd ? edge.EndWords() : edge.StartWords();
    const bool ccw = (edge.flags & EF_CCW) != 0;
    // The y part of the direction of travel there.
    const int tangentY = ccw ? SignOf(v.x) : -SignOf(v.x);
    // With no y part the vertex is the top or bottom of the circle, and the arc lies towards the
    // centre: below a top vertex, above a bottom one.
    if (tangentY == 0) {
        return -SignOf(v.y);
    }
    // Arriving upwards means coming from below, so the sign turns at an end.
    return atEnd ? -tangentY : tangentY;
}

bool LiesOnLine(const lPOLY_EDGE& edge, std::int32_t y) {
    return !edge.IsArc() && edge.start.y == y && edge.end.y == y;
}

// The leg has no sign, so the arc's side of the centre supplies it; the arc must therefore not
// pass the vertical axis. With centre (0,0), radius 5 and ends (5,0) and (0,5), y = 3 gives leg 4
// and x = 4.
std::int32_t ArcCrossingX(const lPOLY_EDGE& arc, std::int32_t y) {
    const lPOINT s = arc.StartWords();
    const lPOINT e = arc.EndWords();
    const std::int64_t t = std::int64_t{y} - arc.centre.y;
    const std::int32_t leg = RightTriangleLeg(arc.radius, SaturateToInt32(t < 0 ? -t : t));
    const std::int64_t signedLeg = std::min(s.x, e.x) < 0 ? -std::int64_t{leg} : leg;
    const std::int64_t lo = std::int64_t{std::min(s.x, e.x)};
    const std::int64_t hi = std::int64_t{std::max(s.x, e.x)};
    return SaturateToInt32(arc.centre.x + std::clamp(signedLeg, lo, hi));
}

// Divides by dy, so the segment must not be horizontal; the caller asks only for y strictly
// between the ends.
std::int32_t SegmentCrossingX(const lPOLY_EDGE& segment, std::int32_t y) {
    const std::int64_t dx = std::int64_t{segment.end.x} - segment.start.x;
    const std::int64_t dy = std::int64_t{segment.end.y} - segment.start.y;
    return SaturateToInt32(segment.start.x + MulDivWide(std::int64_t{y} - segment.start.y, dx, dy));
}

// The side of the boundary just before the vertex ending the edge at the
// index, looking back over edges that lie on the line.
int SideBefore(const lPOLY& poly, std::int32_t index, std::int32_t y) {
    // The bound on n ends the walk with 0 when the whole ring lies on the line.
    for (std::int32_t i = index, n = 0; n < poly.count; i = poly.PrevVertex(i), ++n) {
        const int side = SideNearVertex(poly.GetEdgeUnnormalized(i), true, y);
        if (side != 0) {
            return side;
        }
    }
    return 0;
}

} // namespace

DPOINT SegmentXAtY(const END_PTS& segment, double y) {
    if (segment.start.y == segment.end.y) {
        return {static_cast<double>(segment.start.x), y};
    }
    const double dx = static_cast<double>(std::int64_t{segment.end.x} - segment.start.x);
    const double dy = static_cast<double>(std::int64_t{segment.end.y} - segment.start.y);
    return {segment.start.x + (y - segment.start.y) * dx / dy, y};
}

void AddScanLineCrossings(const lPOLY& poly, std::int32_t index, std::int32_t y,
                          std::vector<SCAN_CROSSING>& out) {
    const lPOLY_EDGE edge = poly.GetEdgeUnnormalized(index);
    const lPOINT s = edge.StartPoint();
    const lPOINT e = edge.EndPoint();
    if (y != e.y) {
        // The previous edge ends at this vertex and answers for it; adding it here too would count
        // it twice.
        if (y == s.y) {
            return;
        }
        if (y > std::min(s.y, e.y) && y < std::max(s.y, e.y)) {
            const std::int32_t x = edge.IsArc() ? ArcCrossingX(edge, y) : SegmentCrossingX(edge, y);
            out.push_back({x, y, &poly, index});
        }
        return;
    }
    const std::int32_t following = poly.NextVertex(index);
    const lPOLY_EDGE next = poly.GetEdgeUnnormalized(following);
    if (LiesOnLine(next, y)) {
        return;
    }
    // For the square (0,0), (10,0), (10,10), (0,10) at y = 0, the bottom edge finds +1 on both
    // sides and adds nothing.
    const int before = SideBefore(poly, index, y);
    const int after = SideNearVertex(next, false, y);
    if (before != 0 && after != 0 && before != after) {
        out.push_back({e.x, y, &poly, index});
    }
}

std::vector<SCAN_CROSSING> ScanLineCrossings(const lPOLYGROUP& group, std::int32_t y) {
    std::vector<SCAN_CROSSING> out;
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        if (lPOLY::IsDegenerate(poly) || y < poly->box.miny || y > poly->box.maxy) {
            continue;
        }
        std::int32_t index = 0;
        for (std::int32_t n = 0; n < poly->count; ++n) {
            const END_PTS ends = poly->EdgeEndPoints(index);
            // Both bounds are inclusive because an edge that only ends on the line must still
            // judge its end vertex.
            if (y >= std::min(ends.start.y, ends.end.y) &&
                y <= std::max(ends.start.y, ends.end.y)) {
                AddScanLineCrossings(*poly, index, y, out);
            }
            index = poly->NextVertex(index);
        }
    }
    return out;
}

} // namespace kv
