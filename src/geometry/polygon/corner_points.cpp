/*
 * Finds where two edges meet, and uses that to place a corner of an offset polygon.
 * OffsetCornerPoint shifts copies of the two edges at a vertex and hands them to
 * FirstIntersectionPoint, which lets IntersectDegenerateEdges settle edges that are single points
 * before it tries the general intersection. Edges that do not meet come out as kNoPoint.
 */
#include "geometry/polygon/corner_points.hpp"

#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/edge_tolerance.hpp"

namespace kv {

namespace {

bool IsSinglePoint(const lPOLY_EDGE& edge) {
    // Equal ends do not make an arc a single point; only a zero radius does.
    return edge.IsArc() ? edge.radius == 0 : edge.start == edge.end;
}

lPOINT PointOfSingle(const lPOLY_EDGE& edge) {
    return edge.IsArc() ? edge.centre : edge.start;
}

// The single point when it lies on the edge within 1.0.
lPOINT PointOnEdge(lPOINT p, const lPOLY_EDGE& edge) {
    return edge.IsPointNear(p.x, p.y, 1.0) ? p : kNoPoint;
}

bool IsClockwise(const lPOLY& poly) {
    if (poly.IsOpen()) {
        return false;
    }
    if ((poly.flags & PF_DIR_KNOWN) != 0) {
        return (poly.flags & PF_CW) != 0;
    }
    return poly.ComputeOrientation() != 0;
}

} // namespace

bool IntersectDegenerateEdges(lPOINT& out, const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    const bool singleA = IsSinglePoint(a);
    const bool singleB = IsSinglePoint(b);
    if (!singleA && !singleB) {
        return false;
    }
    if (singleA && singleB) {
        out = PointOfSingle(a) == PointOfSingle(b) ? PointOfSingle(a) : kNoPoint;
    } else if (singleA) {
        out = PointOnEdge(PointOfSingle(a), b);
    } else {
        out = PointOnEdge(PointOfSingle(b), a);
    }
    return true;
}

lPOINT FirstIntersectionPoint(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    lPOINT single = kNoPoint;
    // True means the case is settled, even with no common point, so the general intersection must
    // not be tried after it.
    if (IntersectDegenerateEdges(single, a, b)) {
        return single;
    }
    const END_PTS points = IntersectEdges(PreparedArc(a), PreparedArc(b));
    if (points.start == kNoPoint) {
        return kNoPoint;
    }
    const lPOINT from = a.StartPoint();
    return IsEndNearerToPoint(points, from.x, from.y) != 0 ? points.end : points.start;
}

lPOINT OffsetCornerPoint(const lPOLY& poly, std::int32_t index, std::int32_t d) {
    const std::int32_t shift = IsClockwise(poly) ? -d : d;
    lPOLY_EDGE out = poly.GetEdge(index);
    lPOLY_EDGE in = poly.GetEdge(poly.PrevVertex(index));
    if (!out.Offset(shift) || !in.Offset(shift)) {
        return kNoPoint;
    }
    // The edge leaving the vertex goes first, so of two meeting points the one nearer its shifted
    // start is taken.
    return FirstIntersectionPoint(out, in);
}

} // namespace kv
