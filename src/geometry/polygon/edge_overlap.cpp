/*
 * Orders polygons and edge references by content, and tells whether two edges run along each other
 * within small tolerances. The edge tests first sort a pair by kind: two segments get a direction
 * check and then SegmentsOverlapTol, two arcs are compared by rotation and circle, and a mixed
 * pair goes to SegmentAlongArc or is refused. The functions only read their arguments and keep
 * nothing between calls, so they can be called in whatever order suits.
 */
#include "geometry/polygon/edge_overlap.hpp"

#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/lines.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace kv {

namespace {

// How far one edge may lie from another and still run along it. The loose
// bound covers ends rounded to integers; callers that must not take a close
// neighbour for an overlap ask for the tight one.
constexpr double kTight = 0.3;
constexpr double kLoose = 0.6;
// Overlap points closer than this are one overlap seen from both edges.
constexpr double kDistinctOverlap = 8.0;
// A segment runs along an arc when its ends lie on the arc up to rounding and
// its middle no farther inside than a short chord's sagitta.
constexpr double kAlongArcEnds = 0.2;
constexpr double kAlongArcMiddle = 0.5;

bool IsCcw(const lPOLY_EDGE& arc) {
    return (arc.flags & EF_CCW) != 0;
}

struct RADIUS_RANGE {
    std::int32_t lo;
    std::int32_t hi;
};

// The radii at both ends in whole units, smaller first; lo equals hi when the ends agree.
RADIUS_RANGE EndRadii(const lPOLY_EDGE& arc) {
    const std::int32_t s = PointLength(arc.StartWords());
    const std::int32_t e = PointLength(arc.EndWords());
    return {std::min(s, e), std::max(s, e)};
}

} // namespace

int ComparePolygons(const lPOLY& a, const lPOLY& b) {
    if (&a == &b) {
        return 0;
    }
    const auto key = [](const lPOLY& p) {
        return std::tie(p.box.minx, p.box.miny, p.box.maxx, p.box.maxy, p.used);
    };
    if (key(a) != key(b)) {
        return key(a) < key(b) ? -1 : 1;
    }
    const std::int32_t* words = a.words;
    const std::int32_t* end = words + a.used;
    // Reads a.used words from both polygons, which holds only because the key comparison above has
    // already found their word counts equal.
    const auto [wa, wb] = std::mismatch(words, end, static_cast<const std::int32_t*>(b.words));
    if (wa != end) {
        return *wa < *wb ? -1 : 1;
    }
    // Compared as unsigned, so a negative id sorts after the others.
    const auto ia = static_cast<std::uint32_t>(a.id);
    const auto ib = static_cast<std::uint32_t>(b.id);
    return ia == ib ? 0 : (ia < ib ? -1 : 1);
}

// A result of 0 is weaker than operator==, which compares polygon pointers: two objects with the
// same content and id tie here.
int CompareEdgeRefs(const EDGE_REF& a, const EDGE_REF& b) {
    if (const int c = ComparePolygons(*a.poly, *b.poly); c != 0) {
        return c;
    }
    if (a.index != b.index) {
        return a.index < b.index ? -1 : 1;
    }
    return 0;
}

// Collects ends of one segment that fall within the other's slab; two different ones are needed.
// For (0,0)-(100,0) and (60,0)-(200,0) these are (60,0) and (100,0), 40 apart, so they overlap.
// Segments that merely share an end yield one point and do not.
bool SegmentsOverlapTol(const END_PTS& a, const END_PTS& b, bool tight) {
    if (tight && PointsStrictlySameSideOfLine(a.start, a.end, b.start, b.end)) {
        return false;
    }
    const double t = tight ? kTight : kLoose;
    lPOINT found = kNoPoint;
    bool haveFirst = false;
    for (const auto& [base, other] : {std::pair{a, b}, std::pair{b, a}}) {
        for (const lPOINT p : {other.start, other.end}) {
            if (!SegmentSlabContains(p, base) || (haveFirst && p == found)) {
                continue;
            }
            // One end inside the slab but off the line settles it; the negated test also refuses a
            // NaN distance.
            if (!(SegmentLineDistanceToPoint(p.x, p.y, base) <= t)) {
                return false;
            }
            if (!haveFirst) {
                found = p;
                haveFirst = true;
                continue;
            }
            // Two points this close together could come from a mere crossing or touch, so a short
            // overlap counts only when the segments are collinear.
            return !PointsNearD(kDistinctOverlap, p.x, p.y, found.x, found.y) ||
                   SegmentsCollinear(a, b);
        }
    }
    return false;
}

// Ranges 100-102 and 102-104 share 102 and are equally wide, giving 2; 100-102 and 102-105 give 1.
int ArcRadiiMatch(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    const RADIUS_RANGE ra = EndRadii(a);
    const RADIUS_RANGE rb = EndRadii(b);
    if (ra.lo == ra.hi && rb.lo == rb.hi) {
        return ra.lo == rb.lo ? 3 : 0;
    }
    const bool share = ra.lo == rb.lo || ra.lo == rb.hi || ra.hi == rb.lo || ra.hi == rb.hi;
    if (!share) {
        return 0;
    }
    return ra.hi - ra.lo == rb.hi - rb.lo ? 2 : 1;
}

bool SegmentAlongArc(const END_PTS& segment, const lPOLY_EDGE& arcEdge) {
    const lPOLY_EDGE arc = PreparedArc(arcEdge);
    for (const lPOINT p : {segment.start, segment.end}) {
        if (!(PointToArcDistanceTol(p, arc, false) <= kAlongArcEnds) ||
            !arc.SpansPointAngle(p.x, p.y)) {
            return false;
        }
    }
    // Averaged as doubles, so the sum cannot overflow and half units survive.
    const double mx = (static_cast<double>(segment.start.x) + segment.end.x) / 2;
    const double my = (static_cast<double>(segment.start.y) + segment.end.y) / 2;
    const double r = std::hypot(mx - arc.centre.x, my - arc.centre.y);
    // On a radius of 100, a chord of 16 has its middle about 0.32 inside and passes; one of 40
    // lies about 2 inside and fails.
    return std::fabs(r - arc.radius) <= kAlongArcMiddle;
}

bool EdgesRunTogether(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    if (!a.IsArc() && !b.IsArc()) {
        const END_PTS sa{a.start, a.end};
        const END_PTS sb{b.start, b.end};
        return DirectionDot(sa, sb) >= 0 && SegmentsOverlapTol(sa, sb, true);
    }
    if (a.IsArc() && b.IsArc()) {
        return IsCcw(a) == IsCcw(b) && a.centre == b.centre && ArcRadiiMatch(a, b) != 0;
    }
    return false;
}

bool EdgesRunOpposite(const lPOLY_EDGE& a, const lPOLY_EDGE& b, bool tight) {
    if (!a.IsArc() && !b.IsArc()) {
        const END_PTS sa{a.start, a.end};
        const END_PTS sb{b.start, b.end};
        return DirectionDot(sa, sb) <= 0 && SegmentsOverlapTol(sa, sb, tight);
    }
    // A mixed pair is held to SegmentAlongArc's own bounds, whatever tight says.
    if (!a.IsArc() || !b.IsArc()) {
        return a.IsArc() ? SegmentAlongArc({b.start, b.end}, a)
                         : SegmentAlongArc({a.start, a.end}, b);
    }
    if (IsCcw(a) == IsCcw(b)) {
        return false;
    }
    // The circle is a's, with the radius taken at its start; unlike in EdgesRunTogether, b's
    // centre need not match.
    const double r = AxisExactLength(a.StartWords());
    const double t = tight ? kTight : kLoose;
    const auto within = [&](lPOINT p, double tol) {
        return std::fabs(a.centre.DistanceToD(p.x, p.y) - r) <= tol;
    };
    const lPOLY_EDGE pb = PreparedArc(b);
    // The middle keeps the loose bound even when the ends are held to the tight one.
    return within(b.StartPoint(), t) && within(b.EndPoint(), t) && within(pb.MidPoint(), kLoose);
}

bool EdgesRunTogether(const EDGE_REF& a, const EDGE_REF& b) {
    return EdgesRunTogether(a.GetEdge(), b.GetEdge());
}

bool EdgesRunOpposite(const EDGE_REF& a, const EDGE_REF& b, bool tight) {
    return EdgesRunOpposite(a.GetEdge(), b.GetEdge(), tight);
}

} // namespace kv
