/*
 * Answers whether a point or direction falls within an edge's angular sweep or between the
 * perpendiculars at a segment's ends. The arc tests rest on signs of cross products of vectors
 * taken from the centre, with the sweep running clockwise from start to end unless an edge is
 * stored counter-clockwise. IsInReach is a coarse filter: it accepts any point for full circles,
 * arcs over a half turn and arcs whose end vectors have a zero cross product.
 */
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/exact.hpp"

namespace kv {

namespace {

// (end - start) . (p - from), exact.
Wide SlabDot(const END_PTS& segment, lPOINT from, lPOINT p) {
    return Dot(std::int64_t{segment.end.x} - segment.start.x,
               std::int64_t{segment.end.y} - segment.start.y, std::int64_t{p.x} - from.x,
               std::int64_t{p.y} - from.y);
}

// Signs differ, a zero counting as its own sign.
template <typename T>
bool SignsDiffer(T a, T b) {
    return (a > 0) != (b > 0) || (a < 0) != (b < 0);
}

// DirectionInShortSweep for a direction that may be longer than the range.
bool InShortSweep(lPOINT a, std::int64_t dx, std::int64_t dy, lPOINT b) {
    if (Cross(a.x, a.y, dx, dy) > 0) {
        return false;
    }
    return Cross(dx, dy, b.x, b.y) <= 0;
}

} // namespace

bool DirectionInShortSweep(lPOINT a, lPOINT d, lPOINT b) {
    return InShortSweep(a, d.x, d.y, b);
}

bool lARC::SpansDirection(lPOINT d) const {
    return SpansDirection(d.x, d.y);
}

bool lARC::SpansDirection(std::int64_t dx, std::int64_t dy) const {
    if ((mask & 15U) != 0) {
        if ((mask & kFullCircleMask) == kFullCircleMask) {
            return true;
        }
        if (Cross(start, end) > 0) {
            // A clockwise sweep over a half turn is tested as the complement of the short sweep
            // from end back to start. With start (1, 0) and end (0, 1), direction (-1, 0) is
            // outside that quarter and so inside the arc.
            return !InShortSweep(end, dx, dy, start);
        }
    }
    return InShortSweep(start, dx, dy, end);
}

bool lARC::SpansPointAngle(std::int32_t x, std::int32_t y) const {
    return SpansDirection(lPOINT{x, y} - centre);
}

bool lARC::SpansDirectionShort(lPOINT d) const {
    return DirectionInShortSweep(start, d, end);
}

bool lARC::IsClockwiseOfEndVector(int which, std::int32_t x, std::int32_t y) const {
    return Cross(which == 0 ? start : end, lPOINT{x, y} - centre) < 0;
}

bool SegmentSlabContains(lPOINT p, const END_PTS& segment) {
    // For (0, 0)-(10, 0), point (4, 7) gives 40 and -60, so it lies between the ends; (12, 0)
    // gives 120 and 20 and is outside. A point level with one end gives one zero and counts as
    // inside, whereas a point segment gives two zeros and contains nothing.
    return SignsDiffer(SlabDot(segment, segment.start, p), SlabDot(segment, segment.end, p));
}

bool SegmentSlabContainsD(const DPOINT& p, const END_PTS& segment) {
    const double nx = static_cast<double>(std::int64_t{segment.end.x} - segment.start.x);
    const double ny = static_cast<double>(std::int64_t{segment.end.y} - segment.start.y);
    const double f1 = nx * (p.x - segment.start.x) + ny * (p.y - segment.start.y);
    const double f2 = nx * (p.x - segment.end.x) + ny * (p.y - segment.end.y);
    return SignsDiffer(f1, f2);
}

bool lPOLY_EDGE::IsInReach(lPOINT p) const {
    if (!IsArc()) {
        return SegmentSlabContains(p, {start, end});
    }
    if (IsFullCircle()) {
        return true;
    }
    const Wide cross = Cross(start, end);
    if (cross == 0) {
        return true;
    }
    const bool storedCounterClockwise = (flags & 18U) == EF_CCW;
    if (storedCounterClockwise ? cross < 0 : cross > 0) {
        return true;
    }
    const lPOINT d = p - centre;
    return storedCounterClockwise ? DirectionInShortSweep(end, d, start)
                                  : DirectionInShortSweep(start, d, end);
}

} // namespace kv
