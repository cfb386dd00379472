/*
 * Finds where a point lies relative to a polygon boundary by sending a ray to the right and
 * summing signed edge crossings, over an edge tree, an outline with its holes, or banded edges. A
 * query opens QueryGuard, copies the thread's tolerance and vertex index into a WALK, prunes
 * boxes, hands each remaining leaf to its mode's routine and stores the totals in g_locate. Both
 * inputs must be set beforehand, and results read before the thread's next query. The box and
 * matching-edge searches use the tree without that state.
 */
#include "geometry/search/point_location.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/scan_line.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <span>

namespace kv {

namespace {

constinit thread_local LOCATE_STATE g_locate;

// One location query at a time: a query started from inside another would
// overwrite its words.
class QueryGuard {
public:
    // Tolerance and vertex index are inputs and stay as set. inOutline and boundaryContacts also
    // keep their old values, since only RunGroupWalk writes them.
    QueryGuard(double x, double y) {
        assert(!g_locate.running && "location query started inside another");
        g_locate.running = true;
        g_locate.windingCount = 0;
        g_locate.queryD = {x, y};
        g_locate.queryI = {RoundToInt(x), RoundToInt(y)};
    }
    ~QueryGuard() { g_locate.running = false; }
    QueryGuard(const QueryGuard&) = delete;
    QueryGuard& operator=(const QueryGuard&) = delete;
};

} // namespace

const LOCATE_STATE& LocateState() {
    return g_locate;
}
double LocateTolerance() {
    return g_locate.tolerance;
}
std::int32_t WindingCount() {
    return g_locate.windingCount;
}
std::uint8_t LocateInOutline() {
    return g_locate.inOutline;
}
std::int32_t BoundaryContacts() {
    return g_locate.boundaryContacts;
}
void SetLocateVertexIndex(std::int32_t index) {
    g_locate.vertexIndex = index;
}

LocateToleranceScope::LocateToleranceScope(bool tight) : saved_(g_locate.tolerance) {
    g_locate.tolerance = tight ? 0.3 : 0.74;
}

LocateToleranceScope::LocateToleranceScope(double value) : saved_(g_locate.tolerance) {
    g_locate.tolerance = value;
}

// After an early Restore the destructor does nothing, so it cannot overwrite a tolerance set in
// between.
void LocateToleranceScope::Restore() {
    if (active_) {
        g_locate.tolerance = saved_;
        active_ = false;
    }
}

double PointToDirectionLineDistance(double dx, double dy, double px, double py) {
    // Direction (3, 4) and point (5, 0) give |3*0 - 4*5| / 5 = 4. A zero direction would divide by
    // zero, so callers here test dx == 0 first.
    const double length = dx == 0.0   ? std::fabs(dy)
                          : dy == 0.0 ? std::fabs(dx)
                                      : std::sqrt(dx * dx + dy * dy);
    return std::fabs(dx * py - dy * px) / length;
}

bool YStraddles(const DPOINT& start, const DPOINT& end, double y) {
    // A vertex exactly at y counts as not below. With y = 10, edges rising 0 to 10 and 10 to 20
    // give one crossing together, a peak at 10 gives two that cancel, and a valley at 10 gives
    // none.
    return (start.y - y < 0.0) != (end.y - y < 0.0);
}

int NextNonHorizontalDirection(const lPOLY& poly, std::int32_t index) {
    std::int32_t i = index;
    // The count ends the loop for a polygon with only horizontal edges, which then gets 1.
    for (std::int32_t n = 0; n < poly.count; ++n) {
        const END_PTS ends = poly.EdgeEndPoints(i);
        if (ends.end.y != ends.start.y) {
            return ends.end.y > ends.start.y ? 1 : -1;
        }
        i = poly.NextVertex(i);
    }
    return 1;
}

int SegmentEndsNearPoint(const END_PTS& segment, lPOINT p, std::int32_t tolerance) {
    const auto near = [&](lPOINT end) {
        lRECT box{end.x, end.y, end.x, end.y};
        box.Inflate(tolerance);
        return box.ContainsPoint(p);
    };
    return (near(segment.start) ? 1 : 0) + (near(segment.end) ? 2 : 0);
}

double ArcRadialDistance(const DPOINT& q, const lPOLY_EDGE& arc) {
    const double rs = AxisExactLengthD(arc.start.x, arc.start.y);
    const double re = AxisExactLengthD(arc.end.x, arc.end.y);
    double r = arc.radius;
    // With end radii 100 and 104, a point near only the start is measured against 100, near only
    // the end against 104, and near both or neither against the mean, 102.
    if (RoundToInt(rs) != RoundToInt(re)) {
        const lPOINT qi{RoundToInt(q.x), RoundToInt(q.y)};
        const auto nearEnd = [&](lPOINT end) {
            lRECT box{end.x, end.y, end.x, end.y};
            box.Inflate(60);
            return box.ContainsPoint(qi);
        };
        const bool nearStart = nearEnd(arc.start);
        const bool nearFinish = nearEnd(arc.end);
        r = nearStart == nearFinish ? (rs + re) / 2.0 : nearStart ? rs : re;
    }
    return AxisExactLengthD(q.x, q.y) - r;
}

DPOINT SegmentXAtYD(const END_PTS& segment, double y) {
    return SegmentXAtY(segment, y);
}

namespace {

enum class LeafMode { Boundary, Counting, Winding, NextDir };

// Outline and holes add into the same totals, so a hole wound the opposite way cancels its
// outline: 1 - 1 = 0.
struct WALK {
    double qx;
    double qy;
    double tol;
    LeafMode mode;
    std::int32_t winding = 0;
    std::int32_t contacts = 0;
    std::int32_t vertexIndex = 0;
    std::uint32_t visited = 0;

    // Callers pass only edges with a height and coordinates are whole numbers, so dy < 1 means the
    // edge runs down.
    void AddWinding(double dy) { winding += dy < 1.0 ? -1 : 1; }
};

// One edge of a leaf, in absolute doubles and in its own direction.
struct LEAF_EDGE {
    lPOLY_EDGE edge;
    DPOINT s;
    DPOINT e;
    double dx;
    double dy;
    bool arc;
};

LEAF_EDGE ReadLeaf(const lpEDGE_PTR& ptr) {
    LEAF_EDGE l{ptr.GetEdgeUnnormalized(), {}, {}, 0.0, 0.0, false};
    l.arc = l.edge.IsArc();
    // An arc's stored ends are relative to its centre, so the centre is added for arcs only. The
    // edge member keeps the stored form, which the radial tests need.
    const lPOINT origin = l.arc ? l.edge.centre : ORIGIN;
    l.s = {static_cast<double>(l.edge.start.x) + origin.x,
           static_cast<double>(l.edge.start.y) + origin.y};
    l.e = {static_cast<double>(l.edge.end.x) + origin.x,
           static_cast<double>(l.edge.end.y) + origin.y};
    l.dx = l.e.x - l.s.x;
    l.dy = l.e.y - l.s.y;
    return l;
}

bool IsUpward(const LEAF_EDGE& l) {
    return l.dy > 0.0 || (l.dy == 0.0 && l.dx > 0.0);
}

// A straight edge crosses the ray's line to the right of the point.
bool SegmentCrossesRight(const LEAF_EDGE& l, const WALK& w) {
    // For the edge (0, 0) to (10, 10) and the point (2, 5) this is 10*5 - 10*2 = 30, positive like
    // dy: the edge passes at x = 5, right of the point. The answer holds only for an edge that
    // straddles the point's height.
    const double cross = l.dx * (w.qy - l.s.y) - l.dy * (w.qx - l.s.x);
    return (l.dy > 0.0) == (cross > 0.0) && cross != 0.0;
}

DPOINT RelativeToCentre(const LEAF_EDGE& l, const WALK& w) {
    return {w.qx - l.edge.centre.x, w.qy - l.edge.centre.y};
}

// An arc crosses the ray's line to the right of the point: from the half of
// the circle it lies in, the way its chord runs and the side of the circle
// the point is on.
bool ArcCrossesRight(const LEAF_EDGE& l, double sd) {
    // An end level with the centre does not tell the half, so the other end decides. The arc from
    // (10, 0) to (0, 10) is upper, its chord runs left and dy is 10: a point inside the circle
    // gives true, matching dy, and counts; a point outside does not.
    const std::int32_t ly = l.edge.start.y != 0 ? l.edge.start.y : l.edge.end.y;
    const bool upper = ly >= 1;
    const bool runsRight = l.dx > 0.0;
    const bool outside = sd > 0.0;
    return ((upper != runsRight) != outside) == (l.dy >= 1.0);
}

// The point (px, py), within the tolerance of the line through the origin and
// (dx, dy), lies beyond the tolerance of the segment between them: a point
// left of an edge's box may lie near that line but beyond the edge's end.
[[gnu::noinline]] bool BeyondSegmentEnds(double dx, double dy, double px, double py,
                                         double tolerance) {
    // Clamping the projection finds the segment's nearest point. For direction (100, 100), point
    // (-0.5, -0.5) and tolerance 0.6 the line distance is 0, but t clamps to 0 and the end is
    // about 0.71 away, so the point is beyond.
    const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = px - t * dx;
    const double ey = py - t * dy;
    return std::sqrt(ex * ex + ey * ey) >= tolerance;
}

bool IsNearLeafEdge(const LEAF_EDGE& l, const lRECT& box, const WALK& w) {
    if (l.arc) {
        return std::fabs(ArcRadialDistance(RelativeToCentre(l, w), l.edge)) < w.tol;
    }
    // Comparing x alone is enough because Prune has already kept y within the tolerance of the
    // box. This branch also takes zero-length edges, which would divide by zero below.
    if (l.dx == 0.0) {
        return std::fabs(w.qx - box.minx) < w.tol;
    }
    const double px = w.qx - l.s.x;
    const double py = w.qy - l.s.y;
    return PointToDirectionLineDistance(l.dx, l.dy, px, py) < w.tol &&
           !BeyondSegmentEnds(l.dx, l.dy, px, py, w.tol);
}

// Boundary and counting modes; true stops the walk (a boundary hit). `box`
// is the leaf's box.
bool NearLeaf(const lRECT& box, const lpEDGE_PTR& edge, WALK& w) {
    const LEAF_EDGE l = ReadLeaf(edge);
    // A boundary walk stops at the first near edge. A counting walk notes the contact and goes on,
    // so the same edge can still add its crossing.
    const auto near = [&] {
        if (w.mode == LeafMode::Boundary) {
            return true;
        }
        ++w.contacts;
        return false;
    };
    const bool straddles = YStraddles(l.s, l.e, w.qy);
    // Just left of the box the point can still lie within the tolerance of
    // the edge: the leftmost end of a slanted edge or of an arc.
    const bool leftOfBox = w.qx < box.minx;
    if ((!leftOfBox || box.minx - w.qx < w.tol) && IsNearLeafEdge(l, box, w) && near()) {
        return true;
    }
    // The whole edge lies right of the point, so straddling its height is already a crossing.
    if (leftOfBox) {
        if (straddles) {
            w.AddWinding(l.dy);
        }
        return false;
    }
    if (!l.arc) {
        if (l.dx != 0.0 && straddles && SegmentCrossesRight(l, w)) {
            w.AddWinding(l.dy);
        }
        return false;
    }
    if (straddles && ArcCrossesRight(l, ArcRadialDistance(RelativeToCentre(l, w), l.edge))) {
        w.AddWinding(l.dy);
    }
    return false;
}

// The tangent direction of an arc at a relative point, in its own turning sense.
lPOINT ArcTangent(const lPOLY_EDGE& arc, lPOINT radial) {
    const bool ccw = (arc.flags & EF_CCW) != 0;
    return ccw ? lPOINT{-radial.y, radial.x} : lPOINT{radial.y, -radial.x};
}

// The ray from a point that is the end of this edge crosses the boundary there.
bool VertexCrossingRule(const LEAF_EDGE& in, const lpEDGE_PTR& ptr) {
    const lPOINT d =
        in.arc ? ArcTangent(in.edge, in.edge.end)
               : lPOINT{static_cast<std::int32_t>(in.dx), static_cast<std::int32_t>(in.dy)};
    const bool inUp = in.arc ? in.dy > 0.0 : IsUpward(in);
    const LEAF_EDGE out = ReadLeaf({ptr.poly, ptr.poly->NextVertex(ptr.index)});
    const lPOINT chordOut{static_cast<std::int32_t>(out.dx), static_cast<std::int32_t>(out.dy)};
    const lPOINT w = out.arc ? ArcTangent(out.edge, out.edge.start) : chordOut;
    const bool outUp = out.arc ? out.e.y > out.s.y : IsUpward(out);
    int s = SignOf(Cross(d, w));
    // Parallel tangents, as where an arc runs smoothly into a line, leave the turn undecided. The
    // chord of the arc shows which way it bends; the outgoing arc is preferred.
    if (s == 0) {
        if (out.arc) {
            s = SignOf(Cross(d, chordOut));
        } else if (in.arc) {
            const lPOINT chordIn{static_cast<std::int32_t>(in.dx),
                                 static_cast<std::int32_t>(in.dy)};
            s = SignOf(Cross(chordIn, w));
        } else {
            return in.dy > 0.0;
        }
    }
    // Edges running the same vertical way pass through the ray's height, so their direction
    // decides; otherwise the turn does.
    if (inUp == outUp) {
        return inUp;
    }
    return s > 0;
}

// A point on an edge counts as lying on the edge's left: upward adds 1, downward 0. On the
// counterclockwise square (0, 0) to (10, 10), the point (10, 5) gets 1 from the right edge, and
// (0, 5) gets 0 from the left edge and 1 from the right, so both come out inside.
void WindingLeaf(const lRECT& box, const lpEDGE_PTR& edge, WALK& w) {
    const LEAF_EDGE l = ReadLeaf(edge);
    if (w.qx < box.minx) {
        if (YStraddles(l.s, l.e, w.qy)) {
            w.AddWinding(l.dy);
        }
        return;
    }
    // A vertex belongs to two edges: the leaving one adds nothing and the arriving one decides for
    // both, so it is counted once. Exact comparison works because 32-bit coordinates fit a double.
    const auto atEnds = [&](int& add) {
        if (w.qx == l.s.x && w.qy == l.s.y) {
            add = 0;
            return true;
        }
        if (w.qx == l.e.x && w.qy == l.e.y) {
            add = VertexCrossingRule(l, edge) ? 1 : 0;
            return true;
        }
        return false;
    };
    int add = 0;
    if (l.arc) {
        const double sd = ArcRadialDistance(RelativeToCentre(l, w), l.edge);
        if (atEnds(add)) {
            w.winding += add;
        } else if (std::fabs(sd) < w.tol) {
            w.winding += l.dy > 0.0 ? 1 : 0;
        } else if (YStraddles(l.s, l.e, w.qy) && ArcCrossesRight(l, sd)) {
            w.AddWinding(l.dy);
        }
        return;
    }
    const bool far =
        l.dx == 0.0 ? std::fabs(w.qx - box.minx) >= w.tol
                    : PointToDirectionLineDistance(l.dx, l.dy, w.qx - l.s.x, w.qy - l.s.y) >= w.tol;
    if (far) {
        if (l.dx != 0.0 && YStraddles(l.s, l.e, w.qy) && SegmentCrossesRight(l, w)) {
            w.AddWinding(l.dy);
        }
    } else if (atEnds(add)) {
        w.winding += add;
    } else {
        w.winding += IsUpward(l) ? 1 : 0;
    }
}

void NextDirLeaf(const EDGE_TREE_NODE& node, WALK& w) {
    const LEAF_EDGE l = ReadLeaf(node.edge);
    if (l.dy == 0.0) {
        return;
    }
    const lPOLY& poly = *node.edge.poly;
    // An edge starting at the query's height counts only when a level straight edge from the
    // query's own vertex leads to it. Otherwise the crossing is left to the edge arriving there.
    if (w.qy == l.s.y) {
        const std::int32_t v = w.vertexIndex;
        if (poly.IsArcEntry(v) || poly.NextVertex(v) != node.edge.index ||
            poly.PointOf(v).y != RoundToInt(l.s.y)) {
            return;
        }
    }
    // An edge ending at the query's height counts only if the boundary goes on the same vertical
    // way after any level stretch; at a peak or valley it adds nothing.
    if (w.qy == l.e.y && (l.dy > 0.0 ? 1 : -1) !=
                             NextNonHorizontalDirection(poly, poly.NextVertex(node.edge.index))) {
        return;
    }
    if (!l.arc) {
        if (w.qx < node.box.minx) {
            w.AddWinding(l.dy);
            return;
        }
        const lPOINT corner{node.box.minx, node.box.miny};
        const END_PTS rel{l.edge.start - corner, l.edge.end - corner};
        const DPOINT x = SegmentXAtYD(rel, w.qy - corner.y);
        // A crossing less than the tolerance to the left still counts, so a point on the edge
        // takes the edge's direction.
        if (x.x + corner.x > w.qx - w.tol) {
            w.AddWinding(l.dy);
        }
        return;
    }
    // On both sides of the centre the arc's own crossing test decides.
    const double sd = ArcRadialDistance(RelativeToCentre(l, w), l.edge);
    if (std::fabs(sd) < w.tol || ArcCrossesRight(l, sd)) {
        w.AddWinding(l.dy);
    }
}

// Only nodes reaching to the right of the point, within the tolerance.
bool Prune(const lRECT& box, const WALK& w) {
    // Boxes to the right stay however distant, since the ray has no end.
    return w.qx > box.maxx + w.tol || w.qy < box.miny - w.tol || w.qy > box.maxy + w.tol;
}

// True when a boundary hit stops the walk.
bool TreeWalk(const EDGE_TREE_NODE* node, WALK& w) {
    // Only left children recurse; the loop follows the right ones. A pruned node therefore ends
    // just its own subtree's walk.
    while (node != nullptr) {
        ++w.visited;
        if (Prune(node->box, w)) {
            return false;
        }
        if (node->IsLeaf()) {
            switch (w.mode) {
            case LeafMode::Boundary:
            case LeafMode::Counting:
                return NearLeaf(node->box, node->edge, w);
            case LeafMode::Winding:
                WindingLeaf(node->box, node->edge, w);
                return false;
            case LeafMode::NextDir:
                NextDirLeaf(*node, w);
                return false;
            }
        }
        if (TreeWalk(node->left.get(), w)) {
            return true;
        }
        node = node->right.get();
    }
    return false;
}

bool HoleWalk(const QT1P_NODE<pkPOLY_PG>* node, WALK& w) {
    if (node == nullptr || Prune(node->frame, w)) {
        return false;
    }
    if (node->bucket) {
        for (const BBNODE<pkPOLY_PG>& item : node->bucket->items) {
            if (TreeWalk(item.item.tree.Root(), w)) {
                return true;
            }
        }
    }
    for (int q = 3; q >= 0; --q) {
        if (HoleWalk(node->Child(q), w)) {
            return true;
        }
    }
    return false;
}

WALK StartWalk(double x, double y, LeafMode mode) {
    return {x, y, g_locate.tolerance, mode, 0, 0, g_locate.vertexIndex, 0};
}

// The walk over an outline and its holes; sets inOutline on the way.
int RunGroupWalk(const EDGE_TREE& outline, const PKPOLY_QT* holes, double x, double y,
                 LeafMode mode, int boundary) {
    const QueryGuard guard(x, y);
    WALK w = StartWalk(x, y, mode);
    // A hit on the outline skips the holes and leaves 1, a hit on a hole leaves 0. Without a hit
    // the flag only tells whether holes were walked.
    g_locate.inOutline = 1;
    bool hit = TreeWalk(outline.Root(), w);
    if (!hit && holes != nullptr && holes->root) {
        g_locate.inOutline = 0;
        hit = HoleWalk(holes->root.get(), w);
    }
    // A winding number can equal the boundary value: with boundary 1, a point on an edge and one
    // enclosed once both give 1. Callers that must tell them apart need a value no winding
    // reaches.
    g_locate.windingCount = hit ? boundary : w.winding;
    g_locate.boundaryContacts = w.contacts;
    g_locate.nodesVisited = w.visited;
    return g_locate.windingCount;
}

int RunTreeWalk(const EDGE_TREE& tree, double x, double y, LeafMode mode, int boundary) {
    const QueryGuard guard(x, y);
    WALK w = StartWalk(x, y, mode);
    const bool hit = TreeWalk(tree.Root(), w);
    g_locate.windingCount = hit ? boundary : w.winding;
    g_locate.nodesVisited = w.visited;
    return g_locate.windingCount;
}

// The edges the tree walk would reach at the query's height are all in its
// band, unless the tolerance reaches past the bands.
int RunBandWalk(const EDGE_BANDS& bands, double x, double y, LeafMode mode, int boundary,
                std::uint32_t* nearEdge) {
    const QueryGuard guard(x, y);
    WALK w = StartWalk(x, y, mode);
    const std::span<const EDGE_BANDS::EDGE> edges = bands.Edges();
    // True at a boundary hit.
    const auto leaf = [&w, edges](std::uint32_t i) {
        const EDGE_BANDS::EDGE& e = edges[i];
        ++w.visited;
        if (Prune(e.box, w)) {
            return false;
        }
        if (w.mode == LeafMode::Boundary) {
            return NearLeaf(e.box, e.edge, w);
        }
        WindingLeaf(e.box, e.edge, w);
        return false;
    };
    bool hit = false;
    std::uint32_t hitEdge = 0;
    if (w.tol <= EDGE_BANDS::kReach) {
        for (const std::uint32_t i : bands.Near(y)) {
            if (leaf(i)) {
                hit = true;
                hitEdge = i;
                break;
            }
        }
    } else {
        for (std::uint32_t i = 0; i < edges.size() && !hit; ++i) {
            hit = leaf(i);
            hitEdge = i;
        }
    }
    // On a miss nearEdge is left untouched, so callers must look at the result before using it.
    if (hit && nearEdge != nullptr) {
        *nearEdge = hitEdge;
    }
    g_locate.windingCount = hit ? boundary : w.winding;
    g_locate.nodesVisited = w.visited;
    return g_locate.windingCount;
}

} // namespace

int LocateInTree(const EDGE_TREE& tree, std::int32_t x, std::int32_t y, int boundary) {
    return RunTreeWalk(tree, x, y, LeafMode::Boundary, boundary);
}

int LocateInTreeD(const EDGE_TREE& tree, double x, double y, int boundary) {
    return RunTreeWalk(tree, x, y, LeafMode::Boundary, boundary);
}

int LocateInBands(const EDGE_BANDS& bands, double x, double y, int boundary,
                  std::uint32_t* nearEdge) {
    return RunBandWalk(bands, x, y, LeafMode::Boundary, boundary, nearEdge);
}

std::int32_t WindingNumberInBands(const EDGE_BANDS& bands, double x, double y) {
    return RunBandWalk(bands, x, y, LeafMode::Winding, 0, nullptr);
}

bool LiesNearBandEdge(const EDGE_BANDS& bands, std::uint32_t edge, double x, double y) {
    const EDGE_BANDS::EDGE& e = bands.Edges()[edge];
    // Without a QueryGuard this writes none of the shared words, so the last query's results stay
    // readable. The index is not checked and must belong to these bands.
    WALK w = StartWalk(x, y, LeafMode::Boundary);
    return !Prune(e.box, w) && NearLeaf(e.box, e.edge, w);
}

int LocateInOutlineAndHoles(const EDGE_TREE& outline, const PKPOLY_QT* holes, double x, double y,
                            int boundary) {
    return RunGroupWalk(outline, holes, x, y, LeafMode::Boundary, boundary);
}

int WindingNumberOfOutlineAndHoles(const EDGE_TREE& outline, const PKPOLY_QT* holes, double x,
                                   double y) {
    return RunGroupWalk(outline, holes, x, y, LeafMode::Winding, 0);
}

int WindingCountingOfOutlineAndHoles(const EDGE_TREE& outline, const PKPOLY_QT* holes, double x,
                                     double y) {
    return RunGroupWalk(outline, holes, x, y, LeafMode::Counting, 0);
}

int WindingNextDirOfOutlineAndHoles(const EDGE_TREE& outline, const PKPOLY_QT* holes, double x,
                                    double y) {
    return RunGroupWalk(outline, holes, x, y, LeafMode::NextDir, 0);
}

bool EDGE_TREE::ContainsPoint(std::int32_t x, std::int32_t y) const {
    // A point outside the root box is refused even within the tolerance of an edge. Boundary value
    // 1 makes an edge hit count as contained, and any non-zero winding does too, so orientation
    // does not matter.
    return root && root->box.ContainsPoint({x, y}) && LocateInTree(*this, x, y, 1) != 0;
}

bool EDGE_TREE::ContainsPointD(double x, double y) const {
    return root && root->box.ContainsPointD({x, y}) && LocateInTreeD(*this, x, y, 1) != 0;
}

bool EDGE_TREE::ContainsPointStrictlyD(double x, double y) const {
    // Boundary value 0 leaves out points within the tolerance of an edge.
    return root && root->box.ContainsPointD({x, y}) && LocateInTreeD(*this, x, y, 0) != 0;
}

std::int32_t EDGE_TREE::WindingNumber(std::int32_t x, std::int32_t y) const {
    return RunTreeWalk(*this, x, y, LeafMode::Winding, 0);
}

std::int32_t EDGE_TREE::WindingNumberD(double x, double y) const {
    return RunTreeWalk(*this, x, y, LeafMode::Winding, 0);
}

std::int32_t EDGE_TREE::WindingNumberNextDirD(double x, double y) const {
    return RunTreeWalk(*this, x, y, LeafMode::NextDir, 0);
}

namespace {

bool BoxWalk(const EDGE_TREE_NODE* node, const lRECT& box,
             const std::function<bool(const lPOLY*, std::int32_t, std::intptr_t)>& fn,
             std::intptr_t context) {
    while (node != nullptr && !node->box.IsDisjoint(box)) {
        if (node->IsLeaf()) {
            // Only boxes were compared, so fn may get an edge that does not itself touch the box.
            // Returning true ends the whole search.
            return fn(node->edge.poly, node->edge.index, context);
        }
        if (BoxWalk(node->left.get(), box, fn, context)) {
            return true;
        }
        node = node->right.get();
    }
    return false;
}

} // namespace

bool EDGE_TREE::AnyEdgeInBox(
    const lRECT& box, const std::function<bool(const lPOLY*, std::int32_t, std::intptr_t)>& fn,
    std::intptr_t context) const {
    if (!fn) {
        throw std::bad_function_call();
    }
    return BoxWalk(root.get(), box, fn, context);
}

bool EDGE_TREE::FindMatchingEdge(std::int32_t tolerance, const lPOLY_EDGE& edge) const {
    const bool segment = !edge.IsArc();
    const lPOINT mid = edge.MidPoint();
    const END_PTS ends = edge.EndPoints();
    return AnyEdgeInBox(
        edge.BBox(),
        [&](const lPOLY* poly, std::int32_t index, std::intptr_t) {
            if (poly->IsArcEntry(index) == segment) {
                return false;
            }
            if (!SegmentsNear(poly->EdgeEndPoints(index), tolerance, ends)) {
                return false;
            }
            // Arcs with matching ends can still bulge differently, so their midpoints must agree
            // too. The tolerance must not be negative, or the cast turns it into a huge distance.
            return segment || poly->GetEdge(index).MidPoint().DistanceTo(mid.x, mid.y) <=
                                  static_cast<std::uint32_t>(tolerance);
        },
        0);
}

} // namespace kv
