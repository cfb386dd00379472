#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <array>
#include <cstdint>

namespace kv {

class Rec16List;

// A segment in doubles: start x, start y, end x, end y.
using DSEGMENT = std::array<double, 4>;

END_PTS SegmentAtPoint(lPOINT p);
// Exchanges the two points: a segment is reversed, a box's corners exchanged.
void SwapPointPair(END_PTS& record);
void SwapPointPair(lRECT& record);
// Word by word, signed: -1, 0 or 1.
int CompareRects(const lRECT& a, const lRECT& b);
int CompareRects(const END_PTS& a, const END_PTS& b);
bool RectLess(const lRECT& a, const lRECT& b);
// CompareRects of copies whose ends are put in order first.
int CompareSegmentsUnordered(const END_PTS& a, const END_PTS& b);
// Equal in the same or in the opposite direction.
bool SameSegment(const END_PTS& a, const END_PTS& b);
// 1 when the point is the start, 2 when it is the end, 3 when both.
int MatchSegmentEnd(const END_PTS& segment, lPOINT p);
// 1 when near the start, plus 2 when near the end (Chebyshev tolerance).
int NearSegmentEnd(const END_PTS& segment, std::int32_t x, std::int32_t y, std::int32_t tolerance);
// The ends match within the tolerance in either direction / in the same direction.
bool SegmentsNear(const END_PTS& a, std::int32_t tolerance, const END_PTS& b);
bool SegmentEndsNear(const END_PTS& a, std::int32_t tolerance, const END_PTS& b);
// Bit 0: a's start is one of b's ends; bit 1: a's end is.
int SharedEndsMask(const END_PTS& a, const END_PTS& b);
int SharedEndsCount(const END_PTS& a, const END_PTS& b);
// Turns both segments so that they end at their one common end; false when
// there is none (or it is ambiguous).
bool OrientToSharedEnd(END_PTS& a, END_PTS& b);
// Collinear, and their boxes share more than a single point.
bool SegmentsOverlapCollinear(const END_PTS& a, const END_PTS& b);
// Appends the pieces of the union of two overlapping collinear segments, in
// order: -1 (nothing appended) when they do not overlap so; 1 when their
// lesser ends differ, else 0.
int SplitOverlappingSegments(END_PTS a, END_PTS b, Rec16List& list);
// Signs of p and q against the segment's line are not opposite / the same and not 0.
bool PointsNotOpposite(const END_PTS& segment, lPOINT p, lPOINT q);
bool PointsSameSide(const END_PTS& segment, lPOINT p, lPOINT q);
// Each segment's ends lie on different sides of the other's line (an end on
// the line counts as different); collinear segments do not cross.
bool SegmentsCross(const END_PTS& a, const END_PTS& b);
// The point of the segment's line at x (or at y), rounded.
std::int32_t YAtX(const END_PTS& segment, std::int32_t x);
std::int32_t XAtY(const END_PTS& segment, std::int32_t y);
DPOINT MidPointOfEndsD(const END_PTS& record);
// An x word of magnitude 0x7FFFFFFF becomes +infinity.
DSEGMENT SegmentToDoubles(const END_PTS& record);
// Moves the end along the segment to the given length; nothing for no length.
void SetSegmentLength(END_PTS& segment, double length);
void SetSegmentLengthD(DSEGMENT& segment, double length);
bool SegmentBoxContainsPoint(const END_PTS& segment, lPOINT p);
bool SegmentBoxContainsPointD(const END_PTS& segment, const DPOINT& p);
// The segment had to be clipped to the box and a piece lies inside: false
// when both ends are inside or it misses the box.
bool SegmentCrossesBox(const END_PTS& segment, const lRECT& box);
// Both ends inside, or SegmentCrossesBox.
bool SegmentTouchesBox(const END_PTS& segment, const lRECT& box);

} // namespace kv
