#include "geometry/polygon/edge_cleanup.hpp"

#include "geometry/polygon/edge_repairs.hpp"
#include "geometry/primitives/circles.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

// A joint within 12 degrees of a half turn folds back on itself: a spike,
// the same bound as the repairs' fold.
constexpr double kSpikeAngle = 0.20943951023931956; // 12 degrees
// How far from the short edge its neighbours may meet: farther, they would
// grow a spike out of the shape instead of restoring a cut-off corner.
constexpr double kBridgeReach = 10.0;

std::int64_t Size(const lPOLY_EDGE& e) {
    const END_PTS ends = e.EndPoints();
    return std::max(std::llabs(std::int64_t{ends.end.x} - ends.start.x),
                    std::llabs(std::int64_t{ends.end.y} - ends.start.y));
}

bool IsRepeated(const std::vector<lPOINT>* repeated, lPOINT p) {
    return repeated != nullptr &&
           std::binary_search(repeated->begin(), repeated->end(), p, PointLess);
}

// A spike e, n followed by a tail shorter than 4 that ends within 4 of e: e
// ends where the tail's end projects onto it, n runs from there to the tail's
// end, and the tail goes.
bool FoldShortTail(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n) {
    lPOLY_EDGE_NODE* tail = list.NextOf(n);
    if (list.count < 4 || tail == e || Size(tail->edge) >= 4) {
        return false;
    }
    const lPOINT s = e->edge.StartPoint();
    const lPOINT along = e->edge.EndPoint() - s;
    const lPOINT g = tail->edge.EndPoint();
    const double length = AxisExactLength(along);
    if (length == 0.0 || DistanceFromLine(g, s, e->edge.EndPoint()) > 4.0) {
        return false;
    }
    const lPOINT to = g - s;
    const double u = static_cast<double>(Dot(along.x, along.y, to.x, to.y)) / (length * length);
    if (u <= 0.0 || u > 1.0) {
        return false;
    }
    const lPOINT foot = RoundPointAbout({along.x * u, along.y * u}, s);
    e->edge.SetEndPoint(1, foot);
    n->edge = lPOLY_EDGE::Straight(foot, g);
    list.RemoveNode(tail);
    return true;
}

bool RepairStraightPair(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n,
                        bool endRepeated) {
    const lPOINT s = e->edge.StartPoint();
    const lPOINT v = e->edge.EndPoint();
    const lPOINT f = n->edge.EndPoint();
    const double d = DistanceFromLine(v, s, f);
    if (d <= 0.01) {
        e->edge.SetEndPoint(1, f);
        list.RemoveNode(n);
        return true;
    }
    const Wide turn = Cross(s - v, f - v);
    if (turn > 0) {
        if (!endRepeated && !FoldsWithin(e->edge, n->edge, kSpikeAngle)) {
            return false;
        }
        const double angle = FoldAngle(e->edge, n->edge);
        if (angle > kSpikeAngle && !endRepeated) {
            return false;
        }
        if (!FoldShortTail(list, e, n)) {
            CutSpike(list, e, n, angle);
        }
        return true;
    }
    if (turn < 0 && d <= 1.1) {
        e->edge.SetEndPoint(1, f);
        list.RemoveNode(n);
        return true;
    }
    return false;
}

// X lies where the edge's end (which 1) or start (which 0) may move to: ahead
// of a segment's far end along it, on the side of an arc's centre where the
// replaced end lies.
bool MayMoveEndTo(const lPOLY_EDGE& edge, int which, lPOINT x) {
    const lPOINT replaced = which == 1 ? edge.EndPoint() : edge.StartPoint();
    if (edge.IsArc()) {
        const lPOINT a = replaced - edge.centre;
        const lPOINT b = x - edge.centre;
        return Dot(a.x, a.y, b.x, b.y) > 0;
    }
    const lPOINT fixed = which == 1 ? edge.StartPoint() : edge.EndPoint();
    const lPOINT along = replaced - fixed;
    const lPOINT to = x - fixed;
    return Dot(along.x, along.y, to.x, to.y) > 0;
}

// p and n meet where their carriers (lines or circles) cross, e disappears.
bool BridgeShortEdge(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* p, lPOLY_EDGE_NODE* e,
                     lPOLY_EDGE_NODE* n) {
    // p and n folding back on each other meet at the tip of a spike that a
    // cut has just removed.
    if (FoldsWithin(p->edge, n->edge, kSpikeAngle)) {
        return false;
    }
    const END_PTS meets = IntersectCurves(lCURVE::FromEdge(p->edge), lCURVE::FromEdge(n->edge));
    const lPOINT mid = e->edge.MidPoint();
    lPOINT best = kNoPoint;
    double bestDistance = 0.0;
    for (const lPOINT x : {meets.start, meets.end}) {
        if (x == kNoPoint || !MayMoveEndTo(p->edge, 1, x) || !MayMoveEndTo(n->edge, 0, x)) {
            continue;
        }
        const double d = AxisExactLength(x - mid);
        if (d > kBridgeReach) {
            continue;
        }
        if (best == kNoPoint || d < bestDistance) {
            best = x;
            bestDistance = d;
        }
    }
    if (best == kNoPoint) {
        return false;
    }
    p->edge.SetEndPoint(1, best);
    n->edge.SetEndPoint(0, best);
    list.RemoveNode(e);
    return true;
}

int TurnSign(const lPOLY_EDGE& in, const lPOLY_EDGE& out) {
    const lPOINT joint = in.EndPoint();
    return SignOf(Cross(in.TangentAt(joint.x, joint.y), out.TangentAt(joint.x, joint.y)));
}

bool RepairPair(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n, bool endRepeated,
                FLAT_ARCS flatArcs) {
    if (!e->edge.IsArc() && !n->edge.IsArc()) {
        return RepairStraightPair(list, e, n, endRepeated);
    }
    // Kept arcs fold where their chords would have: only a crack into the
    // material is cut, a thin tip of it stays.
    if (flatArcs == FLAT_ARCS::Keep && FoldsWithin(e->edge, n->edge, kSpikeAngle) &&
        TurnSign(e->edge, n->edge) >= 0) {
        return false;
    }
    if (e->edge.IsArc() && n->edge.IsArc()) {
        return RepairArcPair(list, e, n);
    }
    return RepairArcSegmentPair(list, e, n);
}

// A short e between p and n that neither merges with a neighbour: zigzags and
// steps are flattened.
bool FlattenShortEdge(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* p, lPOLY_EDGE_NODE* e,
                      lPOLY_EDGE_NODE* n, std::int64_t size, std::int32_t t) {
    const int s1 = TurnSign(p->edge, e->edge);
    const int s2 = TurnSign(e->edge, n->edge);
    const bool straight = !p->edge.IsArc() && !n->edge.IsArc();
    if (straight && s1 != s2 && FlattenZigzag(list, false, p, e, n, size, t)) {
        return true;
    }
    if (size < 7) {
        if (straight ? FlattenZigzag(list, s1 == s2, p, e, n, size, 6)
                     : s1 == s2 && FlattenStep(list, p, e, n, 6)) {
            return true;
        }
    }
    return size < 4 && FlattenStep(list, p, e, n, 3);
}

// Where the walk goes on after a repair that may have removed up to `reach`
// edges from `before` onward: the edge `before` stands for, so that nothing
// already passed is looked at again; from the start when the list is short.
lPOLY_EDGE_NODE* ResumeBefore(const lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* before, int reach) {
    if (list.count <= 3 + reach) {
        return list.first;
    }
    return reach == 1 ? before : list.PrevOf(before);
}

bool ArcToChordIfSmall(lPOLY_EDGE& edge, FLAT_ARCS flatArcs) {
    if (edge.IsArc() &&
        (Size(edge) <= 5 || (flatArcs == FLAT_ARCS::ToChords && IsArcNearlyFlat(edge)))) {
        edge.ArcToChord();
        return true;
    }
    return false;
}

} // namespace

bool CleanEdgesPass(lPOLY_EDGE_LIST& list, const std::vector<lPOINT>* repeated, std::uint32_t mode,
                    std::uint32_t t, FLAT_ARCS flatArcs) {
    bool changed = false;
    lPOLY_EDGE_NODE* e = list.first;
    std::int32_t guard = 4 * list.count + 16;
    while (e != nullptr && guard-- > 0) {
        if (list.count < 2) {
            list.Clear();
            return true;
        }
        if (Size(e->edge) == 0) {
            e = list.RemoveNode(e);
            changed = true;
            continue;
        }
        bool endRepeated = false;
        if (mode == 1 && (IsRepeated(repeated, e->edge.EndPoint()) ||
                          IsRepeated(repeated, e->edge.StartPoint()))) {
            e = e->next;
            continue;
        }
        if (mode == 2) {
            endRepeated = IsRepeated(repeated, e->edge.EndPoint());
        }
        lPOLY_EDGE_NODE* n = list.NextOf(e);
        lPOLY_EDGE_NODE* p = list.PrevOf(e);
        if (Size(n->edge) == 0) {
            list.RemoveNode(n);
            changed = true;
            continue;
        }
        if (list.count == 2) {
            const lPOINT me = e->edge.MidPoint();
            const lPOINT mn = n->edge.MidPoint();
            if (PointsNearD(kSpikeGap, me.x, me.y, mn.x, mn.y)) {
                list.Clear();
                return true;
            }
            return changed;
        }
        if (Size(e->edge) <= 5 && list.count >= 4 && BridgeShortEdge(list, p, e, n)) {
            changed = true;
            e = p;
            continue;
        }
        if (ArcToChordIfSmall(e->edge, flatArcs) || ArcToChordIfSmall(n->edge, flatArcs)) {
            changed = true;
            continue;
        }
        if (RepairPair(list, e, n, endRepeated, flatArcs)) {
            // The repair may have removed e itself, never the edge before it.
            changed = true;
            e = ResumeBefore(list, p, 1);
            continue;
        }
        if (Size(e->edge) <= std::int64_t{t}) {
            const lPOINT s = e->edge.StartPoint();
            const lPOINT ne = n->edge.EndPoint();
            if (PointsNear(ne, static_cast<std::int32_t>(t), s) && n != p) {
                e->edge = lPOLY_EDGE::Straight(s, ne);
                list.RemoveNode(n);
                changed = true;
                continue;
            }
            if (list.count >= 4 && Size(p->edge) <= std::int64_t{t}) {
                e->edge = lPOLY_EDGE::Straight(p->edge.StartPoint(), e->edge.EndPoint());
                list.RemoveNode(p);
                changed = true;
                continue;
            }
            if (list.count >= 4 &&
                FlattenShortEdge(list, p, e, n, Size(e->edge), static_cast<std::int32_t>(t))) {
                changed = true;
                e = ResumeBefore(list, p, 2);
                continue;
            }
        }
        e = e->next;
    }
    return changed;
}

bool CleanPolygonEdges(lPOLY& poly, std::uint32_t mode, std::uint32_t t, FLAT_ARCS flatArcs) {
    if (lPOLY::IsDegenerate(&poly)) {
        return false;
    }
    const ScopedTransformState savedTransform;
    std::vector<lPOINT> repeated;
    if (mode != 0) {
        std::vector<lPOINT> points;
        poly.ForEachVertex([&points](lPOINT p) { points.push_back(p); });
        std::sort(points.begin(), points.end(), PointLess);
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (points[i] == points[i - 1] &&
                (repeated.empty() || !(repeated.back() == points[i]))) {
                repeated.push_back(points[i]);
            }
        }
    }
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, false);
    bool changed = false;
    for (int pass = 0; pass < 15; ++pass) {
        if (!CleanEdgesPass(list, repeated.empty() ? nullptr : &repeated, mode, t, flatArcs)) {
            break;
        }
        changed = true;
    }
    if (changed) {
        list.RemoveDegenerate();
        lPOLY* keepNext = poly.next;
        BuildPolyFromEdgeList(poly, list, false);
        poly.next = keepNext;
    }
    return changed;
}

bool CleanPolyGroupEdges(lPOLYGROUP& group, std::uint32_t mode, std::uint32_t t) {
    if (lPOLYGROUP::IsDegenerate(&group)) {
        return false;
    }
    OrientPolyGroup(&group, 1);
    bool changed = CleanPolygonEdges(*group.polys, mode, t);
    changed = group.polys->RefitUnevenArcs() || changed;
    for (lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
        changed = CleanPolygonEdges(*hole, 1, t) || changed;
    }
    group.RemoveDegenerateHoles();
    return changed;
}

bool CleanPolyGroupListEdges(lPOLYGROUP*& head, std::uint32_t mode, std::uint32_t t) {
    bool changed = false;
    for (lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        changed = CleanPolyGroupEdges(*group, mode, t) || changed;
        PrunePolyGroup(*group);
    }
    RemoveDegenerateGroups(head);
    return changed;
}

} // namespace kv
