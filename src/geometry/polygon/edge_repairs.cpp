#include "geometry/polygon/edge_repairs.hpp"

#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

// Within this of a half turn a joint folds back on itself; wider, it is a
// sharp but real corner and stays.
constexpr double kFoldAngle = 12.0 * std::numbers::pi / 180.0;
// A segment-arc joint that turns this little was meant to be tangent.
constexpr double kSmoothAngle = 5.0 * std::numbers::pi / 180.0;
// A straight edge whose far end and middle lie this close to an arc's circle
// is a piece of that arc that rounding flattened.
constexpr double kOnCircle = 3.0;
// Farther than this, moving a joint to the tangent point would change the
// shape instead of undoing rounding.
constexpr double kSmoothMove = 5.0;
// A joint that rounding alone keeps off the tangent point is left alone;
// moving it would only trade one rounding for another, pass after pass.
constexpr double kRoundingMove = 1.5;
// A short edge lying this close to the line through its neighbours is a kink
// from rounding; the three edges become one.
constexpr double kOnLine = 3.0;
// Extended neighbours must meet within a unit of one of them, so the outline
// moves no more than rounding already moved it.
constexpr double kNearEdge = 1.0;

double RadialGap(const lPOLY_EDGE& arc, lPOINT p) {
    return std::fabs(arc.centre.DistanceToD(p.x, p.y) - arc.radius);
}

double Distance(lPOINT a, lPOINT b) {
    return a.DistanceToD(b.x, b.y);
}

// The point of the circle where the tangent through the outside point f
// touches it, on the side that continues an arc running in its direction.
lPOINT TangentPoint(const lPOLY_EDGE& arc, lPOINT f, bool arcFirst) {
    const double dx = static_cast<double>(std::int64_t{f.x} - arc.centre.x);
    const double dy = static_cast<double>(std::int64_t{f.y} - arc.centre.y);
    const double d = std::hypot(dx, dy);
    if (!(d > arc.radius)) {
        return kNoPoint;
    }
    const double a = std::atan2(dy, dx);
    const double off = std::acos(arc.radius / d);
    const bool ccw = (arc.flags & EF_CCW) != 0;
    // Travelling counter-clockwise, the tangent point toward a later f lies
    // clockwise of f's direction; the reverse for a segment before the arc.
    const double t = (ccw == arcFirst) ? a - off : a + off;
    return RoundPointAbout({arc.radius * std::cos(t), arc.radius * std::sin(t)}, arc.centre);
}

// The straight edge's far end continues the arc: on its circle within 3, with
// the segment's middle on it too, and ahead of the joint.
bool TakeSegmentIntoArc(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* arcNode, lPOLY_EDGE_NODE* segNode,
                        bool arcFirst) {
    const lPOLY_EDGE& arc = arcNode->edge;
    const lPOLY_EDGE& seg = segNode->edge;
    const lPOINT far = arcFirst ? seg.EndPoint() : seg.StartPoint();
    const lPOINT joint = arcFirst ? seg.StartPoint() : seg.EndPoint();
    const lPOINT mid = MidPoint(seg.StartPoint(), seg.EndPoint());
    if (RadialGap(arc, far) > kOnCircle || RadialGap(arc, mid) > kOnCircle) {
        return false;
    }
    const lPOINT ta = arc.TangentAt(joint.x, joint.y);
    const lPOINT ts = seg.ChordVector();
    if (Dot(ta.x, ta.y, ts.x, ts.y) <= 0) {
        return false;
    }
    const lPOLY_EDGE before = arc;
    arcNode->edge.SetEndPoint(arcFirst ? 1 : 0, far);
    if (!arcNode->edge.IsArc() || arcNode->edge.Sweep() <= before.Sweep()) {
        arcNode->edge = before;
        return false;
    }
    list.RemoveNode(segNode);
    return true;
}

lPOINT Travel(const lPOLY_EDGE& edge, bool atEnd) {
    const lPOINT p = atEnd ? edge.EndPoint() : edge.StartPoint();
    return edge.TangentAt(p.x, p.y);
}

// Two directions a right angle or more apart, told exactly without the arc
// tangents their angle costs; a zero vector's angle is left to be measured.
bool RightAngleOrMoreApart(const END_PTS& directions) {
    const lPOINT a = directions.start;
    const lPOINT b = directions.end;
    return !(a == ORIGIN) && !(b == ORIGIN) && Dot(a.x, a.y, b.x, b.y) <= 0;
}

END_PTS FoldDirections(const lPOLY_EDGE& e, const lPOLY_EDGE& n) {
    return {ORIGIN - Travel(e, true), Travel(n, false)};
}

bool Parallel(const END_PTS& a, const END_PTS& b) {
    return Cross(a.end - a.start, b.end - b.start) == 0;
}

END_PTS Ends(const lPOLY_EDGE_NODE* node) {
    return node->edge.EndPoints();
}

// The foot of the point on the edge's line or circle.
lPOINT FootOn(const lPOLY_EDGE& edge, lPOINT q) {
    if (!edge.IsArc()) {
        return LineFoot(q, edge.EndPoints());
    }
    const double dx = static_cast<double>(std::int64_t{q.x} - edge.centre.x);
    const double dy = static_cast<double>(std::int64_t{q.y} - edge.centre.y);
    const double d = std::hypot(dx, dy);
    if (d == 0) {
        return kNoPoint;
    }
    return RoundPointAbout({dx * edge.radius / d, dy * edge.radius / d}, edge.centre);
}

// p and n parallel, e the bottom of a slot between them at most s wide: the
// shorter side's far end, dropped onto the other side, closes it.
bool CloseSlot(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* p, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n,
               std::int32_t s) {
    if (EdgesTurnLeftAtJoint(p->edge, e->edge) || EdgesTurnLeftAtJoint(e->edge, n->edge)) {
        return false;
    }
    const END_PTS ps = Ends(p);
    const END_PTS ns = Ends(n);
    const lPOINT ontoP = FootOn(p->edge, ns.end);
    if (SegmentSlabContains(ontoP, ps) && Distance(ontoP, ns.end) <= s && !(ontoP == ps.start)) {
        p->edge.SetEndPoint(1, ontoP);
        e->edge = lPOLY_EDGE::Straight(ontoP, ns.end);
        list.RemoveNode(n);
        return true;
    }
    const lPOINT ontoN = FootOn(n->edge, ps.start);
    if (SegmentSlabContains(ontoN, ns) && Distance(ontoN, ps.start) <= s && !(ontoN == ns.end)) {
        n->edge.SetEndPoint(0, ontoN);
        e->edge = lPOLY_EDGE::Straight(ps.start, ontoN);
        list.RemoveNode(p);
        return true;
    }
    return false;
}

// How far back from the tip both edges are cut so that their cut ends lie 5
// apart. Straight sides part linearly; an arc tangent to its partner parts
// only quadratically, so there the distance is searched for.
double SpikeReach(const lPOLY_EDGE& e, const lPOLY_EDGE& n, double angle) {
    const double shorter = std::min(e.Length(), n.Length());
    if (!e.IsArc() && !n.IsArc()) {
        const double half = std::sin(angle / 2.0);
        return half > 0 ? std::min(kSpikeGap / (2.0 * half), shorter) : shorter;
    }
    const auto gap = [&e, &n](double r) {
        return Distance(e.PointAtLengthFromEnd(r), n.PointAtLength(r));
    };
    if (gap(shorter) < kSpikeGap) {
        return shorter;
    }
    double lo = 0.0;
    double hi = shorter;
    while (hi - lo > 0.5) {
        const double mid = (lo + hi) / 2.0;
        (gap(mid) < kSpikeGap ? lo : hi) = mid;
    }
    return hi;
}

} // namespace

double FoldAngle(const lPOLY_EDGE& e, const lPOLY_EDGE& n) {
    return AngleBetweenDirections(FoldDirections(e, n));
}

bool FoldsWithin(const lPOLY_EDGE& e, const lPOLY_EDGE& n, double limit) {
    const END_PTS directions = FoldDirections(e, n);
    return !RightAngleOrMoreApart(directions) && AngleBetweenDirections(directions) <= limit;
}

void CutSpike(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n, double angle) {
    const double reach = SpikeReach(e->edge, n->edge, angle);
    const lPOINT a = e->edge.PointAtLengthFromEnd(reach);
    const lPOINT b = n->edge.PointAtLength(reach);
    e->edge.SetEndPoint(1, a);
    n->edge.SetEndPoint(0, b);
    if (!(a == b)) {
        list.InsertAfter(e, lPOLY_EDGE::Straight(a, b));
    }
}

bool RepairArcSegmentPair(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n) {
    const bool arcFirst = e->edge.IsArc();
    lPOLY_EDGE_NODE* arcNode = arcFirst ? e : n;
    lPOLY_EDGE_NODE* segNode = arcFirst ? n : e;
    if (TakeSegmentIntoArc(list, arcNode, segNode, arcFirst)) {
        return true;
    }
    if (FoldsWithin(e->edge, n->edge, kFoldAngle)) {
        CutSpike(list, e, n, FoldAngle(e->edge, n->edge));
        return true;
    }
    const END_PTS travel = {Travel(e->edge, true), Travel(n->edge, false)};
    if (RightAngleOrMoreApart(travel)) {
        return false;
    }
    const double turn = AngleBetweenDirections(travel);
    if (turn == 0.0 || turn > kSmoothAngle) {
        return false;
    }
    const lPOINT joint = e->edge.EndPoint();
    const lPOINT far = arcFirst ? segNode->edge.EndPoint() : segNode->edge.StartPoint();
    const lPOINT touch = TangentPoint(arcNode->edge, far, arcFirst);
    if (touch == kNoPoint || Distance(touch, joint) < kRoundingMove ||
        Distance(touch, joint) > kSmoothMove) {
        return false;
    }
    // The circle stays, so the next look finds the joint already tangent.
    arcNode->edge.MoveEndOnCircle(arcFirst ? 1 : 0, touch);
    segNode->edge.SetEndPoint(arcFirst ? 0 : 1, touch);
    return true;
}

bool RepairArcPair(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n) {
    if (!FoldsWithin(e->edge, n->edge, kFoldAngle)) {
        return false;
    }
    CutSpike(list, e, n, FoldAngle(e->edge, n->edge));
    return true;
}

bool FlattenZigzag(lPOLY_EDGE_LIST& list, bool sameTurn, lPOLY_EDGE_NODE* p, lPOLY_EDGE_NODE* e,
                   lPOLY_EDGE_NODE* n, std::int64_t sizeOfE, std::int32_t s) {
    const END_PTS ps = Ends(p);
    const END_PTS ns = Ends(n);
    if (sameTurn) {
        const double angle = AngleBetweenDirections({ps.start - ps.end, ns.end - ns.start});
        if (sizeOfE < 4 && angle <= kFoldAngle) {
            const double half = std::sin(angle / 2.0);
            const double wanted = half > 0 ? kSpikeGap / (2.0 * half) : p->edge.Length();
            const double reach = std::min({wanted, p->edge.Length(), n->edge.Length()});
            const lPOINT a = p->edge.PointAtLengthFromEnd(reach);
            const lPOINT b = n->edge.PointAtLength(reach);
            p->edge.SetEndPoint(1, a);
            n->edge.SetEndPoint(0, b);
            e->edge = lPOLY_EDGE::Straight(a, b);
            return true;
        }
        if (ps.start == ns.end) {
            return false;
        }
        if (Parallel(ps, ns)) {
            return CloseSlot(list, p, e, n, s);
        }
        // Extending a sharp fold would grow back a spike that was cut.
        if (angle <= kFoldAngle) {
            return false;
        }
        // Only a corner the short edge cut off is restored: lines that meet
        // far away would grow a spike out of the shape.
        const lPOINT x = IntersectSegmentLines(ps, ns);
        if (x == kNoPoint || !PointsNear(x, s, ps.end) || !PointsNear(x, s, ns.start)) {
            return false;
        }
        p->edge.SetEndPoint(1, x);
        n->edge.SetEndPoint(0, x);
        e->edge = lPOLY_EDGE::Straight(x, x);
        return true;
    }
    const lPOINT mid = e->edge.MidPoint();
    if (sizeOfE <= 5 && !(ps.start == ns.end) &&
        SegmentLineDistanceToPoint(mid.x, mid.y, {ps.start, ns.end}) <= kOnLine &&
        SegmentLineDistanceToPoint(ps.end.x, ps.end.y, {ps.start, ns.end}) <= kOnLine &&
        SegmentLineDistanceToPoint(ns.start.x, ns.start.y, {ps.start, ns.end}) <= kOnLine) {
        p->edge.SetEndPoint(1, ns.end);
        list.RemoveNode(e);
        list.RemoveNode(n);
        return true;
    }
    if (Parallel(ps, ns)) {
        return false;
    }
    const lPOINT x = IntersectSegmentLines(ps, ns);
    if (x == kNoPoint ||
        !(p->edge.IsPointNear(x.x, x.y, kNearEdge) || n->edge.IsPointNear(x.x, x.y, kNearEdge))) {
        return false;
    }
    p->edge.SetEndPoint(1, x);
    n->edge.SetEndPoint(0, x);
    list.RemoveNode(e);
    return true;
}

bool FlattenStep(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* p, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n,
                 std::int32_t s) {
    // Joining p and n where they fold back would grow back a spike that was cut.
    if (FoldsWithin(p->edge, n->edge, kFoldAngle)) {
        return false;
    }
    const lPOINT eStart = e->edge.StartPoint();
    const lPOINT eEnd = e->edge.EndPoint();
    const lPOINT ontoP = FootOn(p->edge, eEnd);
    if (!(ontoP == kNoPoint) && !(ontoP == eEnd) && Distance(ontoP, eEnd) <= s &&
        !(ontoP == p->edge.StartPoint())) {
        p->edge.SetEndPoint(1, ontoP);
        n->edge.SetEndPoint(0, ontoP);
        list.RemoveNode(e);
        return true;
    }
    const lPOINT ontoN = FootOn(n->edge, eStart);
    if (!(ontoN == kNoPoint) && !(ontoN == eStart) && Distance(ontoN, eStart) <= s &&
        !(ontoN == n->edge.EndPoint())) {
        n->edge.SetEndPoint(0, ontoN);
        p->edge.SetEndPoint(1, ontoN);
        list.RemoveNode(e);
        return true;
    }
    return false;
}

} // namespace kv
