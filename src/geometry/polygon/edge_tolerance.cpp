/*
 * Finds where two edges with integer ends meet, reconciling a crossing computed in doubles with
 * edge ends that lie almost on the other edge. A pair with a clear shared corner is answered at
 * once. Any other pair of straight edges first offers its four ends to a near record, then
 * computes the crossing, then chooses between the two. Pairs with an arc go to the arc routines.
 * The near record, status and acceptance distance live in one state per thread, so a segment
 * intersection overwrites what the previous one left there.
 */
#include "geometry/polygon/edge_tolerance.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/scan_line.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/lines.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace kv {

int TOL_POINTS::Count() const {
    if (std::isinf(x1)) {
        return 0;
    }
    return std::isinf(x2) ? 1 : 2;
}

// Fills the first free slot, told by its infinite x; a third point is dropped.
void TOL_POINTS::Add(double x, double y) {
    if (std::isinf(x1)) {
        x1 = x;
        y1 = y;
    } else if (std::isinf(x2)) {
        x2 = x;
        y2 = y;
    }
}

void NEAR_APPROACH::Reset(double collectLimit) {
    *this = NEAR_APPROACH{};
    limit = collectLimit;
}

void NEAR_APPROACH::Offer(lPOINT p, double d) {
    // Written as a negated <= so that a NaN distance is turned away too.
    if (!(d <= limit)) {
        return;
    }
    // A corner shared by both edges is offered once from each side and must count as one point, or
    // the count would reach 2 for a single meeting.
    for (std::int32_t i = 0; i < count; ++i) {
        if (point[static_cast<std::size_t>(i)] == p) {
            return;
        }
    }
    if (count < 2) {
        point[static_cast<std::size_t>(count)] = p;
        distance[static_cast<std::size_t>(count)] = d;
        ++count;
    } else if (d < distance[1]) {
        // The newcomer takes the farther slot and the swap below restores the order: with 0.2 and
        // 0.8 held, 0.1 replaces 0.8 and then moves to the front.
        point[1] = p;
        distance[1] = d;
    }
    if (count == 2 && distance[1] < distance[0]) {
        std::swap(point[0], point[1]);
        std::swap(distance[0], distance[1]);
    }
}

bool NEAR_APPROACH::ApartBy(double separation) const {
    return count == 2 && !PointsNearD(separation, point[0].x, point[0].y, point[1].x, point[1].y);
}

namespace {

// From the nearest point of the segment to the point.
DPOINT SegmentToPoint(lPOINT p, const END_PTS& segment) {
    // Widened before subtracting, since the difference of two 32-bit coordinates may not fit 32
    // bits.
    const double dx = static_cast<double>(std::int64_t{segment.end.x} - segment.start.x);
    const double dy = static_cast<double>(std::int64_t{segment.end.y} - segment.start.y);
    const double px = static_cast<double>(std::int64_t{p.x} - segment.start.x);
    const double py = static_cast<double>(std::int64_t{p.y} - segment.start.y);
    const double lengthSquared = dx * dx + dy * dy;
    // Position of the foot along the segment, held to its ends; a zero-length segment gives 0 and
    // so measures from its start. For (3, 4) against (0, 0)-(10, 0), t is 0.3 and the result is
    // (0, 4).
    const double t =
        lengthSquared > 0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0) : 0.0;
    return {px - t * dx, py - t * dy};
}

// Far past the rounding of a sum of two squares.
constexpr double kRootMargin = 1e-9;

// The end's distance from the other edge offered to the record; the exact
// root only where it may be within the record's limit, since most ends of a
// pair lie far from the other edge.
void OfferEnd(NEAR_APPROACH& n, lPOINT p, const END_PTS& segment) {
    const DPOINT v = SegmentToPoint(p, segment);
    // The margin lets borderline ends through to Offer, which applies the limit itself to the
    // root.
    if (v.x * v.x + v.y * v.y > n.limit * n.limit * (1.0 + kRootMargin)) {
        return;
    }
    n.Offer(p, std::hypot(v.x, v.y));
}

} // namespace

double PointToSegmentDistanceExact(lPOINT p, const END_PTS& segment) {
    const DPOINT v = SegmentToPoint(p, segment);
    return std::hypot(v.x, v.y);
}

INTERSECTION_STATE& IntersectionState() {
    // Callers get a live reference, so whatever they need from it must be read before the next
    // intersection on this thread.
    thread_local INTERSECTION_STATE state;
    return state;
}

std::uint8_t IntersectionStatus() {
    return IntersectionState().status;
}

double AcceptanceDistance() {
    return IntersectionState().acceptance;
}

IntersectionToleranceScope::IntersectionToleranceScope(double acceptance)
    : previous_(IntersectionState().acceptance) {
    IntersectionState().acceptance = acceptance;
}

IntersectionToleranceScope::~IntersectionToleranceScope() {
    IntersectionState().acceptance = previous_;
}

namespace {

// Up to two exact candidates in doubles.
struct CANDIDATES {
    std::array<DPOINT, 2> point{};
    int count = 0;

    void Add(double x, double y) {
        if (count < 2) {
            point[static_cast<std::size_t>(count++)] = {x, y};
        }
    }
};

// The common part [lo, hi] of two ranges, as one or two values.
void AddCommonRange(CANDIDATES& out, std::int32_t a0, std::int32_t a1, std::int32_t b0,
                    std::int32_t b1, bool alongX, std::int32_t fixed) {
    // Ranges 0..10 and 6..20 give 6 and 10; 0..10 and 10..20 give 10 once; disjoint ranges have lo
    // above hi and give nothing.
    const std::int32_t lo = std::max(std::min(a0, a1), std::min(b0, b1));
    const std::int32_t hi = std::min(std::max(a0, a1), std::max(b0, b1));
    if (lo > hi) {
        return;
    }
    for (const std::int32_t v : {lo, hi}) {
        if (alongX) {
            out.Add(v, fixed);
        } else {
            out.Add(fixed, v);
        }
        if (lo == hi) {
            return;
        }
    }
}

// Works on the whole line, so x may lie beyond the segment; the segment must not be vertical, as
// dx divides.
double RealYAtX(const END_PTS& s, double x) {
    const double dx = static_cast<double>(std::int64_t{s.end.x} - s.start.x);
    const double dy = static_cast<double>(std::int64_t{s.end.y} - s.start.y);
    return s.start.y + (x - s.start.x) * dy / dx;
}

// Except for parallel axis-aligned pairs, this crosses the lines, not the segments, so the caller
// has to drop points outside them. Axis-aligned edges are handled apart to keep their fixed
// coordinate free of rounding. Slanted parallel lines give no candidate even where they overlap;
// such overlaps are left to the near record.
CANDIDATES ExactCrossing(const END_PTS& a, const END_PTS& b) {
    CANDIDATES c;
    const bool aVertical = a.start.x == a.end.x;
    const bool bVertical = b.start.x == b.end.x;
    const bool aHorizontal = a.start.y == a.end.y;
    const bool bHorizontal = b.start.y == b.end.y;
    if (aVertical && bVertical) {
        if (a.start.x == b.start.x) {
            AddCommonRange(c, a.start.y, a.end.y, b.start.y, b.end.y, false, a.start.x);
        }
    } else if (aVertical || bVertical) {
        const END_PTS& vertical = aVertical ? a : b;
        const END_PTS& other = aVertical ? b : a;
        const double x = vertical.start.x;
        c.Add(x, other.start.y == other.end.y ? other.start.y : RealYAtX(other, x));
    } else if (aHorizontal && bHorizontal) {
        if (a.start.y == b.start.y) {
            AddCommonRange(c, a.start.x, a.end.x, b.start.x, b.end.x, true, a.start.y);
        }
    } else if (aHorizontal || bHorizontal) {
        const double y = aHorizontal ? a.start.y : b.start.y;
        c.Add(SegmentXAtY(aHorizontal ? b : a, y).x, y);
    } else {
        const DPOINT p = IntersectLinesD(a, b);
        if (!std::isinf(p.x)) {
            c.Add(p.x, p.y);
        }
    }
    return c;
}

bool InBothBoxes(const DPOINT& p, const END_PTS& a, const END_PTS& b) {
    // The point is judged at its rounded position, so a crossing at x = 10.3 is tested as 10 and
    // can still belong to a box ending there.
    const lPOINT q = RoundPoint(p);
    return !(q == kNoPoint) && lRECT::FromCorners(a).ContainsPoint(q) &&
           lRECT::FromCorners(b).ContainsPoint(q);
}

TOL_POINTS NearPoints(const NEAR_APPROACH& n, int how) {
    TOL_POINTS r;
    for (int i = 0; i < std::min(how, n.count); ++i) {
        r.Add(n.point[static_cast<std::size_t>(i)]);
    }
    return r;
}

TOL_POINTS FromCandidates(const CANDIDATES& c) {
    TOL_POINTS r;
    for (int i = 0; i < c.count; ++i) {
        r.Add(c.point[static_cast<std::size_t>(i)].x, c.point[static_cast<std::size_t>(i)].y);
    }
    return r;
}

// Copies the thread's status word into the result, so the status must be set before this is
// called.
TOL_POINTS Finish(TOL_POINTS r) {
    r.status = IntersectionState().status;
    return r;
}

} // namespace

DPOINT IntersectLinesD(const END_PTS& a, const END_PTS& b) {
    const double dx1 = static_cast<double>(std::int64_t{a.end.x} - a.start.x);
    const double dy1 = static_cast<double>(std::int64_t{a.end.y} - a.start.y);
    const double dx2 = static_cast<double>(std::int64_t{b.end.x} - b.start.x);
    const double dy2 = static_cast<double>(std::int64_t{b.end.y} - b.start.y);
    const double d = dy2 * dx1 - dx2 * dy1;
    if (d == 0) {
        return kNoDPoint;
    }
    const double ox = static_cast<double>(std::int64_t{a.start.x} - b.start.x);
    const double oy = static_cast<double>(std::int64_t{a.start.y} - b.start.y);
    // t is the position along a, not held to 0..1. For (0, 0)-(10, 0) and (5, -5)-(5, 5), d is 100
    // and t is 50 / 100, giving (5, 0).
    const double t = (dx2 * oy - dy2 * ox) / d;
    return {a.start.x + dx1 * t, a.start.y + dy1 * t};
}

namespace {

// Below this, coordinate differences keep every product and sum of the
// near record and of the lines' crossing exact in doubles.
constexpr std::int64_t kExactDifference = std::int64_t{1} << 25;
// The other ends lie further than this off the other segment's line.
constexpr std::int64_t kClearDistance = 2;

bool StorableCorner(lPOINT v) {
    return v.x != kNoCoordinate && v.y != kNoCoordinate;
}

} // namespace

std::optional<lPOINT> ClearCornerOf(const END_PTS& a, const END_PTS& b) {
    END_PTS s = a;
    END_PTS t = b;
    // From here on both segments end at the shared point, so the differences below are the two
    // arms leaving the corner.
    if (!OrientToSharedEnd(s, t) || !StorableCorner(s.end)) {
        return std::nullopt;
    }
    const std::int64_t ux = std::int64_t{s.start.x} - s.end.x;
    const std::int64_t uy = std::int64_t{s.start.y} - s.end.y;
    const std::int64_t wx = std::int64_t{t.start.x} - t.end.x;
    const std::int64_t wy = std::int64_t{t.start.y} - t.end.y;
    for (const std::int64_t d : {ux, uy, wx, wy}) {
        if (d <= -kExactDifference || d >= kExactDifference) {
            return std::nullopt;
        }
    }
    // The distance of each other end from the other line is |cross| over
    // the other segment's length.
    const Wide cross = Cross(ux, uy, wx, wy);
    // Dividing by the longer arm gives the smaller of the two distances, so one test covers both
    // ends.
    const std::int64_t longer = std::max(ux * ux + uy * uy, wx * wx + wy * wy);
    // Compared in squares to avoid a root; cross can near 2^51, so its square needs the wide type.
    // Arms (10, 0) and (10, 3) give 900 against 436 and are clear; (10, 0) and (10, 2) give 400
    // against 416 and are not.
    if (cross * cross <= Wide{kClearDistance * kClearDistance} * longer) {
        return std::nullopt;
    }
    return s.end;
}

TOL_POINTS IntersectSegmentsTol(const END_PTS& a, const END_PTS& b) {
    // Neighbouring edges of an outline are most of the pairs a search
    // meets. For them the near record would hold the corner alone and the
    // lines would cross exactly there, which is the answer.
    if (const std::optional<lPOINT> corner = ClearCornerOf(a, b)) {
        // The state is filled as the full routine would leave it, since it can be read after the
        // call.
        INTERSECTION_STATE& state = IntersectionState();
        state.status = 0;
        state.nearRecord.Reset(1.0);
        state.nearRecord.Offer(*corner, 0.0);
        return Finish(NearPoints(state.nearRecord, 1));
    }
    return IntersectSegmentsTolFully(a, b);
}

TOL_POINTS IntersectSegmentsTolFully(const END_PTS& a, const END_PTS& b) {
    INTERSECTION_STATE& state = IntersectionState();
    state.status = 0;
    NEAR_APPROACH& n = state.nearRecord;
    n.Reset(1.0);
    for (const lPOINT p : {a.start, a.end}) {
        OfferEnd(n, p, b);
    }
    for (const lPOINT p : {b.start, b.end}) {
        OfferEnd(n, p, a);
    }
    // Two separate ends both close to the other edge mean the edges run along each other, and both
    // ends are returned. Distance[1] is the larger, so it bounds both: 0.1 and 0.4 pass only when
    // the ends are more than 9 apart.
    if (n.ApartBy(1.0) && n.distance[1] <= (n.ApartBy(9.0) ? 0.5 : 0.3)) {
        return Finish(NearPoints(n, 2));
    }
    CANDIDATES c = ExactCrossing(a, b);
    int kept = 0;
    for (int i = 0; i < c.count; ++i) {
        if (InBothBoxes(c.point[static_cast<std::size_t>(i)], a, b)) {
            c.point[static_cast<std::size_t>(kept++)] = c.point[static_cast<std::size_t>(i)];
        }
    }
    c.count = kept;
    if (c.count > 0) {
        // A candidate can round into both boxes although the segments miss each other; then only
        // collinear segments keep their points.
        if (!SegmentsCrossOrTouch(a, b)) {
            return Finish(SegmentsCollinear(a, b) ? FromCandidates(c) : TOL_POINTS{});
        }
        // An empty record still holds the distance 2.0 from Reset, so it leaves here and the code
        // below can rely on at least one near end.
        if (n.distance[0] > 0.6) {
            return Finish(FromCandidates(c));
        }
        // A single near end replaces the crossing only when they are close together. At a shallow
        // angle an end can be 0.5 off the other edge while the true crossing is far along it, and
        // then the crossing stands.
        if (n.count < 2) {
            const DPOINT& p = c.point[0];
            const bool near = PointsNearD(3.0, n.point[0].x, n.point[0].y, p.x, p.y);
            return Finish(near ? NearPoints(n, 1) : FromCandidates(c));
        }
        // Ends almost equally far off suggest near-parallel edges: 0.40 and 0.48 return both, 0.40
        // and 0.55 only the nearer.
        const bool shallow = n.distance[0] < 0.5 && std::fabs(n.distance[0] - n.distance[1]) <= 0.1;
        return Finish(NearPoints(n, shallow ? 2 : 1));
    }
    // Without a crossing, an end still counts as a touch within the acceptance distance: by
    // default 0.4 does and 0.6 does not.
    if (n.count == 0 || n.distance[0] > state.acceptance) {
        return Finish({});
    }
    return Finish(NearPoints(n, n.count == 2 && n.distance[1] <= 0.3 ? 2 : 1));
}

TOL_POINTS IntersectEdgesTol(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    if (!a.IsArc() && !b.IsArc()) {
        return IntersectSegmentsTol({a.start, a.end}, {b.start, b.end});
    }
    if (!a.IsArc()) {
        return IntersectSegmentArcTol({a.start, a.end}, b);
    }
    if (!b.IsArc()) {
        return IntersectSegmentArcTol({b.start, b.end}, a);
    }
    return IntersectArcsTol(a, b);
}

END_PTS IntersectSegmentWithEdge(const END_PTS& segment, const lPOLY_EDGE& edge) {
    const TOL_POINTS r = edge.IsArc() ? IntersectSegmentArcTol(segment, edge)
                                      : IntersectSegmentsTol(segment, {edge.start, edge.end});
    // Both points start as the marker, so a start still equal to kNoPoint tells the caller that
    // nothing was met.
    END_PTS out{kNoPoint, kNoPoint};
    if (r.Count() > 0) {
        out.start = RoundPoint(r.First());
    }
    if (r.Count() > 1) {
        out.end = RoundPoint(r.Second());
    }
    return out;
}

} // namespace kv
