/*
 * Looks for a point inside a polygon by moving the two edges at a vertex sideways and intersecting
 * them. InteriorPointSearch tries this corner at vertex after vertex, with smaller and smaller
 * distances, until one passes the box and the caller's test.
 */
#include "geometry/intersections.hpp"
#include "geometry/point_location.hpp"

#include <cstdlib>

namespace {

bool PointNearEdge(lPOINT p, const lPOLY_EDGE& edge) {
    return edge.IsPointNear(p.x, p.y, 1.0);
}

} // namespace

bool PolyRunsClockwise(const lPOLY& poly) {
    if ((poly.flags & PF_DIR_KNOWN) != 0) {
        return (poly.flags & PF_CW) != 0;
    }
    if (poly.IsOpen() || poly.words == nullptr || poly.used == 0) {
        return false;
    }
    return poly.ComputeOrientation() != 0;
}

lPOINT OffsetVertexCorner(const lPOLY& poly, std::int32_t index, std::int32_t d) {
    // A positive d moves the edges outward and a negative one inward. Offset shifts to the right,
    // the inner side of a clockwise polygon, so d = -50 becomes 50 there.
    const std::int32_t shift = PolyRunsClockwise(poly) ? -d : d;
    lPOLY_EDGE out = poly.GetEdgeUnnormalized(index);
    lPOLY_EDGE in = poly.GetEdgeUnnormalized(poly.PrevVertex(index));
    if (!out.Offset(shift) || !in.Offset(shift)) {
        return kNoPoint;
    }
    const bool outFlat = out.IsDegenerate();
    const bool inFlat = in.IsDegenerate();
    if (outFlat && inFlat) {
        return out.StartPoint() == in.StartPoint() ? out.StartPoint() : kNoPoint;
    }
    if (outFlat || inFlat) {
        // An edge shrunk to a point has nothing to intersect; its point serves as the corner if it
        // lies within one unit of the other edge.
        const lPOINT p = outFlat ? out.StartPoint() : in.StartPoint();
        return PointNearEdge(p, outFlat ? in : out) ? p : kNoPoint;
    }
    const END_PTS points = IntersectEdges(in, out);
    if (points.start == kNoPoint) {
        return kNoPoint;
    }
    if (points.end == kNoPoint) {
        return points.start;
    }
    const lPOINT target = out.EndPoint();
    const double d1 = points.start.DistanceToD(target.x, target.y);
    const double d2 = points.end.DistanceToD(target.x, target.y);
    return d2 < d1 ? points.end : points.start;
}

lPOINT InteriorPointSearch(const lPOLY& poly, const lRECT& outlineBox,
                           const std::function<bool(lPOINT)>& inside) {
    if (poly.words == nullptr || poly.count < 1) {
        return kNoPoint;
    }
    for (const std::int32_t k : {50, 10, 2}) {
        std::int32_t index = 0;
        do {
            const lPOINT p = OffsetVertexCorner(poly, index, -k);
            if (p != kNoPoint && outlineBox.ContainsPoint(p) && inside(p)) {
                return p;
            }
            index = poly.NextVertex(index);
        } while (index != 0);
    }
    // With no candidate left the first vertex is returned, so the result need not be an interior
    // point.
    return poly.PointOf(0);
}
