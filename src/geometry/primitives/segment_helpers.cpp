/*
 * Small operations on points, vectors and segments: scaling, lengthening, angles, ordering and
 * overlap. Lengths and products are computed in double and rounded once when stored. The angle
 * functions build on atan2, whose result lies in -pi..pi, so each folds its value into its own
 * range afterwards. Comparisons that should ignore a segment's direction first put the lesser end
 * at the start with OrderSegmentEnds, working on copies.
 */
#include "geometry/primitives/segment_helpers.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotations.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace kv {

namespace {

// Truncates toward zero, so 15 gives 7 and -15 gives -7.
std::int32_t Half(std::int32_t v) {
    return v / 2;
}

} // namespace

lPOINT ScalePoint(lPOINT p, const SCALE_FACTORS& factors) {
    return RoundPoint({p.x * factors.fx, p.y * factors.fy});
}

lPOINT UnscalePoint(lPOINT p, const SCALE_FACTORS& factors) {
    return RoundPoint({p.x / factors.fx, p.y / factors.fy});
}

bool IsPointAtMost(lPOINT a, lPOINT b) {
    return a.x <= b.x && a.y <= b.y;
}

bool IsPointCoordsAtMost(lPOINT p, std::int32_t value) {
    return p.x <= value && p.y <= value;
}

void ExtendVector(lPOINT& v, std::int32_t length) {
    const double len = AxisExactLength(v);
    if (len == 0) {
        return;
    }
    // The vector (3, 4) with length 5 gets the factor 5 / 5 + 1 = 2 and becomes (6, 8). A negative
    // length larger than the vector's own makes the factor negative and reverses it.
    const double factor = length / len + 1;
    v = RoundPoint({v.x * factor, v.y * factor});
}

double DirectionAngle(lPOINT from, lPOINT to) {
    return std::atan2(ExactDifference(to.y, from.y), ExactDifference(to.x, from.x));
}

// Divides the coordinates themselves, so the segment's position moves toward the origin as its
// length shrinks (for a divisor above 1).
void DivideSegment(END_PTS& segment, double divisor) {
    ApplyToSegmentWords(segment, [divisor](std::int32_t& w) { w = RoundToInt(w / divisor); });
}

void ScaleSegmentRatio(END_PTS& segment, double numerator, double denominator) {
    ApplyToSegmentWords(segment, [numerator, denominator](std::int32_t& w) {
        // Multiplying first keeps the ratio from being rounded on its own before it is applied.
        w = RoundToInt(w * numerator / denominator);
    });
}

void ApplyToSegmentWords(END_PTS& segment, const std::function<void(std::int32_t&)>& fn) {
    fn(segment.start.x);
    fn(segment.start.y);
    fn(segment.end.x);
    fn(segment.end.y);
}

// Changes the segment it is given: (-7, 2) to (3, -5) becomes (7, 2) to (3, 5), and the result is
// (7, 5).
lPOINT AbsSegmentExtent(END_PTS& segment) {
    ApplyToSegmentWords(segment, [](std::int32_t& w) { w = SaturatedAbs(w); });
    return {std::max(segment.start.x, segment.end.x), std::max(segment.start.y, segment.end.y)};
}

double LineAngleDegrees(const END_PTS& segment) {
    double a = DirectionAngle(segment.start, segment.end);
    // A line has no direction, so half a turn is added or removed: 135 degrees becomes -45.
    // Exactly 90 and -90 both stay, so a vertical segment's sign depends on the order of its ends.
    if (a > std::numbers::pi / 2) {
        a -= std::numbers::pi;
    } else if (a < -std::numbers::pi / 2) {
        a += std::numbers::pi;
    }
    return a / kRadiansPerDegree;
}

double AngleBetweenDirections(const END_PTS& vectors) {
    const double d = std::fabs(std::atan2(vectors.start.y, vectors.start.x) -
                               std::atan2(vectors.end.y, vectors.end.x));
    // Directions at 170 and -170 degrees differ by 340 on paper; going the other way round gives
    // the true angle of 20.
    return d > std::numbers::pi ? 2 * std::numbers::pi - d : d;
}

double AngleBetweenSegments(const END_PTS& a, const END_PTS& b) {
    const double d = std::fabs(DirectionAngle(a.start, a.end) - DirectionAngle(b.start, b.end));
    return d > std::numbers::pi ? 2 * std::numbers::pi - d : d;
}

double CounterClockwiseAngle(const END_PTS& vectors) {
    double a =
        std::atan2(vectors.end.y, vectors.end.x) - std::atan2(vectors.start.y, vectors.start.x);
    if (a < 0) {
        a += 2 * std::numbers::pi;
    }
    // Adding a full turn to a tiny negative difference can round up to 2 pi itself, which this
    // brings back to 0.
    return std::fmod(a, 2 * std::numbers::pi);
}

bool LengthenSegment(END_PTS& segment, std::int32_t length) {
    const double dx = ExactDifference(segment.end.x, segment.start.x);
    const double dy = ExactDifference(segment.end.y, segment.start.y);
    const double current = AxisExactLengthD(dx, dy);
    if (current == 0) {
        return false;
    }
    const double factor = length / current + 1;
    if (factor <= 0) {
        return false;
    }
    const lPOINT grown = RoundPoint({dx * factor, dy * factor});
    // A short segment can round to nothing even with a positive factor; this is checked before
    // anything is written.
    if (grown.x == 0 && grown.y == 0) {
        return false;
    }
    const lPOINT m = MidPoint(segment.start, segment.end);
    segment.start = m - lPOINT{Half(grown.x), Half(grown.y)};
    // Taken from the new start rather than from the midpoint, so an odd size survives the halving:
    // (0, 0) to (10, 0) lengthened by 5 runs from (-2, 0) to (13, 0), the full 15.
    segment.end = segment.start + grown;
    return true;
}

int CompareSegmentEnds(const END_PTS& segment) {
    return ComparePoints(segment.start, segment.end);
}

bool OrderSegmentEnds(END_PTS& segment) {
    if (CompareSegmentEnds(segment) > 0) {
        SwapPointPair(segment);
        return true;
    }
    return false;
}

void RotateSegmentQuarterTurns(END_PTS& segment, int n) {
    const LPointTurn turn = QuarterTurnFunction(n);
    if (turn == nullptr) {
        return;
    }
    turn(segment.start);
    turn(segment.end);
}

void OffsetPoints(std::span<lPOINT> points, lPOINT offset) {
    for (lPOINT& p : points) {
        p = p + offset;
    }
}

std::uint32_t ScaleVectorPair(END_PTS& vectors, std::uint32_t length) {
    vectors.start.ScaleToLength(length, false);
    vectors.end.ScaleToLength(length, false);
    return MaxEndLength(vectors);
}

// Arcs that differ only in which end is stored first compare equal, because the ends are ordered
// in copies before the comparison.
int CompareArcs(const lARC& a, const lARC& b) {
    const int maskA = a.mask & 31;
    const int maskB = b.mask & 31;
    if (maskA != maskB) {
        return maskA < maskB ? -1 : 1;
    }
    const int byCentre = ComparePoints(a.centre, b.centre);
    if (byCentre != 0) {
        return byCentre;
    }
    END_PTS endsA{a.start, a.end};
    END_PTS endsB{b.start, b.end};
    OrderSegmentEnds(endsA);
    OrderSegmentEnds(endsB);
    return CompareRects(endsA, endsB);
}

std::int32_t SegmentOverlapPieces(END_PTS a, END_PTS b, std::vector<END_PTS>& pieces) {
    pieces.clear();
    OrderSegmentEnds(a);
    OrderSegmentEnds(b);
    // From here on a starts no later than b. Along one line the point order is a one-dimensional
    // order, so plain comparisons of ends decide the pieces.
    if (ComparePoints(a.start, b.start) > 0) {
        std::swap(a, b);
    }
    // Zero-length segments are refused first, since a point would pass the cross product tests
    // against another segment's line. The last test rejects pairs that are apart or meet only in a
    // point.
    if (a.start == a.end || b.start == b.end || CrossAbout(a.start, a.end, b.start) != 0 ||
        CrossAbout(a.start, a.end, b.end) != 0 || ComparePoints(b.start, a.end) >= 0) {
        return -1;
    }
    if (a == b) {
        pieces.push_back(a);
        return 0;
    }
    const bool aEndsFirst = ComparePoints(a.end, b.end) <= 0;
    const lPOINT nearEnd = aEndsFirst ? a.end : b.end;
    const lPOINT farEnd = aEndsFirst ? b.end : a.end;
    if (!(a.start == b.start)) {
        pieces.push_back({a.start, b.start});
    }
    // The index is 0 or 1, depending on whether a leading piece was added. For 0..10 and 4..14 on
    // one axis the pieces are 0..4, 4..10 and 10..14, and the result is 1.
    const auto common = static_cast<std::int32_t>(pieces.size());
    pieces.push_back({b.start, nearEnd});
    if (!(nearEnd == farEnd)) {
        pieces.push_back({nearEnd, farEnd});
    }
    return common;
}

} // namespace kv
