/*
 * Finds where a segment and an arc, or two arcs, meet on an integer grid, allowing for rounding of
 * the edges. Both searches first offer each edge's ends to a near-approach record, then compute
 * exact crossings, filter them by the arcs' extent, and use the record to correct or replace them.
 * The record and the status bits live in the state returned by IntersectionState and are
 * overwritten by the next search, so they describe only the latest one. Results hold at most two
 * points.
 */
#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/primitives/circles.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

// Tolerances of the segment and arc case. Arcs keep integer centres and ends,
// so their points lie up to about half a unit off the true circle (more on an
// inexact arc, whose end radii differ): a near point within these distances is
// a crossing that rounding moved, beyond them the edges really pass apart.
constexpr double kArcSegmentLimit = 0.7;
constexpr double kTangentGap = 0.49;
constexpr double kAcceptExact = 0.64;
constexpr double kAcceptInexact = 0.9;
constexpr double kPreferFirst = 0.5;
constexpr double kPreferSecond = 0.4;
constexpr double kSnap = 1.0;
constexpr double kCollapseSegment = 1.5;

// Tolerances of the two-arc case: the same reasoning, with both edges
// rounded. Ends touching the other arc this far from a crossing
// (kSeparateTouch) are a second contact, not the same one seen twice.
constexpr double kArcArcLimit = 1.0;
constexpr double kRadialTol = 0.9;
constexpr double kRadialTolTangent = 0.95;
// Applies when the end radii of the two arcs differ by more than 2 in total; like the other radial
// tolerances, it grows by 1 for an inexact arc.
constexpr double kRadialTolUneven = 0.62;
constexpr double kBothNear = 0.1;
constexpr double kAcceptArcs = 0.6;
constexpr double kCollapseArcs = 2.0;
constexpr double kSeparateTouch = 10.0;

// An arc's ends are stored as offsets from its centre, so their lengths are its two end radii;
// unequal lengths mean that no single circle fits both ends.
bool IsInexact(const lPOLY_EDGE& arc) {
    return PointLength(arc.start) != PointLength(arc.end);
}

// Holds up to two crossings, each with a flag telling whether it came from the near record. Only
// slots below count are valid, so a flag left in a dropped slot is ignored.
struct ROUND_CANDIDATES {
    std::array<lPOINT, 2> point{kNoPoint, kNoPoint};
    std::array<bool, 2> fromNear{false, false};
    int count = 0;

    void Add(lPOINT p) {
        if (count < 2 && !(p == kNoPoint)) {
            point[static_cast<std::size_t>(count++)] = p;
        }
    }
    // Keeps the first point when both lie within d of each other, so one contact is not reported
    // twice.
    void CollapseWithin(double d) {
        if (count == 2 && PointsNearD(d, point[0].x, point[0].y, point[1].x, point[1].y)) {
            count = 1;
        }
    }
    bool AnyFromNear() const { return (count > 0 && fromNear[0]) || (count > 1 && fromNear[1]); }
    TOL_POINTS Points() const {
        TOL_POINTS r;
        for (int i = 0; i < count; ++i) {
            r.Add(point[static_cast<std::size_t>(i)]);
        }
        return r;
    }
};

// Replaces a candidate by a near point within the snap distance whose own
// distance is within its limit.
void SnapToNear(ROUND_CANDIDATES& c, const NEAR_APPROACH& n, const std::array<double, 2>& limits) {
    // The limits go with the near points, not with the candidates. Both candidates may snap to the
    // same near point; the collapse that follows merges them.
    for (int i = 0; i < c.count; ++i) {
        const auto ci = static_cast<std::size_t>(i);
        for (std::size_t j = 0; j < static_cast<std::size_t>(n.count); ++j) {
            const lPOINT q = n.point[j];
            if (n.distance[j] <= limits[j] &&
                PointsNearD(kSnap, q.x, q.y, c.point[ci].x, c.point[ci].y)) {
                c.point[ci] = q;
                c.fromNear[ci] = true;
                break;
            }
        }
    }
}

double RadialDeviation(const lPOLY_EDGE& arc, lPOINT p) {
    return std::fabs(arc.centre.DistanceToD(p.x, p.y) - arc.radius);
}

// Copies the shared status into the result, so status bits must be set before this call.
TOL_POINTS WithStatus(TOL_POINTS r) {
    r.status = IntersectionState().status;
    return r;
}

} // namespace

// Recomputes the quadrant mask after the direction is normalised, while keeping the twin bit that
// the new mask would otherwise overwrite. Straight edges come back unchanged.
lPOLY_EDGE PreparedArc(const lPOLY_EDGE& edge) {
    lPOLY_EDGE arc = edge;
    if (!arc.IsArc()) {
        return arc;
    }
    arc.NormalizeDirection();
    const auto twin = static_cast<std::uint8_t>(arc.mask & kTwinMaskBit);
    // Coinciding ends mean a whole circle, not an empty arc.
    if (arc.start == arc.end) {
        arc.mask = static_cast<std::uint8_t>(kFullCircleMask | twin);
    } else {
        arc.ComputeQuadrantMask();
        arc.mask = static_cast<std::uint8_t>(arc.mask | twin);
    }
    return arc;
}

double PointToArcDistanceTol(lPOINT p, const lPOLY_EDGE& arc, bool inexact) {
    if (arc.SpansPointAngle(p.x, p.y)) {
        const double d = RadialDeviation(arc, p);
        // An inexact arc is forgiven one unit: a deviation of 1.4 counts as 0.4, and 0.8 as 0.
        // Outside the arc's angle the nearer end counts instead, without this allowance.
        return inexact ? std::max(0.0, d - 1.0) : d;
    }
    const lPOINT s = arc.start + arc.centre;
    const lPOINT e = arc.end + arc.centre;
    return std::min(s.DistanceToD(p.x, p.y), e.DistanceToD(p.x, p.y));
}

TOL_POINTS IntersectSegmentArcTol(const END_PTS& segment, const lPOLY_EDGE& arcEdge) {
    const lPOLY_EDGE arc = PreparedArc(arcEdge);
    const bool inexact = IsInexact(arc);
    INTERSECTION_STATE& state = IntersectionState();
    state.status = inexact ? IS_INEXACT_ARC : 0;
    NEAR_APPROACH& n = state.nearRecord;
    n.Reset(kArcSegmentLimit);
    for (const lPOINT p : {segment.start, segment.end}) {
        n.Offer(p, PointToArcDistanceTol(p, arc, inexact));
    }
    for (const lPOINT p : {arc.start + arc.centre, arc.end + arc.centre}) {
        n.Offer(p, PointToSegmentDistanceExact(p, segment));
    }
    // Two well-separated near contacts already give both crossings, so the circle is not computed.
    if (n.ApartBy(2.0) && n.distance[1] <= 0.3) {
        TOL_POINTS r;
        r.Add(n.point[0]);
        r.Add(n.point[1]);
        return WithStatus(r);
    }

    const lRECT segmentBox = lRECT::FromCorners(segment);
    // The crossings are computed for the whole line and the whole circle; this keeps those on the
    // segment and within the arc's angle.
    const auto acceptable = [&](lPOINT p) {
        return !(p == kNoPoint) && segmentBox.ContainsPoint(p) && arc.SpansPointAngle(p.x, p.y);
    };
    ROUND_CANDIDATES c;
    const END_PTS exact =
        IntersectSegmentLineCircle(segment, {arc.centre, static_cast<double>(arc.radius)});
    for (const lPOINT p : {exact.start, exact.end}) {
        if (acceptable(p)) {
            c.Add(p);
        }
    }
    if (c.count == 0) {
        const double gap =
            std::fabs(SegmentLineDistanceToPoint(arc.centre.x, arc.centre.y, segment) - arc.radius);
        const lPOINT foot = LineFoot(arc.centre, segment);
        if (gap <= kTangentGap && acceptable(foot)) {
            c.Add(foot);
        }
    }
    if (c.count == 0) {
        const double accept = inexact ? kAcceptInexact : kAcceptExact;
        if (n.count == 0 || n.distance[0] > accept) {
            return WithStatus({});
        }
        state.status |= IS_FROM_NEAR_RECORD;
        TOL_POINTS r;
        r.Add(n.point[0]);
        return WithStatus(r);
    }
    // Snapping comes before collapsing, since it can move two candidates onto one point.
    SnapToNear(c, n, {inexact ? kAcceptInexact : kPreferFirst, kPreferSecond});
    c.CollapseWithin(kCollapseSegment);
    return WithStatus(c.Points());
}

TOL_POINTS IntersectArcsTol(const lPOLY_EDGE& aEdge, const lPOLY_EDGE& bEdge) {
    const lPOLY_EDGE a = PreparedArc(aEdge);
    const lPOLY_EDGE b = PreparedArc(bEdge);
    const bool inexactA = IsInexact(a);
    const bool inexactB = IsInexact(b);
    INTERSECTION_STATE& state = IntersectionState();
    state.status = inexactA || inexactB ? IS_INEXACT_ARC : 0;
    NEAR_APPROACH& n = state.nearRecord;
    n.Reset(kArcArcLimit);

    // Concentric arcs have no line of centres, and the tangent step below would divide by a zero
    // distance. They return before any end is offered, leaving the near record empty.
    if (a.centre == b.centre) {
        ROUND_CANDIDATES c;
        const END_PTS common = IntersectArcs(a, b);
        c.Add(common.start);
        c.Add(common.end);
        return WithStatus(c.Points());
    }
    for (const lPOINT p : {a.start + a.centre, a.end + a.centre}) {
        n.Offer(p, PointToArcDistanceTol(p, b, inexactB));
    }
    for (const lPOINT p : {b.start + b.centre, b.end + b.centre}) {
        n.Offer(p, PointToArcDistanceTol(p, a, inexactA));
    }

    const lCIRCLE ca{a.centre, static_cast<double>(a.radius)};
    const lCIRCLE cb{b.centre, static_cast<double>(b.radius)};
    // Radii of 100 and 102 on one arc and 50 and 51 on the other give 3, so the tighter tolerance
    // applies; with the inexact allowance each arc then accepts 1.62.
    const int endGap = std::abs(PointLength(a.start) - PointLength(a.end)) +
                       std::abs(PointLength(b.start) - PointLength(b.end));
    double radialTol = endGap > 2 ? kRadialTolUneven : kRadialTol;
    END_PTS exact = RoundPairAbout(IntersectCirclesAbout(ca, cb), a.centre);
    if (exact.start == kNoPoint) {
        // Nearly tangent: the middle of the gap on the line of centres.
        const double dx = static_cast<double>(std::int64_t{b.centre.x} - a.centre.x);
        const double dy = static_cast<double>(std::int64_t{b.centre.y} - a.centre.y);
        const double d = std::hypot(dx, dy);
        // Outer is the gap between circles lying apart, inner the gap when one lies inside the
        // other; a negative value rules that case out.
        const double outer = d - ca.radius - cb.radius;
        const double inner = std::fabs(ca.radius - cb.radius) - d;
        const bool outside = outer >= 0 && outer <= kRadialTolTangent;
        const bool inside = inner >= 0 && inner <= kRadialTolTangent;
        if (d > 0 && (outside || inside)) {
            // Signed distance from a's centre towards b's. Radii 100 and 50 with centres 150.6
            // apart give 100.3. Radii 100 and 60 at 39.4 give 99.7; with the radii exchanged the
            // contact lies on the far side, at -60.3.
            double along = ca.radius + outer / 2;
            if (!outside) {
                along = ca.radius >= cb.radius ? ca.radius - inner / 2 : -(ca.radius + inner / 2);
            }
            exact.start = RoundPointAbout({dx / d * along, dy / d * along}, a.centre);
            radialTol = kRadialTolTangent;
        }
    }
    ROUND_CANDIDATES c;
    for (const lPOINT p : {exact.start, exact.end}) {
        if (!(p == kNoPoint) && a.SpansPointAngle(p.x, p.y) && b.SpansPointAngle(p.x, p.y) &&
            RadialDeviation(a, p) <= radialTol + (inexactA ? 1 : 0) &&
            RadialDeviation(b, p) <= radialTol + (inexactB ? 1 : 0)) {
            c.Add(p);
        }
    }
    // Without a crossing, a near point must serve; a second one is added only if it almost touches
    // and is distinct from the first.
    if (c.count == 0) {
        if (n.count == 0 || n.distance[0] > kAcceptArcs) {
            return WithStatus({});
        }
        c.Add(n.point[0]);
        c.fromNear[0] = true;
        if (n.count == 2 && n.distance[1] <= kBothNear && n.ApartBy(kSnap)) {
            c.Add(n.point[1]);
        }
    } else {
        SnapToNear(c, n, {kAcceptArcs, kAcceptArcs});
        c.CollapseWithin(kCollapseArcs);
        // An end that touches the other arc well away from the crossing.
        for (std::size_t j = 0; j < static_cast<std::size_t>(n.count) && c.count < 2; ++j) {
            const lPOINT q = n.point[j];
            // Count is at least 1 here, so the first point is valid. With a crossing at (0, 0), a
            // touching end at (12, 0) is added, while one at (8, 0) is taken as the same contact.
            if (n.distance[j] <= kBothNear &&
                !PointsNearD(kSeparateTouch, q.x, q.y, c.point[0].x, c.point[0].y)) {
                c.Add(q);
                c.fromNear[1] = true;
            }
        }
    }
    if (c.AnyFromNear()) {
        state.status |= IS_FROM_NEAR_RECORD;
    }
    return WithStatus(c.Points());
}

} // namespace kv
