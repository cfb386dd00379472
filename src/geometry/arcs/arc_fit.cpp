/*
 * Adjusts arcs whose integer ends lie at unequal distances from their integer centre, until both
 * fit one radius. InitArc puts the ends in clockwise order and calls FitArc, which first applies
 * FitByRule and then lets NarrowerCentre look for a closer lattice centre. The absolute ends stay
 * fixed throughout: the centre moves and the relative ends are derived from it again. FitCentreD
 * and ArcCentreFromRadius find centres from bare points and take no part in that path.
 */
#include "geometry/arcs/arc_fit.hpp"

#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/quadratic.hpp"
#include "foundation/text/format.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/circles.hpp"
#include "geometry/primitives/coordinate_range.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kv {

namespace {

// 108 degrees: below this sweep a centre on the chord's bisector is tried first.
constexpr double kShortArcSweep = 1.8849555921538759;

std::string BadArcText(const lARC& arc) {
    return FormatString(
        "Inconsistent arc: no centre fits the ends.\nCentre (%d, %d), start (%d, %d), "
        "end (%d, %d).",
        arc.centre.x, arc.centre.y, arc.start.x, arc.start.y, arc.end.x, arc.end.y);
}

// Takes the relative arc by copy, since the exception reports absolute ends and the caller's arc
// must not shift.
[[noreturn]] void ThrowBadArc(lARC arc) {
    arc.MakeAbsolute();
    throw BadArcError(arc);
}

// The lengths are rounded before they are compared, so 10.4 and 10.6 count as one unit apart while
// 9.6 and 10.4 count as equal.
int LengthGap(lPOINT a, lPOINT b) {
    return std::abs(PointLength(a) - PointLength(b));
}

// The longer side of the chord's box, in 64 bits because the difference of two 32-bit coordinates
// can overflow.
std::int64_t ChordSpan(const lARC& arc) {
    return std::max(std::llabs(std::int64_t{arc.end.x} - arc.start.x),
                    std::llabs(std::int64_t{arc.end.y} - arc.start.y));
}

void SetRadiusAndMask(lARC& arc, std::int32_t radius) {
    arc.radius = radius;
    arc.ComputeQuadrantMask();
}

// Relative ends that a centre far from them would have saturated.
bool EndsStorable(const lARC& arc) {
    return IsStorablePoint(arc.centre) && IsStorablePoint(arc.start) && IsStorablePoint(arc.end);
}

// The centre on the chord's bisector at the larger end distance from the start.
lARC BisectorCandidate(const lARC& arc, std::int32_t radius) {
    lARC copy = arc;
    copy.MakeAbsolute();
    const dLINE bisector =
        PerpendicularBisector(copy.start.x, copy.start.y, copy.end.x, copy.end.y);
    const DPOINT_PAIR hits =
        IntersectLineCircle(bisector, {copy.start, static_cast<double>(radius)});
    if (std::isinf(hits.first.x)) {
        ThrowBadArc(arc);
    }
    const lPOINT first = RoundPoint(hits.first);
    const lPOINT second = RoundPoint(hits.second);
    const dLINE chord = LineEquationFromSegment({copy.start, copy.end});
    // Both hits are equally far from the two ends, give or take rounding; taking the one on the
    // old centre's side of the chord keeps the arc from turning into its complement.
    copy.centre = chord.NotSeparated(second, arc.centre) ? second : first;
    copy.MakeRelative();
    return copy;
}

DPOINT ToD(lPOINT p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// The chord's vector brought to the given length and turned a quarter, so that it runs along the
// bisector; the side of the chord the centre lies on picks the direction of the turn.
DPOINT TurnedChord(const DPOINT& p1, const DPOINT& p2, lPOINT centre, double length) {
    DPOINT v{p2.x - p1.x, p2.y - p1.y};
    ScaleVectorD(v, length);
    const lPOINT r1 = RoundPoint(p1);
    const Wide side = CrossAbout(r1, RoundPoint(p2), centre);
    v.TurnQuarter(side > 0);
    return v;
}

} // namespace

BadArcError::BadArcError(const lARC& absoluteArc) : std::runtime_error(BadArcText(absoluteArc)) {}

namespace {

// The fit of the rules: true when the centre was moved.
bool FitByRule(lARC& arc) {
    const std::int32_t rs = PointLength(arc.start);
    const std::int32_t re = PointLength(arc.end);
    const int d = std::abs(rs - re);
    const std::int32_t larger = std::max(rs, re);
    if (d == 0) {
        SetRadiusAndMask(arc, rs);
        return false;
    }
    // Chords this short keep their centre and take the larger length, however far apart the two
    // lengths are.
    if (ChordSpan(arc) <= 2) {
        SetRadiusAndMask(arc, larger);
        return false;
    }
    if (arc.Sweep() < kShortArcSweep) {
        const lARC candidate = BisectorCandidate(arc, larger);
        // A candidate centre beyond the coordinate range is no candidate.
        const int gap = EndsStorable(candidate) ? LengthGap(candidate.start, candidate.end) : d;
        // Ends a unit apart are consistent already. Farther apart, a candidate
        // no better (the bisector, in doubles, is coarse for large radii)
        // leaves the fit to the general step.
        if (gap >= d && d < 2) {
            SetRadiusAndMask(arc, larger);
            return false;
        }
        if (gap < 2) {
            arc.start = candidate.start;
            arc.end = candidate.end;
            arc.centre = candidate.centre;
            SetRadiusAndMask(arc, std::max(PointLength(arc.start), PointLength(arc.end)));
            return true;
        }
    }
    const lARC before = arc;
    arc.MakeAbsolute();
    const DPOINT p1 = ToD(arc.start);
    const DPOINT p2 = ToD(arc.end);
    arc.centre = FitCentreBetween(ToD(arc.centre), p1, p2, false);
    arc.MakeRelative();
    // By now the arc already holds the rejected centre, so the exception is given the copy taken
    // before this step.
    if (!EndsStorable(arc) || LengthGap(arc.start, arc.end) >= 2) {
        ThrowBadArc(before);
    }
    SetRadiusAndMask(arc, std::max(PointLength(arc.start), PointLength(arc.end)));
    return true;
}

// How far the ends lie from the radius an integer centre gives them: the
// larger of the two exact gaps, with that radius (the rounded mean), or 0
// when it does not fit.
struct END_SPREAD {
    long double deviation;
    std::int32_t radius;
};

// Ends at 9.6 and 10.2 have the mean 9.9, so the radius is 10 and the deviation 0.4. Coordinates
// are widened first so that their differences cannot overflow.
END_SPREAD SpreadAbout(lPOINT c, lPOINT s, lPOINT e) {
    const long double ds = std::hypot(static_cast<long double>(std::int64_t{s.x} - c.x),
                                      static_cast<long double>(std::int64_t{s.y} - c.y));
    const long double de = std::hypot(static_cast<long double>(std::int64_t{e.x} - c.x),
                                      static_cast<long double>(std::int64_t{e.y} - c.y));
    const long double r = std::round((ds + de) / 2);
    // No arc holds a radius past the integer range: radius 0 rules it out.
    const std::int32_t radius = r < kNoCoordinate ? static_cast<std::int32_t>(r) : 0;
    return {std::max(std::fabs(ds - r), std::fabs(de - r)), radius};
}

// Among the lattice points within four units of the centre, on its side of
// the chord and with ends that round at most a unit apart, the one whose
// ends lie nearest one radius; false when none improves on the centre.
bool NarrowerCentre(const lARC& arc, long double current, lPOINT& found, std::int32_t& radius) {
    constexpr std::int32_t kReach = 4;
    const lPOINT s = arc.start + arc.centre;
    const lPOINT e = arc.end + arc.centre;
    // Candidates must give this same sign: a centre that crossed the chord would swap the short
    // way round for the long one.
    const int side = SignOf(CrossAbout(s, e, arc.centre));
    long double best = current;
    std::int64_t bestOffset = 0;
    bool improved = false;
    for (std::int32_t dx = -kReach; dx <= kReach; ++dx) {
        for (std::int32_t dy = -kReach; dy <= kReach; ++dy) {
            const std::int64_t offset = std::int64_t{dx} * dx + std::int64_t{dy} * dy;
            const lPOINT c{SaturateToInt32(std::int64_t{arc.centre.x} + dx),
                           SaturateToInt32(std::int64_t{arc.centre.y} + dy)};
            if (!IsStorablePoint(c) || SignOf(CrossAbout(s, e, c)) != side ||
                std::llabs(std::int64_t{c.DistanceTo(s.x, s.y)} - c.DistanceTo(e.x, e.y)) > 1) {
                continue;
            }
            const END_SPREAD spread = SpreadAbout(c, s, e);
            // The first find has to beat the present deviation outright. After that an equal
            // deviation wins only with a smaller offset, so that of equally good centres the
            // nearest is kept.
            if (spread.radius > 0 &&
                (spread.deviation < best ||
                 (improved && spread.deviation == best && offset < bestOffset))) {
                found = c;
                radius = spread.radius;
                best = spread.deviation;
                bestOffset = offset;
                improved = true;
            }
        }
    }
    return improved;
}

} // namespace

bool lARC::FitArc() {
    bool moved = FitByRule(*this);
    // The rules may leave an end more than half a unit off the radius; a
    // lattice point a few units away usually holds both ends nearer to one.
    lPOINT better{};
    std::int32_t betterRadius = 0;
    // With ends at 10.4 and 10.6, a radius of 11 leaves the first end 0.6 off, past the half unit
    // that starts the search.
    const long double current = std::max(std::fabs(LengthL(start.x, start.y) - radius),
                                         std::fabs(LengthL(end.x, end.y) - radius));
    if (ChordSpan(*this) > 2 && current > 0.5L &&
        NarrowerCentre(*this, current, better, betterRadius)) {
        // Going through absolute ends and back makes the relative ends match the new centre
        // without moving the arc's ends on the plane.
        lARC candidate = *this;
        candidate.MakeAbsolute();
        candidate.centre = better;
        candidate.MakeRelative();
        if (EndsStorable(candidate)) {
            *this = candidate;
            SetRadiusAndMask(*this, betterRadius);
            moved = true;
        }
    }
    return moved;
}

int lARC::EndLengthGap() const {
    return LengthGap(start, end);
}

bool lARC::InitArc(bool ccw) {
    bool moved = false;
    // Equal ends mean a full circle, which needs no fitting; with radius 0 it is a mere point and
    // gets an empty mask.
    if (start == end) {
        radius = PointLength(start);
        mask = radius != 0 ? kFullCircleMask : 0;
    } else {
        // The exchange comes before the fit because sweep and mask are both taken clockwise from
        // start to end.
        if (ccw) {
            std::swap(start, end);
        }
        moved = FitArc();
    }
    // Set last, because the fit rebuilds the mask from zero and would lose the bit.
    if (ccw) {
        mask = static_cast<std::uint8_t>(mask | kTwinMaskBit);
    }
    return moved;
}

// Keeps the rounded centre while the rounded distances to the ends differ by less than two.
// Otherwise, for ends (0, 0) and (6, 0) at distances 5 and 7 with `mean` false, r is 5 and h is
// the leg belonging to 10 and 6, which is 8; half of it puts the candidate 4 units from the
// midpoint (3, 0), along the bisector.
lPOINT FitCentreBetween(const DPOINT& centre, const DPOINT& p1, const DPOINT& p2, bool mean) {
    const double d1 = AxisExactLengthD(p1.x - centre.x, p1.y - centre.y);
    const double d2 = AxisExactLengthD(p2.x - centre.x, p2.y - centre.y);
    const lPOINT rounded = RoundPoint(centre);
    if (std::abs(std::int64_t{RoundToInt(d1)} - RoundToInt(d2)) < 2) {
        return rounded;
    }
    const double r = mean ? (d1 + d2) / 2 : std::min(d1, d2);
    const double chord = AxisExactLengthD(p2.x - p1.x, p2.y - p1.y);
    const double h = RightTriangleLegD(2 * r, chord);
    DPOINT candidate{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    // With h below 2 the centre would lie less than a unit from the chord, so the midpoint stands
    // in for it.
    if (h >= 2.0) {
        const DPOINT v = TurnedChord(p1, p2, rounded, h);
        candidate = {candidate.x + v.x / 2, candidate.y + v.y / 2};
    }
    const lPOINT e1 = RoundPoint(p1);
    const lPOINT e2 = RoundPoint(p2);
    const std::int32_t fx = RoundToInt(std::floor(candidate.x));
    const std::int32_t fy = RoundToInt(std::floor(candidate.y));
    const std::int32_t cx = RoundToInt(std::ceil(candidate.x));
    const std::int32_t cy = RoundToInt(std::ceil(candidate.y));
    // The candidate need not be a lattice point, so the corners of its unit cell are compared by
    // how much their rounded distances to the ends differ. The first corner with no difference is
    // taken at once; otherwise the smallest difference wins, and the earlier corner on a tie.
    const std::array<lPOINT, 4> lattice{{{fx, fy}, {cx, fy}, {fx, cy}, {cx, cy}}};
    lPOINT best = lattice[0];
    std::int64_t bestGap = -1;
    for (const lPOINT p : lattice) {
        const std::int64_t gap =
            std::llabs(std::int64_t{p.DistanceTo(e1.x, e1.y)} - p.DistanceTo(e2.x, e2.y));
        if (gap == 0) {
            return p;
        }
        if (bestGap < 0 || gap < bestGap) {
            best = p;
            bestGap = gap;
        }
    }
    return best;
}

// Unlike FitCentreBetween, this computes a new centre even when the distances already agree, uses
// the larger distance when `mean` is false and leaves the result unrounded. Here h comes from half
// the chord, so the turned vector is added whole instead of halved.
DPOINT FitCentreD(lPOINT centre, lPOINT p1, lPOINT p2, bool mean) {
    const double d1 = p1.DistanceToD(centre.x, centre.y);
    const double d2 = p2.DistanceToD(centre.x, centre.y);
    const double r = mean ? (d1 + d2) / 2 : std::max(d1, d2);
    const double chord = p1.DistanceToD(p2.x, p2.y);
    const double h = RightTriangleLegD(r, chord / 2);
    const DPOINT m{(static_cast<double>(p1.x) + p2.x) / 2, (static_cast<double>(p1.y) + p2.y) / 2};
    // The negated test sends a NaN leg to the midpoint as well.
    if (!(h > 1.0)) {
        return m;
    }
    const DPOINT v = TurnedChord(ToD(p1), ToD(p2), centre, h);
    return {m.x + v.x, m.y + v.y};
}

namespace {

// The two centres at distance r from both points; false when there are none.
bool CentresFromRadius(double x1, double y1, double x2, double y2, double r, DPOINT& a, DPOINT& b) {
    // The general form further down divides by y1 - y2, so a level chord has to be solved on its
    // own.
    if (y1 == y2) {
        const double x = (x1 + x2) / 2;
        const double h = RightTriangleLegD(r, (x1 - x2) / 2);
        a = {x, y1 + h};
        b = {x, y1 - h};
        return true;
    }
    if (x1 == x2) {
        const double y = (y1 + y2) / 2;
        const double h = RightTriangleLegD(r, (y1 - y2) / 2);
        a = {x1 + h, y};
        b = {x1 - h, y};
        return true;
    }
    // Points equally far from both ends satisfy y = m * x + k, and putting that into the circle
    // about the first end gives the quadratic. For (0, 0), (2, 2) and r = 2, m is -1 and k is 2;
    // the equation is 2 * x * x - 4 * x = 0 and the centres are (0, 2) and (2, 0).
    const double m = (x2 - x1) / (y1 - y2);
    const double k = (x1 * x1 + y1 * y1 - x2 * x2 - y2 * y2) / (2 * (y1 - y2));
    std::array<double, 2> roots{};
    if (!SolveQuadratic(m * m + 1, -2 * (x1 + m * (y1 - k)),
                        (x1 - r) * (x1 + r) + (y1 - k) * (y1 - k), roots)) {
        return false;
    }
    a = {roots[0], m * roots[0] + k};
    b = {roots[1], m * roots[1] + k};
    return true;
}

} // namespace

// Chooses between the two possible centres by the side of the chord the hint is on, and by `turn`
// when there is no hint or a side cannot be told. For (0, 0), (6, 0) and r = 5 they are (3, 4) and
// (3, -4); going from the first point to the second is clockwise about (3, -4), so `turn` true
// selects that one.
DPOINT ArcCentreFromRadius(double x1, double y1, double x2, double y2, double r, const lPOINT* hint,
                           bool turn) {
    const DPOINT mid{(x1 + x2) / 2, (y1 + y2) / 2};
    const std::uint32_t chord = RoundDistance(AxisExactLengthD(x1 - x2, y1 - y2));
    if (chord == 0) {
        return hint != nullptr ? ToD(*hint) : mid;
    }
    // A chord within one unit of the diameter, or longer, is treated as a half circle: with r = 5,
    // a rounded chord of 9 or more returns the midpoint.
    if (static_cast<double>(chord) >= 2.0 * RoundToInt(r) - 1) {
        return mid;
    }
    DPOINT a{};
    DPOINT b{};
    if (!CentresFromRadius(x1, y1, x2, y2, r, a, b)) {
        return mid;
    }
    if (a.x == b.x && a.y == b.y) {
        return a;
    }
    const lPOINT p1 = RoundPoint({x1, y1});
    const lPOINT p2 = RoundPoint({x2, y2});
    const lPOINT roundedB = RoundPoint(b);
    if (hint != nullptr) {
        const int hintSide = ThreePointCrossSign(*hint, p1, p2);
        const int bSide = ThreePointCrossSign(roundedB, p1, p2);
        if (hintSide != 0 && bSide != 0) {
            return hintSide == bSide ? b : a;
        }
    }
    const bool clockwiseSeenFromB = Cross(p1 - roundedB, p2 - roundedB) < 0;
    return turn == clockwiseSeenFromB ? b : a;
}

} // namespace kv
