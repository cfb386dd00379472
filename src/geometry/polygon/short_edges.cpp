/*
 * Reduces a polygon's edges within a tolerance t: nearly straight bends are joined, and short
 * edges are merged, absorbed into a neighbouring arc or dropped at a corner. Each entry point
 * loads the polygon into an edge list, walks it node by node and writes it back only if something
 * changed. In the bend and short-edge passes, an edge that has just swallowed its neighbour is
 * looked at again, so it can take several in turn.
 */
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/simplify.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/lines.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <cmath>

namespace kv {

namespace {

// Bends flatter than this may be straightened.
constexpr double kStraightBend = 2.0 * 0.017453292519943295;
// How far from p or f the meeting point of their lines may lie when a short
// edge between them is dropped.
constexpr double kCornerReach = 1.0;

// Rounds half away from zero, so with a tolerance of 10 an edge of 10.4 counts as short and one of
// 10.5 does not.
std::int64_t RoundedEdgeLength(const lPOLY_EDGE& edge) {
    return std::llround(edge.Length());
}

bool IsShort(const lPOLY_EDGE& edge, std::uint32_t t) {
    return RoundedEdgeLength(edge) <= std::int64_t{t};
}

bool LeftAlone(const lPOLY_EDGE_LIST& list) {
    return list.open == 0 && list.count <= 3;
}

// The short straight edge e between the long straight edges p and f goes;
// p and f are cut or stretched to where their lines meet.
bool DropCornerEdge(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* p, lPOLY_EDGE_NODE* e,
                    lPOLY_EDGE_NODE* f) {
    const lPOINT x = IntersectSegmentLines(p->edge.EndPoints(), f->edge.EndPoints());
    // Being near one of the two edges is enough. If p runs (0,0)-(100,0) and f runs
    // (98,5)-(98,100), the lines meet at (98,0), on p, and e can go. If f runs (105,5)-(105,100)
    // instead, they meet at (105,0), 5 from either edge, and e stays.
    if (!HasPoint(x) || SegmentsCollinear(p->edge.EndPoints(), f->edge.EndPoints()) ||
        !(p->edge.IsPointNear(x.x, x.y, kCornerReach) ||
          f->edge.IsPointNear(x.x, x.y, kCornerReach))) {
        return false;
    }
    p->edge.end = x;
    f->edge.start = x;
    list.RemoveNode(e);
    return true;
}

// The straight segment joins the arc: before it (its end is the arc's start)
// or after it. Its far end must lie on the arc's circle, ahead of the arc's
// near end in the arc's sense, and its middle within a of the circle.
bool AbsorbEdgeIntoArc(const lPOLY_EDGE& segment, bool before, lPOLY_EDGE& arc, std::uint32_t a) {
    const lPOINT far = (before ? segment.start : segment.end) - arc.centre;
    const lPOINT near = before ? arc.StartWords() : arc.EndWords();
    // The cross product tells on which side of the arc's near end the segment lies. For a
    // counter-clockwise arc around (0,0) with radius 100 starting at (100,0), a segment from
    // (96,-28) gives 96*0 + 28*100 = 2800, positive, so it lies ahead of the start. Its far end is
    // 100 from the centre and its middle (98,-14) about 99, which passes when a is at least 1.
    const int sense =
        before ? CrossSign(far.x, far.y, near.x, near.y) : CrossSign(near.x, near.y, far.x, far.y);
    const bool ccw = (arc.flags & EF_CCW) != 0;
    if (sense == 0 || (sense > 0) != ccw) {
        return false;
    }
    if (std::llround(ORIGIN.DistanceToD(far.x, far.y)) != arc.radius) {
        return false;
    }
    const DPOINT mid{(segment.start.x + static_cast<double>(segment.end.x)) / 2.0,
                     (segment.start.y + static_cast<double>(segment.end.y)) / 2.0};
    const double gap = std::hypot(mid.x - arc.centre.x, mid.y - arc.centre.y) - arc.radius;
    if (std::llround(std::fabs(gap)) > std::int64_t{a}) {
        return false;
    }
    arc.MoveEndOnCircle(before ? 0 : 1, far + arc.centre);
    if (arc.StartPoint() == arc.EndPoint()) {
        arc.mask = kFullCircleMask;
    }
    return true;
}

// One walk over the list. removed counts the edges taken out; moved records an arc start that
// shifted, which changes the polygon even when no edge went.
struct SHORT_EDGE_PASS {
    lPOLY_EDGE_LIST& list;
    std::uint32_t t;
    bool keepCorners;
    std::uint32_t a;
    std::uint32_t removed = 0;
    bool moved = false;

    // The node to look at next; e itself when it should be looked at again.
    lPOLY_EDGE_NODE* Step(lPOLY_EDGE_NODE* e) {
        lPOLY_EDGE_NODE* f = list.NextOnPath(e);
        if (f == nullptr) {
            return nullptr;
        }
        if (e->edge.IsArc()) {
            return ArcThenEdge(e, f);
        }
        if (!IsShort(e->edge, t)) {
            return e->next;
        }
        if (f->edge.IsArc()) {
            return EdgeThenArc(e, f);
        }
        // e becomes the chord over both edges. With t 10 and edges of 4 in a straight line, e
        // grows to 8, then to 12, which is no longer short, so the walk moves on.
        if (IsShort(f->edge, t)) {
            e->edge.end = f->edge.end;
            list.RemoveNode(f);
            ++removed;
            return e;
        }
        return ShortBetweenLong(e, f);
    }

    lPOLY_EDGE_NODE* ArcThenEdge(lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* f) {
        if (!f->edge.IsArc() && IsShort(f->edge, t) &&
            AbsorbEdgeIntoArc(f->edge, false, e->edge, a)) {
            list.RemoveNode(f);
            ++removed;
            return e;
        }
        return e->next;
    }

    lPOLY_EDGE_NODE* ShortBetweenLong(lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* f) {
        lPOLY_EDGE_NODE* p = list.PrevOnPath(e);
        // Taking e out must leave at least three edges, and the corner is rebuilt only from two
        // different long straight ones.
        if (keepCorners || list.count < 4 || p == nullptr || p == f || p->edge.IsArc() ||
            IsShort(p->edge, t)) {
            return e->next;
        }
        if (!DropCornerEdge(list, p, e, f)) {
            return e->next;
        }
        ++removed;
        return f;
    }

    lPOLY_EDGE_NODE* EdgeThenArc(lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* f) {
        if (AbsorbEdgeIntoArc(e->edge, true, f->edge, a)) {
            // The arc moves into e's node and f is the one removed, so the node the walk stands on
            // stays in the list.
            e->edge = f->edge;
            list.RemoveNode(f);
            ++removed;
            return e;
        }
        const lPOINT s = e->edge.start;
        // The edge starts beside the arc rather than ahead of it. If the arc passes within a of s,
        // it is cut back to begin at n, and e shrinks to the stub from s to n, or disappears when
        // the two coincide.
        if (!f->edge.SpansPoint(s.x, s.y)) {
            return e->next;
        }
        lPOLY_EDGE arc = f->edge;
        const lPOINT n = arc.NearestPoint(s.x, s.y);
        if (std::llround(s.DistanceToD(n.x, n.y)) > std::int64_t{a}) {
            return e->next;
        }
        f->edge.SetEndPoint(0, n);
        moved = true;
        if (!(n == s)) {
            e->edge.end = n;
            return e->next;
        }
        e->edge = f->edge;
        list.RemoveNode(f);
        ++removed;
        return e;
    }
};

} // namespace

std::uint32_t MergeNearlyStraightBends(lPOLY& poly, std::uint32_t t) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, false);
    if (LeftAlone(list)) {
        return 0;
    }
    const std::int64_t shortPair = 3 * std::int64_t{t};
    std::uint32_t merged = 0;
    for (lPOLY_EDGE_NODE* e = list.first; e != nullptr && !LeftAlone(list);) {
        lPOLY_EDGE_NODE* f = list.NextOnPath(e);
        if (f == nullptr) {
            break;
        }
        const lPOLY_EDGE& a = e->edge;
        const lPOLY_EDGE& b = f->edge;
        const bool straight = !a.IsArc() && !b.IsArc();
        const bool bothShort =
            RoundedEdgeLength(a) <= shortPair && RoundedEdgeLength(b) <= shortPair;
        // Two edges that are both at most 3t long are not joined here. With t 10, (0,0)-(1000,0)
        // and (1000,0)-(2000,20) bend by about 1.15 degrees and their shared vertex lies 10 from
        // the new chord after rounding, so they become one edge.
        if (straight && !bothShort &&
            AngleBetweenSegments(a.EndPoints(), b.EndPoints()) < kStraightBend &&
            std::llround(DistanceFromLine(a.end, a.start, b.end)) <= std::int64_t{t}) {
            e->edge.end = b.end;
            list.RemoveNode(f);
            ++merged;
            continue;
        }
        e = e->next;
    }
    if (merged != 0) {
        poly.AssignEdgeList(list, false);
    }
    return merged;
}

std::uint32_t RemoveShortEdges(lPOLY& poly, std::uint32_t t, bool keepCorners,
                               std::uint32_t arcTolerance) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, false);
    if (LeftAlone(list)) {
        return 0;
    }
    SHORT_EDGE_PASS pass{list, t, keepCorners, arcTolerance};
    // A step removes at most one edge, so a closed outline ends with two edges at the least.
    for (lPOLY_EDGE_NODE* e = list.first; e != nullptr && list.count >= 3;) {
        e = pass.Step(e);
    }
    if (pass.removed != 0 || pass.moved) {
        poly.AssignEdgeList(list, false);
    }
    return pass.removed;
}

std::uint32_t RemoveShortEdgesForConversion(lPOLY& poly, std::uint32_t t) {
    constexpr std::int64_t kTiny = 5;
    constexpr std::uint32_t kTinyFromTolerance = 6;
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, false);
    std::uint32_t removed = 0;
    for (lPOLY_EDGE_NODE* e = list.first; e != nullptr && list.count > 3;) {
        lPOLY_EDGE_NODE* p = list.PrevOnPath(e);
        if (p == nullptr || e->edge.IsArc()) {
            e = e->next;
            continue;
        }
        const std::int64_t length = RoundedEdgeLength(e->edge);
        const bool tiny = length <= kTiny && t >= kTinyFromTolerance;
        // The edge returns almost to where the previous one began. With t 10, p (0,0)-(50,0)
        // followed by (50,0)-(0,4) ends 4 from p's start, within 5, so p becomes (0,0)-(0,4).
        const bool backOnPrevious =
            length > std::int64_t{t} &&
            std::llround(e->edge.end.DistanceToD(p->edge.StartPoint().x, p->edge.StartPoint().y)) <=
                std::int64_t{t / 2};
        if (tiny || backOnPrevious) {
            // p may be an arc here, unlike in the corner case below, so its end is set through
            // SetEndPoint.
            p->edge.SetEndPoint(1, e->edge.end);
            e = list.RemoveNode(e);
            ++removed;
            continue;
        }
        lPOLY_EDGE_NODE* f = list.NextOnPath(e);
        if (length <= std::int64_t{t} && f != nullptr && f != p && !p->edge.IsArc() &&
            !f->edge.IsArc() && !IsShort(p->edge, t) && !IsShort(f->edge, t) &&
            DropCornerEdge(list, p, e, f)) {
            ++removed;
            e = f;
            continue;
        }
        e = e->next;
    }
    if (removed != 0) {
        poly.AssignEdgeList(list, false);
    }
    return removed;
}

} // namespace kv
