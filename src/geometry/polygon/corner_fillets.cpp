/*
 * Rounds corners between straight edges into arcs, and turns small fillets back into sharp
 * corners. Both unpack a polygon into an edge list, edit it node by node, and write it back only
 * when something changed. Rounding pairs a straight edge with its partner, works out the arc from
 * the two legs, then shortens both edges and inserts the arc between them. Sharpening removes an
 * arc and extends its straight neighbours to where their lines meet.
 */
#include "geometry/polygon/corner_fillets.hpp"

#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/primitives/lines.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <cmath>
#include <numbers>

namespace kv {

namespace {

// Below this sine of the half angle the legs are folded back on each other.
constexpr double kFoldedLegs = 0.001;
// One degree, in radians: how far from a right angle a tangent may be.
constexpr double kTangentTolerance = 0.017453292519943295;
// The largest sweep sharpened: a quarter turn and one degree.
constexpr double kLargestSharpenedSweep = 1.5882496193148399;
// A straight edge shorter than this is absorbed into the neighbouring corner's arc.
constexpr std::int64_t kAbsorbedEdge = 10;

// Where the lines of two straight edges meet; none for parallel lines.
lPOINT LinesMeet(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    if (SegmentsCollinear(a.EndPoints(), b.EndPoints())) {
        return kNoPoint;
    }
    return IntersectSegmentLines(a.EndPoints(), b.EndPoints());
}

// The next straight edge after e that makes a corner with it, passing over
// one short straight edge (returned in skipped); null when an arc follows.
lPOLY_EDGE_NODE* CornerPartner(const lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* e,
                               lPOLY_EDGE_NODE*& skipped) {
    skipped = nullptr;
    lPOLY_EDGE_NODE* n = list.NextOnPath(e);
    if (n == nullptr || n->edge.IsArc()) {
        return nullptr;
    }
    // The length is rounded before the comparison, so 9.4 counts as short while 9.5 becomes 10 and
    // is kept. At most one short edge is passed over; n == e means the path has come back round.
    if (std::llround(n->edge.Length()) < kAbsorbedEdge) {
        skipped = n;
        n = list.NextOnPath(n);
        if (n == nullptr || n == e || n->edge.IsArc()) {
            return nullptr;
        }
    }
    return n;
}

bool FilletCornerAfter(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE*& e, bool radiusMode,
                       std::int32_t radius) {
    lPOLY_EDGE_NODE* skipped = nullptr;
    lPOLY_EDGE_NODE* n = CornerPartner(list, e, skipped);
    if (n == nullptr) {
        return false;
    }
    // With a short edge skipped the ends differ and the corner is virtual: a level e ending at
    // (100,0), a short edge to (105,5) and n running straight up give p = (105,0).
    const lPOINT p = e->edge.end == n->edge.start ? e->edge.end : LinesMeet(e->edge, n->edge);
    lPOLY_EDGE arc{};
    if (!HasPoint(p) ||
        !FilletArcAtCorner(radiusMode, radius, e->edge.start, p, n->edge.end, arc)) {
        return false;
    }
    // The list is changed only from here on, so a corner that cannot take an arc keeps its short
    // edge.
    if (skipped != nullptr) {
        list.RemoveNode(skipped);
    }
    e->edge.SetEndPoint(1, arc.StartPoint());
    n->edge.SetEndPoint(0, arc.EndPoint());
    // The caller steps on from the arc, not from the old edge. As n's start is already cut back,
    // the next corner can use only the length that remains.
    e = list.InsertAfter(e, arc);
    return true;
}

} // namespace

bool FilletArcAtCorner(bool radiusMode, std::int32_t radius, lPOINT a, lPOINT p, lPOINT b,
                       lPOLY_EDGE& arc) {
    const double ux = static_cast<double>(a.x) - p.x;
    const double uy = static_cast<double>(a.y) - p.y;
    const double wx = static_cast<double>(b.x) - p.x;
    const double wy = static_cast<double>(b.y) - p.y;
    const double lu = std::hypot(ux, uy);
    const double lw = std::hypot(wx, wy);
    if (lu == 0.0 || lw == 0.0) {
        return false;
    }
    const double half = AngleBetweenDirections({a - p, b - p}) / 2.0;
    const double s = std::sin(half);
    if (s < kFoldedLegs) {
        return false;
    }
    // The centre lies on the bisector at R / s from the corner, so the arc's middle is R / s - R
    // away; setting that to the given radius yields the second formula. For 100 at a right angle,
    // s is 0.7071: radius mode gives R = 100 and centre distance 141.4, the other mode 241.4 and
    // 341.4, which leaves 100 between corner and arc.
    const double arcRadius = radiusMode ? radius : radius * s / (1.0 - s);
    const double centreDistance = radiusMode ? radius / s : radius / (1.0 - s);
    const double footDistance = centreDistance * std::cos(half);
    // Both tangent points must lie on their legs. Outside radius mode this also turns away nearly
    // straight corners, where 1 - s nears zero and the feet move far out.
    if (footDistance > lu || footDistance > lw) {
        return false;
    }
    const lPOINT first = RoundPoint({p.x + ux / lu * footDistance, p.y + uy / lu * footDistance});
    const lPOINT second = RoundPoint({p.x + wx / lw * footDistance, p.y + wy / lw * footDistance});
    if (first == second) {
        return false;
    }
    const double bx = ux / lu + wx / lw;
    const double by = uy / lu + wy / lw;
    const double lb = std::hypot(bx, by);
    const lPOINT centre =
        RoundPoint({p.x + bx / lb * centreDistance, p.y + by / lb * centreDistance});
    const bool ccw = CrossSign(p.x - a.x, p.y - a.y, b.x - p.x, b.y - p.y) > 0;
    arc = {{first - centre, second - centre, centre,
            static_cast<std::int32_t>(std::llround(arcRadius)), 0},
           EF_ARC | EF_NORMALIZED | (ccw ? EF_CCW : 0U)};
    // The ends are stored as offsets from the centre, swapped for a counter-clockwise arc.
    // FilletCornerAfter gets them back in path order through StartPoint and EndPoint.
    if (ccw) {
        std::swap(arc.start, arc.end);
    }
    arc.ComputeQuadrantMask();
    return true;
}

bool FilletPolygonCorners(lPOLY& poly, bool radiusMode, std::int32_t radius) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, false);
    bool changed = false;
    for (lPOLY_EDGE_NODE* e = list.first; e != nullptr; e = e->next) {
        if (!e->edge.IsArc()) {
            // The call stands before changed, so that short-circuiting does not skip the remaining
            // corners once one is rounded.
            changed = FilletCornerAfter(list, e, radiusMode, radius) || changed;
        }
    }
    if (changed) {
        poly.AssignEdgeList(list, false);
    }
    return changed;
}

bool FilletPolyGroupCorners(lPOLYGROUP& group, bool radiusMode, std::int32_t radius) {
    bool changed = false;
    for (lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        changed = FilletPolygonCorners(*poly, radiusMode, radius) || changed;
    }
    if (changed) {
        OrientPolyGroup(&group, 1);
        CleanPolyGroupEdges(group, 0, 10);
    }
    return changed;
}

bool IsTangentWithinOneDegree(const END_PTS& segment, const lPOLY_EDGE& arc) {
    const double angle =
        AngleBetweenDirections({segment.start - segment.end, arc.centre - segment.end});
    return std::fabs(angle - std::numbers::pi / 2.0) <= kTangentTolerance;
}

bool SharpenSmallFillets(lPOLY& poly, std::uint32_t largestRadius) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, false);
    bool changed = false;
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr;) {
        const lPOLY_EDGE& arc = node->edge;
        lPOLY_EDGE_NODE* prev = list.PrevOnPath(node);
        lPOLY_EDGE_NODE* next = list.NextOnPath(node);
        // The next edge is tested reversed, because the tangent test measures at the segment's
        // second point and that must be the end touching the arc.
        if (!arc.IsArc() || prev == nullptr || next == nullptr || prev == next ||
            prev->edge.IsArc() || next->edge.IsArc() ||
            static_cast<std::uint32_t>(arc.radius) > largestRadius ||
            arc.Sweep() > kLargestSharpenedSweep ||
            !IsTangentWithinOneDegree(prev->edge.EndPoints(), arc) ||
            !IsTangentWithinOneDegree({next->edge.end, next->edge.start}, arc)) {
            node = node->next;
            continue;
        }
        // Edges (0,0)-(90,0) and (100,10)-(100,100) around an arc centred at (90,10) meet at
        // (100,0).
        const lPOINT corner = LinesMeet(prev->edge, next->edge);
        if (!HasPoint(corner)) {
            node = node->next;
            continue;
        }
        prev->edge.end = corner;
        next->edge.start = corner;
        node = list.RemoveNode(node);
        changed = true;
    }
    if (changed) {
        poly.AssignEdgeList(list, false);
    }
    return changed;
}

} // namespace kv
