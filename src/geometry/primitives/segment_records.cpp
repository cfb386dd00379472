/*
 * Compares, matches, splits and resizes segments stored as two end points. Some functions depend
 * on which end is stored first, such as CompareRects and SegmentEndsNear, while others, such as
 * CompareSegmentsUnordered and SegmentsNear, accept either order. Side and crossing tests rest on
 * the sign of a three-point cross product. Computed integer coordinates go through OffsetByRatio,
 * which reports a result that does not fit as kNoCoordinate, so callers must check for that value.
 */
#include "geometry/primitives/segment_records.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/lines.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/rec16_list.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <limits>
#include <utility>

namespace kv {

namespace {

std::array<std::int32_t, 4> Words(const END_PTS& r) {
    return {r.start.x, r.start.y, r.end.x, r.end.y};
}

// The first differing word decides, so the order is by start x, start y, end x and then end y.
int CompareWords(const std::array<std::int32_t, 4>& a, const std::array<std::int32_t, 4>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

// base + round(numerator / denominator), kNoCoordinate when that has no int32_t form.
std::int32_t OffsetByRatio(std::int32_t base, double numerator, double denominator) {
    const int step = RoundToInt(numerator / denominator);
    if (step == kNoCoordinate) {
        return kNoCoordinate;
    }
    // Base and step can each fit while their sum does not: 2000000000 + 1000000000 exceeds
    // INT32_MAX, so the sum is formed in 64 bits.
    const std::int64_t value = std::int64_t{base} + step;
    return value > INT32_MAX || value < INT32_MIN ? kNoCoordinate
                                                  : static_cast<std::int32_t>(value);
}

} // namespace

END_PTS SegmentAtPoint(lPOINT p) {
    return {p, p};
}

void SwapPointPair(END_PTS& record) {
    std::swap(record.start, record.end);
}

// Exchanges the low and high corners, so an ordinary box has its minimum above its maximum until
// it is swapped back.
void SwapPointPair(lRECT& record) {
    std::swap(record.minx, record.maxx);
    std::swap(record.miny, record.maxy);
}

int CompareRects(const lRECT& a, const lRECT& b) {
    return CompareWords({a.minx, a.miny, a.maxx, a.maxy}, {b.minx, b.miny, b.maxx, b.maxy});
}

int CompareRects(const END_PTS& a, const END_PTS& b) {
    return CompareWords(Words(a), Words(b));
}

bool RectLess(const lRECT& a, const lRECT& b) {
    return CompareRects(a, b) < 0;
}

int CompareSegmentsUnordered(const END_PTS& a, const END_PTS& b) {
    END_PTS orderedA = a;
    END_PTS orderedB = b;
    OrderSegmentEnds(orderedA);
    OrderSegmentEnds(orderedB);
    return CompareRects(orderedA, orderedB);
}

bool SameSegment(const END_PTS& a, const END_PTS& b) {
    return a == b || (a.start == b.end && a.end == b.start);
}

// Bit 1 stands for the start and bit 2 for the end; 3 means a zero-length segment lying at the
// point.
int MatchSegmentEnd(const END_PTS& segment, lPOINT p) {
    return (p == segment.start ? 1 : 0) | (p == segment.end ? 2 : 0);
}

int NearSegmentEnd(const END_PTS& segment, std::int32_t x, std::int32_t y, std::int32_t tolerance) {
    const lPOINT p{x, y};
    return (PointsNear(p, tolerance, segment.start) ? 1 : 0) |
           (PointsNear(p, tolerance, segment.end) ? 2 : 0);
}

bool SegmentEndsNear(const END_PTS& a, std::int32_t tolerance, const END_PTS& b) {
    return PointsNear(a.start, tolerance, b.start) && PointsNear(a.end, tolerance, b.end);
}

// The ends must pair up one to one, straight or crossed; two ends of a that are both near the same
// end of b are not enough.
bool SegmentsNear(const END_PTS& a, std::int32_t tolerance, const END_PTS& b) {
    return SegmentEndsNear(a, tolerance, b) ||
           (PointsNear(a.start, tolerance, b.end) && PointsNear(a.end, tolerance, b.start));
}

// The bits refer to the ends of a: 1 when its start is an end of b, 2 when its end is. Exchanging
// the arguments can change the mask.
int SharedEndsMask(const END_PTS& a, const END_PTS& b) {
    return (MatchSegmentEnd(b, a.start) != 0 ? 1 : 0) | (MatchSegmentEnd(b, a.end) != 0 ? 2 : 0);
}

int SharedEndsCount(const END_PTS& a, const END_PTS& b) {
    return CountBits4(static_cast<unsigned>(SharedEndsMask(a, b)));
}

// On success the shared point is the end of both segments. For a from (0, 0) to (5, 0) and b from
// (0, 0) to (0, 5), both are swapped and end at (0, 0). On false neither segment has been changed.
bool OrientToSharedEnd(END_PTS& a, END_PTS& b) {
    const bool startOnStart = a.start == b.start;
    const bool startOnEnd = a.start == b.end;
    if (startOnStart && !startOnEnd) {
        SwapPointPair(b);
        SwapPointPair(a);
        return true;
    }
    if (startOnEnd && !startOnStart) {
        SwapPointPair(a);
        return true;
    }
    // Both ends of b lie on the start of a, so b has no length and neither of its ends can be
    // singled out.
    if (startOnStart) {
        return false;
    }
    const bool endOnStart = a.end == b.start;
    const bool endOnEnd = a.end == b.end;
    if (endOnStart && !endOnEnd) {
        SwapPointPair(b);
        return true;
    }
    return endOnEnd && !endOnStart;
}

bool SegmentsOverlapCollinear(const END_PTS& a, const END_PTS& b) {
    if (!SegmentsCollinear(a, b)) {
        return false;
    }
    const lRECT common = lRECT::Intersection(lRECT::FromCorners(a), lRECT::FromCorners(b));
    // One differing direction is enough, because the overlap of two horizontal segments has no
    // height. Segments that only touch leave a box of a single point and do not count.
    return common.minx != common.maxx || common.miny != common.maxy;
}

int SplitOverlappingSegments(END_PTS a, END_PTS b, Rec16List& list) {
    if (!SegmentsOverlapCollinear(a, b)) {
        return -1;
    }
    OrderSegmentEnds(a);
    OrderSegmentEnds(b);
    if (a == b) {
        list.AddTail(a);
        return 0;
    }
    // Afterwards a starts first, so a leading piece can come only from a.
    if (ComparePoints(a.start, b.start) > 0) {
        std::swap(a, b);
    }
    int result = 0;
    if (a.start != b.start) {
        list.AddTail({a.start, b.start});
        result = 1;
    }
    if (ComparePoints(a.end, b.end) < 0) {
        list.AddTail({b.start, a.end});
        list.AddTail({a.end, b.end});
    } else {
        list.AddTail(b);
        if (b.end != a.end) {
            list.AddTail({b.end, a.end});
        }
    }
    return result;
}

bool PointsNotOpposite(const END_PTS& segment, lPOINT p, lPOINT q) {
    const int sp = ThreePointCrossSign(p, segment.start, segment.end);
    const int sq = ThreePointCrossSign(q, segment.start, segment.end);
    // True when both points lie on one side or exactly one lies on the line; false for opposite
    // sides and also when both are on the line.
    return sp == 0 ? sq != 0 : (sq == 0 || sq == sp);
}

bool PointsSameSide(const END_PTS& segment, lPOINT p, lPOINT q) {
    const int sp = ThreePointCrossSign(p, segment.start, segment.end);
    return sp != 0 && ThreePointCrossSign(q, segment.start, segment.end) == sp;
}

// Each segment's ends must have different signs about the other's line. A sign of 0 differs from 1
// or -1, so touching at an end counts as crossing, while collinear segments, with all signs 0, do
// not.
bool SegmentsCross(const END_PTS& a, const END_PTS& b) {
    return ThreePointCrossSign(a.start, b.start, b.end) !=
               ThreePointCrossSign(a.end, b.start, b.end) &&
           ThreePointCrossSign(b.start, a.start, a.end) !=
               ThreePointCrossSign(b.end, a.start, a.end);
}

// Follows the whole line, not just the segment: for (0, 0) to (10, 5), x = 4 gives 2 and x = 20
// gives 10. A vertical segment makes the denominator 0 and has no answer.
std::int32_t YAtX(const END_PTS& s, std::int32_t x) {
    return OffsetByRatio(s.start.y,
                         ExactDifference(s.end.y, s.start.y) * ExactDifference(x, s.start.x),
                         ExactDifference(s.end.x, s.start.x));
}

std::int32_t XAtY(const END_PTS& s, std::int32_t y) {
    return OffsetByRatio(s.start.x,
                         ExactDifference(s.end.x, s.start.x) * ExactDifference(y, s.start.y),
                         ExactDifference(s.end.y, s.start.y));
}

DPOINT MidPointOfEndsD(const END_PTS& record) {
    // The sum is formed in 64 bits so that it cannot overflow, and halving in double keeps an odd
    // sum's .5.
    return {static_cast<double>(std::int64_t{record.start.x} + record.end.x) * 0.5,
            static_cast<double>(std::int64_t{record.start.y} + record.end.y) * 0.5};
}

DSEGMENT SegmentToDoubles(const END_PTS& record) {
    const auto xWord = [](std::int32_t x) {
        return x == INT32_MAX || x == -INT32_MAX ? std::numeric_limits<double>::infinity()
                                                 : static_cast<double>(x);
    };
    return {xWord(record.start.x), static_cast<double>(record.start.y), xWord(record.end.x),
            static_cast<double>(record.end.y)};
}

// The start stays and the end moves along the same direction: (0, 0) to (3, 4) with length 10 ends
// at (6, 8). A negative length puts the end on the other side of the start, and a zero-length
// segment is left alone for lack of a direction.
void SetSegmentLength(END_PTS& segment, double length) {
    const double dx = ExactDifference(segment.end.x, segment.start.x);
    const double dy = ExactDifference(segment.end.y, segment.start.y);
    const double current = AxisExactLengthD(dx, dy);
    if (current == 0) {
        return;
    }
    segment.end = {OffsetByRatio(segment.start.x, dx * length, current),
                   OffsetByRatio(segment.start.y, dy * length, current)};
}

void SetSegmentLengthD(DSEGMENT& segment, double length) {
    // The record holds start x, start y, end x and end y in that order.
    const double dx = segment[2] - segment[0];
    const double dy = segment[3] - segment[1];
    const double current = AxisExactLengthD(dx, dy);
    if (current == 0) {
        return;
    }
    segment[2] = segment[0] + dx * length / current;
    segment[3] = segment[1] + dy * length / current;
}

// Tests the box spanned by the ends, not the line itself: (9, 1) passes for the segment (0, 0) to
// (10, 10).
bool SegmentBoxContainsPoint(const END_PTS& segment, lPOINT p) {
    return lRECT::FromCorners(segment).ContainsPoint(p);
}

bool SegmentBoxContainsPointD(const END_PTS& segment, const DPOINT& p) {
    return lRECT::FromCorners(segment).ContainsPointD(p);
}

} // namespace kv
