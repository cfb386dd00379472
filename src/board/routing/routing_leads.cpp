/*
 * Converts between a stored lead description and the lead-in and lead-out edges of a closed tool
 * path. A LEAD_SPEC holds the join as a fraction along the tool-centre polygon and the lead's
 * start as offsets along and across the tangent there. LeadSpecFromPoints fills it from points,
 * MakeLeadEdges draws edges from it, and RebuildLeads stores those on the path. Editing functions
 * change the spec first and then rebuild, which is also due after a change of polygon. Open paths
 * carry no lead, just zero-length edges at their two ends.
 */
#include "board/routing/routing_leads.hpp"

#include "board/routing/routing_path.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

// Shared by reading and drawing leads; different distances would let a join drift between the two.
std::int32_t SnapDistance() {
    return MilsToDbUnits(1.5);
}

// Tests a square, not a circle: points 1.4 mils apart in both x and y are near, though almost 2
// mils apart in a straight line. The 64-bit differences cannot overflow for far apart coordinates.
bool WithinSnap(lPOINT a, lPOINT b) {
    const std::int64_t dx = std::llabs(std::int64_t{a.x} - b.x);
    const std::int64_t dy = std::llabs(std::int64_t{a.y} - b.y);
    return std::max(dx, dy) <= SnapDistance();
}

// The unit direction of travel of the edge at p; (1, 0) where it has none.
DPOINT UnitTangent(const lPOLY_EDGE& edge, lPOINT p) {
    const lPOINT t = edge.TangentAt(p.x, p.y);
    const double length = std::hypot(static_cast<double>(t.x), static_cast<double>(t.y));
    if (length == 0.0) {
        return {1.0, 0.0};
    }
    return {t.x / length, t.y / length};
}

// p moved `along` the tangent u and `across` along its left-hand normal.
lPOINT Offset(lPOINT p, DPOINT u, double along, double across) {
    // For travel along +x, along -10 and across 5 give the point 10 behind p and 5 above it.
    return RoundPoint({p.x + along * u.x - across * u.y, p.y + along * u.y + across * u.x});
}

// The first edge (by vertex index) on which the point lies; -1 for none.
std::int32_t EdgeHolding(const lPOLY& poly, lPOINT p) {
    std::int32_t found = -1;
    poly.ForEachEdge([&found, p](const lPOLY_EDGE& edge, std::int32_t index) {
        // A vertex lies on two edges and the lower index wins, so the edge found may be the one
        // that ends at p.
        if (found < 0 && edge.IsPointNear(p.x, p.y, 1.0)) {
            found = index;
        }
    });
    return found;
}

// An arc from `from` to `to` tangent to the direction u at `tangentPoint`
// (one of its ends): its centre lies on the normal there and on the ends'
// perpendicular bisector. A start on the tangent line has no such circle:
// the lead is straight.
lPOLY_EDGE MakeTangentArc(lPOINT from, lPOINT to, lPOINT tangentPoint, DPOINT u) {
    const lPOINT other = tangentPoint == from ? to : from;
    const double vx = static_cast<double>(other.x) - tangentPoint.x;
    const double vy = static_cast<double>(other.y) - tangentPoint.y;
    const double normalPart = -u.y * vx + u.x * vy;
    // The other end's distance from the tangent line. Below half a unit the circle would be close
    // to a straight line, and at zero the division below would fail.
    if (std::fabs(normalPart) < 0.5) {
        return lPOLY_EDGE::Straight(from, to);
    }
    // Signed distance to the centre along the left-hand normal, from equal distances to both ends.
    // With the tangent point at the origin, travel along +x and the other end at (100, 100), it is
    // 20000 / 200 = 100, so the centre is (0, 100).
    const double t = (vx * vx + vy * vy) / (2.0 * normalPart);
    const lPOINT centre = RoundPoint({tangentPoint.x - t * u.y, tangentPoint.y + t * u.x});
    const lPOINT a = from - centre;
    const lPOINT b = to - centre;
    // The cross product picks the shorter way round. A lead-in arc so drawn arrives in the
    // direction of travel when its start lies behind the join.
    const bool ccw = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x > 0;
    const auto radius = static_cast<std::int32_t>(
        std::lround(std::hypot(static_cast<double>(a.x), static_cast<double>(a.y))));
    lPOLY_EDGE arc = lPOLY_EDGE::FromArcWords({ARC_MARK, centre.x, centre.y, radius, ccw ? 3 : 1},
                                              END_PTS{from, to});
    arc.ComputeQuadrantMask();
    arc.NormalizeDirection();
    return arc;
}

// The right-hand normal of a lead edge at its start.
lPOINT RightNormalAtStart(const lPOLY_EDGE& edge) {
    // The result is not of unit length; only its direction counts. A straight lead running (10, 0)
    // gives (0, -10).
    if (!edge.IsArc()) {
        const lPOINT d = edge.EndPoint() - edge.StartPoint();
        return {d.y, -d.x};
    }
    // On a counter-clockwise arc the centre is to the left, so the right-hand side points away
    // from it; clockwise is the opposite.
    const lPOINT radial = edge.StartPoint() - edge.centre;
    const bool ccw = (edge.flags & EF_CCW) != 0;
    return ccw ? radial : lPOINT{-radial.x, -radial.y};
}

// At a vertex between two edges, the bisector of the way back along the
// incoming edge and the way on along the outgoing one.
lPOINT CornerBisector(DPOINT back, DPOINT on) {
    constexpr double kScale = 65536.0;
    // On a straight run the two directions cancel and their sum has no direction, so the
    // right-hand normal is used: back (-1, 0) and on (1, 0) give (0, -65536).
    if (std::fabs(back.x * on.y - back.y * on.x) < 1e-12 && back.x * on.x + back.y * on.y < 0.0) {
        return RoundPoint({-back.y * kScale, back.x * kScale});
    }
    return RoundPoint({(back.x + on.x) * kScale / 2.0, (back.y + on.y) * kScale / 2.0});
}

// With a lead the normal comes from the lead-in's start, otherwise from the polygon at the join.
// It reads path.leadIn, so the lead edges must be stored before the call.
lPOINT EntryNormal(const ROUTING_PATH& path, const lPOLY& poly, std::int32_t vertex) {
    if (path.lead.kind != kNoLead) {
        return RightNormalAtStart(path.leadIn);
    }
    if (poly.count < 2) {
        return {0, 0};
    }
    const lPOLY_EDGE f = poly.GetEdgeUnnormalized(vertex);
    const lPOINT p = path.leadIn.EndPoint();
    const DPOINT on = UnitTangent(f, p);
    // The first vertex of an open path has no incoming edge, so it gets the plain right-hand
    // normal instead of a bisector.
    if (p == f.StartPoint() && !(poly.IsOpen() && vertex == 0)) {
        const DPOINT in = UnitTangent(poly.GetEdgeUnnormalized(poly.PrevVertex(vertex)), p);
        return CornerBisector({-in.x, -in.y}, on);
    }
    constexpr double kScale = 65536.0;
    return RoundPoint({on.y * kScale, -on.x * kScale});
}

// The lead derived again from the current lead-in's ends on the current
// tool-centre polygon.
void RederiveLeadFromLeadIn(ROUTING_PATH& path) {
    const lPOINT start = path.leadIn.StartPoint();
    const lPOINT join = path.leadIn.EndPoint();
    LeadSpecFromPoints(path.lead, {start, join}, GetCompensatedPath(path));
}

bool OnLeadSide(const lPOLY& poly, lPOINT p, bool inside) {
    return poly.ContainsPoint(p.x, p.y) == inside;
}

// The length along the polygon from p forward to q.
double LengthAlong(const lPOLY& poly, lPOINT p, lPOINT q) {
    std::int32_t index = EdgeHolding(poly, p);
    if (index < 0) {
        return 0.0;
    }
    lPOLY_EDGE piece = poly.GetEdgeUnnormalized(index);
    piece.SetEndPoint(0, p);
    double length = 0.0;
    // Visits one piece more than there are edges, so that a q just behind p on the same edge is
    // still reached after a full round.
    for (std::int32_t steps = 0; steps <= poly.count; ++steps) {
        if (piece.IsPointNear(q.x, q.y, 1.0)) {
            piece.SetEndPoint(1, q);
            return length + piece.Length();
        }
        length += piece.Length();
        index = poly.NextVertex(index);
        piece = poly.GetEdgeUnnormalized(index);
    }
    return length;
}

// The position of p, nudged by fractions of a unit when the rounding of the
// way back would miss p, so that a join point keeps its place when its lead
// is rebuilt, saved and read again.
double ExactPosition(const lPOLY& poly, lPOINT p) {
    const double position = PositionOnPath(poly, p.x, p.y);
    const double perimeter = poly.Perimeter();
    if (perimeter <= 0.0) {
        return position;
    }
    // A quarter of a unit as a fraction of the perimeter. Eight steps reach two units to either
    // side; if none gives p back, the plain position stands.
    const double step = 0.25 / perimeter;
    for (int k = 0; k <= 8; ++k) {
        for (const double candidate : {position + k * step, position - k * step}) {
            std::int32_t vertex = 0;
            if (candidate >= 0.0 && candidate <= 1.0 &&
                PointAtPosition(poly, candidate, vertex, SnapDistance()) == p) {
                return candidate;
            }
        }
    }
    return position;
}

} // namespace

double PositionOnPath(const lPOLY& poly, std::int32_t x, std::int32_t y) {
    return poly.FractionOfPoint(x, y);
}

lPOINT PointAtPosition(const lPOLY& poly, double position, std::int32_t& vertex,
                       std::int32_t tolerance) {
    return poly.PointAtFraction(position, vertex, tolerance);
}

// The first point is the lead's start, the second its join. The caller sets the kind beforehand,
// and it becomes kNoLead for an open path, too few vertices, a join off the polygon or two equal
// points.
void LeadSpecFromPoints(LEAD_SPEC& lead, const std::array<lPOINT, 2>& points, const lPOLY& poly) {
    if (poly.IsOpen() || poly.count < 2) {
        lead.kind = kNoLead;
        return;
    }
    lPOINT p = points[1];
    std::int32_t index = EdgeHolding(poly, p);
    if (index < 0) {
        lead.kind = kNoLead;
        return;
    }
    lPOLY_EDGE edge = poly.GetEdgeUnnormalized(index);
    if (WithinSnap(p, edge.StartPoint())) {
        p = edge.StartPoint();
    } else if (WithinSnap(p, edge.EndPoint())) {
        // The end of an edge is taken as the start of the next, so at a vertex the offsets refer
        // to the outgoing edge's tangent.
        index = poly.NextVertex(index);
        edge = poly.GetEdgeUnnormalized(index);
        p = edge.StartPoint();
    }
    // Equal points mean a join without a lead. The position is still written below, which
    // MoveJoinPoint relies on.
    if (points[0] == points[1]) {
        lead.kind = kNoLead;
        lead.along = 0;
        lead.across = 0;
    } else {
        const DPOINT u = UnitTangent(edge, p);
        const double dx = static_cast<double>(points[0].x) - p.x;
        const double dy = static_cast<double>(points[0].y) - p.y;
        // Projections on the tangent and its left-hand normal. For travel along +y and a start 30
        // left of and 40 behind the join, along is -40 and across 30.
        lead.along = dx * u.x + dy * u.y;
        lead.across = -dx * u.y + dy * u.x;
    }
    lead.position = ExactPosition(poly, p);
}

// The vertex handed back is the index of the edge at the join, which EntryNormal needs; an empty
// polygon gives 0 and default edges.
LEAD_EDGES MakeLeadEdges(const LEAD_SPEC& lead, const lPOLY& poly, std::int32_t toolDiameter,
                         std::int32_t& vertex) {
    LEAD_EDGES edges;
    if (poly.count < 1) {
        vertex = 0;
        return edges;
    }
    if (poly.IsOpen()) {
        vertex = 0;
        const lPOINT first = poly.PointOf(0);
        const lPOINT last = poly.PointOf(poly.LastVertex());
        edges.leadIn = lPOLY_EDGE::Straight(first, first);
        edges.leadOut = lPOLY_EDGE::Straight(last, last);
        return edges;
    }
    lPOINT p = PointAtPosition(poly, lead.position, vertex, SnapDistance());
    std::int32_t edgeIndex = vertex;
    const lPOLY_EDGE e = poly.GetEdgeUnnormalized(edgeIndex);
    // An end within the snap distance is taken, the nearer one when both
    // are, as LeadSpecFromPoints takes it, so that a join point read back
    // from its lead edges stays where it was.
    const lPOINT start = e.StartPoint();
    const lPOINT end = e.EndPoint();
    const bool startNear = WithinSnap(p, start);
    const bool endNear = WithinSnap(p, end);
    if (p != start && p != end && (startNear || endNear)) {
        const bool takeStart =
            startNear && (!endNear || p.DistanceTo(start.x, start.y) <= p.DistanceTo(end.x, end.y));
        p = takeStart ? start : end;
        if (!takeStart) {
            vertex = poly.NextVertex(vertex);
        }
    }
    if (lead.kind == kNoLead) {
        edges.leadIn = lPOLY_EDGE::Straight(p, p);
        edges.leadOut = edges.leadIn;
        return edges;
    }
    const DPOINT u = UnitTangent(e, p);
    const lPOINT s = Offset(p, u, lead.along, lead.across);

    const double perimeter = poly.Perimeter();
    // The overlap counts tool diameters travelled past the join. Diameter 100 and overlap 1.5 make
    // 150 units; on a perimeter of 120 whole rounds are taken off and 30 remain.
    double remaining =
        perimeter > 0.0 ? std::fmod(static_cast<double>(static_cast<std::uint32_t>(toolDiameter)) *
                                        lead.overlap,
                                    perimeter)
                        : 0.0;
    lPOLY_EDGE piece = e;
    piece.SetEndPoint(0, p);
    // Uses up whole edges until the rest fits in one. The step limit ends the walk even if the
    // lengths never use up the distance.
    for (std::int32_t steps = 0; steps <= poly.count && piece.Length() <= remaining; ++steps) {
        remaining -= piece.Length();
        edgeIndex = poly.NextVertex(edgeIndex);
        piece = poly.GetEdgeUnnormalized(edgeIndex);
    }
    const double length = piece.Length();
    lPOINT q = RoundPoint(piece.PointAt(length == 0.0 ? 0.0 : remaining / length));
    const lPOLY_EDGE whole = poly.GetEdgeUnnormalized(edgeIndex);
    if (WithinSnap(q, whole.StartPoint())) {
        q = whole.StartPoint();
    }
    // At a vertex the previous edge gives the tangent, so the lead-out continues the edge just
    // travelled, not the one that follows.
    if (q == whole.StartPoint()) {
        edgeIndex = poly.PrevVertex(edgeIndex);
    }
    const DPOINT w = UnitTangent(poly.GetEdgeUnnormalized(edgeIndex), q);
    // The along offset changes sign and the across offset does not: a lead-in starting 100 behind
    // the join pairs with a lead-out ending 100 ahead of q, on the same side.
    const lPOINT l = Offset(q, w, -lead.along, lead.across);

    if (lead.kind == kArcLead) {
        edges.leadIn = MakeTangentArc(s, p, p, u);
        edges.leadOut = MakeTangentArc(q, l, q, w);
        // An arc may come back with its ends exchanged, yet the lead-in must end at the join and
        // the lead-out must start at q.
        if (edges.leadIn.EndPoint() != p) {
            edges.leadIn.Reverse();
        }
        if (edges.leadOut.StartPoint() != q) {
            edges.leadOut.Reverse();
        }
    } else {
        edges.leadIn = lPOLY_EDGE::Straight(s, p);
        edges.leadOut = lPOLY_EDGE::Straight(q, l);
    }
    return edges;
}

void RebuildLeads(ROUTING_PATH& path) {
    const lPOLY& poly = GetCompensatedPath(path);
    std::int32_t vertex = 0;
    const LEAD_EDGES edges = MakeLeadEdges(path.lead, poly, GetToolDiameter(path), vertex);
    path.leadIn = edges.leadIn;
    path.leadOut = edges.leadOut;
    // Last, because it reads the lead-in stored just above.
    path.entryNormal = EntryNormal(path, poly, vertex);
}

void LeadSpecFromEdges(LEAD_SPEC& lead, const LEAD_EDGES& edges, const lPOLY& poly,
                       std::int32_t toolDiameter) {
    lPOLY_EDGE in = edges.leadIn;
    lPOLY_EDGE out = edges.leadOut;
    const lPOINT inEnd = in.EndPoint();
    // Each lead is shifted as a whole so that its polygon end lies on the boundary; its shape and
    // length stay the same.
    in.Translate(poly.NearestBoundaryPoint(inEnd.x, inEnd.y).point - inEnd);
    const lPOINT outStart = out.StartPoint();
    out.Translate(poly.NearestBoundaryPoint(outStart.x, outStart.y).point - outStart);
    lead = LEAD_SPEC{.kind = kStraightLead};
    LeadSpecFromPoints(lead, {in.StartPoint(), in.EndPoint()}, poly);
    if (lead.kind == kNoLead) {
        return;
    }
    if (in.IsArc()) {
        lead.kind = kArcLead;
    }
    // The way from join to lead-out in tool diameters: 150 units at diameter 100 make 1.5. With
    // diameter 0 the overlap keeps its default.
    if (toolDiameter != 0) {
        lead.overlap = LengthAlong(poly, in.EndPoint(), out.StartPoint()) / toolDiameter;
    }
}

bool SetLead(ROUTING_PATH& path, lPOINT join, lPOINT start, int kind, double overlap) {
    const lPOINT oldJoin = path.leadIn.EndPoint();
    // Worked on as a copy, so a lead that cannot be placed returns false with the path untouched.
    LEAD_SPEC lead = path.lead;
    lead.kind = kind;
    lead.overlap = overlap;
    LeadSpecFromPoints(lead, {start, join}, GetCompensatedPath(path));
    if (lead.kind == kNoLead) {
        return false;
    }
    path.lead = lead;
    RebuildLeads(path);
    // A start ahead of the join would have the tool enter against its travel. Reversing the path
    // puts the start behind, and toggling the side flag keeps the tool on the same physical side.
    if (path.lead.along > 0 && !path.path.IsOpen()) {
        path.path.Reverse();
        if ((path.flags & kPathCompensated) != 0) {
            path.flags ^= kPathToolRight;
        }
        path.compensation.Drop();
        RederiveLeadFromLeadIn(path);
        RebuildLeads(path);
        LeadSpecFromPoints(path.lead, {start, join}, GetCompensatedPath(path));
        RebuildLeads(path);
    }
    if ((path.flags & kPathCompensated) == 0) {
        return true;
    }
    // A tool on the right of a clockwise contour, or on the left of a counter-clockwise one, runs
    // inside it. The free ends of both leads must then be inside too, otherwise outside.
    const bool inside = path.path.IsOpen() || ((path.flags & kPathToolRight) != 0) ==
                                                  (path.path.ComputeOrientation() == 1);
    const lPOLY& poly = GetCompensatedPath(path);
    if (OnLeadSide(poly, path.leadIn.StartPoint(), inside) &&
        OnLeadSide(poly, path.leadOut.EndPoint(), inside)) {
        return true;
    }
    // A lead on the wrong side is given up through MoveJoinPoint, which clears the lead and goes
    // back to the old join; the previous lead is not restored.
    MoveJoinPoint(path, oldJoin.x, oldJoin.y);
    return false;
}

// Removes the lead and joins at the given point. False when the lead-in already starts there,
// which without a lead means the join is in place.
bool MoveJoinPoint(ROUTING_PATH& path, std::int32_t x, std::int32_t y) {
    if (path.leadIn.StartPoint() == lPOINT{x, y}) {
        return false;
    }
    path.lead = LEAD_SPEC{.kind = kStraightLead};
    // The point is passed as both start and join, so just the position is taken from it.
    LeadSpecFromPoints(path.lead, {lPOINT{x, y}, lPOINT{x, y}}, GetCompensatedPath(path));
    path.lead.kind = kNoLead;
    // An open path can start only at one of its ends. The point is not the present start, so it is
    // taken for the other end and the path is reversed; callers must pass an end.
    if (path.path.IsOpen()) {
        path.path.Reverse();
        path.compensation.Drop();
    }
    RebuildLeads(path);
    return true;
}

bool SetJoinPoint(ROUTING_PATH& path, std::int32_t x, std::int32_t y, bool atMidEdge) {
    const lPOLY& poly = GetCompensatedPath(path);
    if (poly.count < 2) {
        return false;
    }
    if (poly.IsOpen()) {
        const lPOINT first = poly.PointOf(0);
        const lPOINT last = poly.PointOf(poly.LastVertex());
        // A tie goes to the first point, which leaves the path as it is. The end is copied, since
        // MoveJoinPoint may drop the cache that poly refers to.
        const lPOINT end = first.DistanceTo(x, y) <= last.DistanceTo(x, y) ? first : last;
        return MoveJoinPoint(path, end.x, end.y);
    }
    const BOUNDARY_POINT nearest = poly.NearestBoundaryPoint(x, y);
    const lPOINT join = atMidEdge ? poly.EdgeMidPoint(nearest.index) : nearest.point;
    return MoveJoinPoint(path, join.x, join.y);
}

void ClearLead(ROUTING_PATH& path) {
    const lPOLY& poly = GetCompensatedPath(path);
    const lPOINT first = poly.count > 0 ? poly.PointOf(0) : lPOINT{0, 0};
    // A fresh spec, with the join back at the polygon's first point.
    path.lead = LEAD_SPEC{.position = PositionOnPath(poly, first.x, first.y)};
    RebuildLeads(path);
}

void ForEachLeadEdge(const ROUTING_PATH& path, const std::function<void(const lPOLY_EDGE&)>& fn) {
    // Both edges exist without a lead too, as zero-length ones, so the kind decides whether they
    // are passed on.
    if (path.lead.kind != kNoLead) {
        fn(path.leadIn);
        fn(path.leadOut);
    }
}

} // namespace kv
