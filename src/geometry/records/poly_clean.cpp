#include "geometry/primitives/circles.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/records/arc_centre_fixup.hpp"
#include "geometry/records/poly_entries.hpp"
#include "geometry/records/protected_points.hpp"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace kv {

namespace {

enum CornerCut { kCutTooSmall = 1, kCutNone = 0, kCutMoved = 3, kCutSplit = 4 };

struct CUT_RESULT {
    int result;
    lPOINT first;
    lPOINT second;
};

// Cuts only corners at least as sharp as cosLimit, with a cut `length` long
// whose ends lie at most `reach` from the corner along the legs.
struct CORNER_CUT {
    double cosLimit;
    double length;
    double reach;
};

// The clean pass blunts corners of 90 degrees or less with a 7-unit cut. The
// cut reaches at most 7 along each leg: a sharp corner with long legs is the
// operand's own shape, and a 7-unit cut on a corner of a few hundredths of a
// degree would run thousands of units back and take its area with it.
constexpr CORNER_CUT kCleanCut{0.0, 7.0, 7.0};
// A pass drops a corner whose shorter leg is below this.
constexpr double kShortestKeptLeg = 1.5;
constexpr CORNER_CUT kChamferCut{-2.0, 5.0, std::numeric_limits<double>::infinity()};

// The leg from P to its neighbour, exact for legs longer than 2^31 units.
DPOINT Leg(lPOINT p, lPOINT neighbour) {
    return {static_cast<double>(std::int64_t{neighbour.x} - p.x),
            static_cast<double>(std::int64_t{neighbour.y} - p.y)};
}

// P moved along v by the length rounded to a whole unit; the point lies on
// the leg, so it is a coordinate.
lPOINT Along(lPOINT p, DPOINT v, double length) {
    const double scale = std::round(length) / AxisExactLengthD(v.x, v.y);
    return RoundPoint({p.x + v.x * scale, p.y + v.y * scale});
}

// The corner at P between a = next - P and b = previous - P.
CUT_RESULT CutCorner(lPOINT p, DPOINT a, DPOINT b, const CORNER_CUT& cut) {
    const double la = AxisExactLengthD(a.x, a.y);
    const double lb = AxisExactLengthD(b.x, b.y);
    const double s = std::min(la, lb);
    const double l = std::max(la, lb);
    if (s < kShortestKeptLeg || s + l <= 12.0) {
        return {kCutTooSmall, p, p};
    }
    const double c = AxisExactLengthD(a.x - b.x, a.y - b.y);
    const double cosine = (s * s + l * l - c * c) / (2.0 * s * l);
    if (cut.cosLimit > cosine) {
        return {kCutNone, p, p};
    }
    const double t =
        std::min(cut.length / std::sqrt(std::max(2.0 * (1.0 - cosine), 1e-12)), cut.reach);
    if (t + 3.0 < s) {
        const lPOINT pa = Along(p, a, t);
        const lPOINT pb = Along(p, b, t);
        // A cut that rounds shorter than the shortest leg a pass keeps would
        // be dropped by the next pass, leaving a corner as sharp 7 units
        // further along: pass after pass, union after union, the corner
        // would slide down its leg. Such a corner stays.
        if (pa.DistanceToD(pb.x, pb.y) < kShortestKeptLeg) {
            return {kCutNone, p, p};
        }
        return {kCutSplit, pa, pb};
    }
    const lPOINT moved = Along(p, la >= lb ? a : b, s);
    return {kCutMoved, moved, moved};
}

// Writes what stands at the corner q after the cut: the moved point, the two
// ends of the cut, or q itself when the cut did neither.
void AppendCutCorner(const CUT_RESULT& cut, const POLY_ENTRY& q, std::vector<POLY_ENTRY>& out) {
    if (cut.result == kCutMoved) {
        out.push_back(POLY_ENTRY::Plain(cut.first));
    } else if (cut.result == kCutSplit) {
        out.push_back(POLY_ENTRY::Plain(cut.second));
        out.push_back(POLY_ENTRY::Plain(cut.first));
    } else {
        out.push_back(q);
    }
}

// A straight edge next to an arc whose middle and ends lie this close to the
// arc's circle is a piece of the arc cut off by rounding; it is taken in.
constexpr double kEdgeMidOnArc = 4.0;
constexpr double kEdgeEndsOnArc = 6.0;
// A junction slides along its straight edge onto the circle only when that
// edge is long enough to carry the move, the new junction lies at most 1.4
// left of the edge and at most about 100 degrees round the centre from the old
// one (cosine -0.174): beyond that the move reshapes the arc, not rounding.
constexpr std::int64_t kMinMovedEdge = 2;
constexpr double kBehindEdge = -1.4;
constexpr double kMinCentreCosine = -0.174;
// Two arcs of different circles join into one only when they meet nearly
// tangent and close to one circle; checking the outer ends and the middle too
// keeps a round trace end cut by a larger pad, whose ends lie on the pad's
// circle while it bulges far from it, from being taken in.
constexpr double kArcJunctionOffset = 1.5;
constexpr double kArcTangentTurn = 20.0 * std::numbers::pi / 180.0;

bool Ccw(const POLY_ENTRY& arc) {
    return (arc.arcFlags & AF_CCW) != 0;
}

double CircleGap(lPOINT centre, std::int32_t radius, lPOINT p) {
    return std::fabs(AxisExactLength(p - centre) - radius);
}

// S to E about the centre stays a piece of at most a quarter turn that runs
// the arc's way.
bool ProperPiece(lPOINT centre, bool ccw, lPOINT s, lPOINT e) {
    const lPOINT a = s - centre;
    const lPOINT b = e - centre;
    const Wide turn = Cross(a, b);
    return SignsCompatible(a.x, a.y, b.x, b.y) && (ccw ? turn > 0 : turn < 0);
}

bool WithinPiece(lPOINT centre, bool ccw, lPOINT s, lPOINT q, lPOINT e) {
    const Wide in = Cross(s - centre, q - centre);
    const Wide out = Cross(q - centre, e - centre);
    return ccw ? in >= 0 && out >= 0 : in <= 0 && out <= 0;
}

// The straight edge and the arc piece meeting at the junction q; with arcFirst
// the arc piece ends at q, else it starts there.
struct JUNCTION {
    const POLY_ENTRY& arc;
    bool arcFirst;
    lPOINT q;
    lPOINT far;    // the straight edge's other end
    lPOINT arcEnd; // the arc piece's other end

    lPOINT PieceStart(lPOINT junction) const { return arcFirst ? arcEnd : junction; }
    lPOINT PieceEnd(lPOINT junction) const { return arcFirst ? junction : arcEnd; }
};

// A straight edge whose middle lies within 4 of the arc's circle and whose
// ends lie within 6 of it is a piece of the arc.
bool EdgeLiesOnArc(const JUNCTION& j) {
    const lPOINT c = j.arc.centre;
    const double midX = (static_cast<double>(j.q.x) + j.far.x) / 2.0 - c.x;
    const double midY = (static_cast<double>(j.q.y) + j.far.y) / 2.0 - c.y;
    const double midGap = std::fabs(std::round(AxisExactLengthD(midX, midY)) - j.arc.radius);
    return midGap <= kEdgeMidOnArc && CircleGap(c, j.arc.radius, j.far) <= kEdgeEndsOnArc &&
           CircleGap(c, j.arc.radius, j.q) <= kEdgeEndsOnArc &&
           ProperPiece(c, Ccw(j.arc), j.PieceStart(j.far), j.PieceEnd(j.far)) &&
           WithinPiece(c, Ccw(j.arc), j.PieceStart(j.far), j.q, j.PieceEnd(j.far));
}

// The junction moved along the straight edge's line to where it meets the
// circle, when that is near and keeps both pieces sound.
std::optional<lPOINT> JunctionOnCircle(const JUNCTION& j) {
    const lPOINT edge = j.q - j.far;
    if (std::max(std::llabs(edge.x), std::llabs(edge.y)) < kMinMovedEdge ||
        PointLength(j.q - j.arc.centre) == j.arc.radius) {
        return std::nullopt;
    }
    const END_PTS travel = j.arcFirst ? END_PTS{j.q, j.far} : END_PTS{j.far, j.q};
    const END_PTS meets =
        IntersectSegmentLineCircle(travel, {j.arc.centre, static_cast<double>(j.arc.radius)});
    std::optional<lPOINT> best;
    for (const lPOINT x : {meets.start, meets.end}) {
        if (x == kNoPoint || x == j.q || AxisExactLength(x - j.q) > kEdgeEndsOnArc) {
            continue;
        }
        if (!best || AxisExactLength(x - j.q) < AxisExactLength(*best - j.q)) {
            best = x;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    // Positive on the right of the edge's direction of travel.
    const dLINE line = LineEquationAbout(travel, travel.start);
    const double side = line.ValueAt(static_cast<double>(std::int64_t{best->x} - travel.start.x),
                                     static_cast<double>(std::int64_t{best->y} - travel.start.y)) /
                        AxisExactLengthD(line.a, line.b);
    const lPOINT toOld = j.q - j.arc.centre;
    const lPOINT toNew = *best - j.arc.centre;
    const double cosine = static_cast<double>(Dot(toOld.x, toOld.y, toNew.x, toNew.y)) /
                          (AxisExactLength(toOld) * AxisExactLength(toNew));
    const lPOINT moved = *best - j.far;
    const bool sound =
        side > kBehindEdge && cosine >= kMinCentreCosine &&
        Dot(moved.x, moved.y, edge.x, edge.y) > 0 &&
        ProperPiece(j.arc.centre, Ccw(j.arc), j.PieceStart(*best), j.PieceEnd(*best));
    return sound ? best : std::nullopt;
}

lPOINT Tangent(const POLY_ENTRY& arc, lPOINT at) {
    const lPOINT v = at - arc.centre;
    return Ccw(arc) ? lPOINT{-v.y, v.x} : lPOINT{v.y, -v.x};
}

// The middle of the arc entry's piece from its point to the next one.
lPOINT ArcPieceMiddle(const POLY_ENTRY& arc, lPOINT end) {
    const std::int32_t sense = Ccw(arc) ? 3 : 1;
    return lPOLY_EDGE::FromArcWords({ARC_MARK, arc.centre.x, arc.centre.y, arc.radius, sense},
                                    {arc.point, end})
        .MidPoint();
}

// Arcs P to Q and Q to R of different circles that continue each other within
// 20 degrees, with Q within 1.5 and P, R and the middle of the other arc
// within 6 of one of the two circles: one arc of that circle from P to R.
// (Ends alone on the circle do not make the other arc lie near it: a round
// end cut by a larger circle has both its ends on that circle.)
std::optional<POLY_ENTRY> JoinedArc(const POLY_ENTRY& first, const POLY_ENTRY& second, lPOINT r) {
    const lPOINT q = second.point;
    if (Ccw(first) != Ccw(second) ||
        AngleBetweenDirections({Tangent(first, q), Tangent(second, q)}) > kArcTangentTurn) {
        return std::nullopt;
    }
    for (const POLY_ENTRY* circle : {&first, &second}) {
        const lPOINT c = circle->centre;
        const std::int32_t radius = circle->radius;
        const lPOINT otherMiddle =
            circle == &first ? ArcPieceMiddle(second, r) : ArcPieceMiddle(first, q);
        if (CircleGap(c, radius, q) <= kArcJunctionOffset &&
            CircleGap(c, radius, first.point) <= kEdgeEndsOnArc &&
            CircleGap(c, radius, r) <= kEdgeEndsOnArc &&
            CircleGap(c, radius, otherMiddle) <= kEdgeEndsOnArc &&
            ProperPiece(c, Ccw(first), first.point, r) &&
            WithinPiece(c, Ccw(first), first.point, q, r)) {
            POLY_ENTRY joined = first;
            joined.centre = c;
            joined.radius = radius;
            return joined;
        }
    }
    return std::nullopt;
}

// Tidies the junctions next to arc pieces: a straight edge lying on the
// neighbouring arc is taken into it, a junction near the circle is moved
// onto it along its straight edge, and two arcs of nearly one circle become
// one. Protected junctions stay where they are.
bool TidyArcJunctions(std::vector<POLY_ENTRY>& entries) {
    bool changed = false;
    std::size_t i = 0;
    while (i < entries.size() && entries.size() > 3) {
        const std::size_t n = entries.size();
        POLY_ENTRY& prev = entries[(i + n - 1) % n];
        POLY_ENTRY& q = entries[i];
        const lPOINT next = entries[(i + 1) % n].point;
        if ((!prev.arc && !q.arc) || IsProtectedPoint(q.point)) {
            ++i;
            continue;
        }
        if (prev.arc && q.arc) {
            if (prev.SameCentre(q)) {
                ++i;
                continue;
            }
            if (const std::optional<POLY_ENTRY> joined = JoinedArc(prev, q, next)) {
                prev = *joined;
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                continue;
            }
            ++i;
            continue;
        }
        const JUNCTION j{prev.arc ? prev : q, prev.arc, q.point, prev.arc ? next : prev.point,
                         prev.arc ? prev.point : next};
        if (EdgeLiesOnArc(j)) {
            if (!j.arcFirst) {
                prev = {true, q.centre, q.radius, q.arcFlags, prev.point};
            }
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            continue;
        }
        if (const std::optional<lPOINT> moved = JunctionOnCircle(j)) {
            q.point = *moved;
            changed = true;
        }
        ++i;
    }
    return changed;
}

// One walk over the plain corners, then one over the junctions next to arcs;
// arcs whose junctions changed are refitted to their integer ends.
bool CleanPass(lPOLY& poly) {
    std::vector<POLY_ENTRY> in = ReadEntries(poly);
    std::vector<POLY_ENTRY> out;
    out.reserve(in.size() * 2);
    bool changed = false;
    const std::size_t n = in.size();
    for (std::size_t j = 0; j < n; ++j) {
        const POLY_ENTRY& q = in[j];
        const POLY_ENTRY& prev = out.empty() ? in[n - 1] : out.back();
        // The last corner is judged against the first one as it was kept:
        // two neighbours each dropped against the other would lose a corner.
        const POLY_ENTRY& next = j + 1 == n && !out.empty() ? out.front() : in[(j + 1) % n];
        if (!out.empty() && prev.point == q.point && !IsProtectedPoint(q.point)) {
            changed = true;
            continue;
        }
        if (q.arc || prev.arc || next.arc || IsProtectedPoint(q.point)) {
            out.push_back(q);
            continue;
        }
        // Legs may be longer than 2^31 units: signs and lengths from the points.
        if (CrossAbout(q.point, next.point, prev.point) == 0) {
            changed = true;
            continue;
        }
        const DPOINT a = Leg(q.point, next.point);
        const DPOINT b = Leg(q.point, prev.point);
        const Wide dot =
            Dot(std::int64_t{next.point.x} - q.point.x, std::int64_t{next.point.y} - q.point.y,
                std::int64_t{prev.point.x} - q.point.x, std::int64_t{prev.point.y} - q.point.y);
        if (dot < 0) {
            const double la = q.point.DistanceToD(next.point.x, next.point.y);
            const double lb = q.point.DistanceToD(prev.point.x, prev.point.y);
            if (std::min(la, lb) < 1.5 || la + lb < 10.5 ||
                DistanceFromLine(q.point, prev.point, next.point) <= 0.9) {
                changed = true;
                continue;
            }
            out.push_back(q);
            continue;
        }
        const CUT_RESULT cut = CutCorner(q.point, a, b, kCleanCut);
        if (cut.result == kCutTooSmall) {
            changed = true;
            continue;
        }
        AppendCutCorner(cut, q, out);
        changed = changed || cut.result == kCutSplit ||
                  (cut.result == kCutMoved && !(cut.first == q.point));
    }
    const bool junctions = TidyArcJunctions(out);
    if (changed || junctions) {
        WriteEntries(poly, out);
        poly.RecomputeBBox();
    }
    if (junctions) {
        PolyArcCentreFixUp(poly);
    }
    return changed || junctions;
}

} // namespace

bool lPOLY::Clean(bool keepTouchPoints) {
    const bool normalised = Normalize(keepTouchPoints ? 2U : 0U, 3);
    if (normalised && IsDegenerate(this)) {
        return true;
    }
    const std::int64_t width = std::int64_t{box.maxx} - box.minx;
    const std::int64_t height = std::int64_t{box.maxy} - box.miny;
    if (static_cast<std::uint32_t>(std::max(width, height)) <= 12U ||
        (count == 2 && (flags & PF_ARCS) == 0)) {
        used = 0;
        count = 0;
        return true;
    }
    bool changed = normalised;
    for (int round = 0; round < 4; ++round) {
        if (!CleanPass(*this)) {
            break;
        }
        changed = true;
        if (IsDegenerate(this)) {
            break;
        }
        BuildProtectedPoints(*this);
    }
    ClearProtectedPoints();
    return changed;
}

bool lPOLY::ChamferAtPoints(const std::vector<lPOINT>& sortedPoints) {
    const bool ccw = Orientation() == 0;
    bool changed = false;
    std::vector<POLY_ENTRY> entries = ReadEntries(*this);
    std::vector<POLY_ENTRY> out;
    const std::size_t n = entries.size();
    for (std::size_t j = 0; j < n; ++j) {
        const POLY_ENTRY& q = entries[j];
        const POLY_ENTRY& prev = entries[(j + n - 1) % n];
        const lPOINT p = q.point;
        const bool listed =
            std::binary_search(sortedPoints.begin(), sortedPoints.end(), p, PointLess);
        if (!listed || q.arc || prev.arc) {
            out.push_back(q);
            continue;
        }
        const lPOINT after = entries[(j + 1) % n].point;
        if ((CrossAbout(p, after, prev.point) < 0) == ccw) {
            out.push_back(q);
            continue;
        }
        const CUT_RESULT cut = CutCorner(p, Leg(p, after), Leg(p, prev.point), kChamferCut);
        AppendCutCorner(cut, q, out);
        changed = changed || cut.result == kCutMoved || cut.result == kCutSplit;
    }
    if (changed) {
        WriteEntries(*this, out);
        Renormalize(3);
    }
    return changed;
}

} // namespace kv
