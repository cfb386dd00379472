#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <cstdint>

namespace kv {

// Rounded distances are unsigned; this value means no distance yet.
inline constexpr std::uint32_t kNoDistance = 0xFFFFFFFF;

// A double distance rounded half away from zero; kNoDistance beyond the range.
std::uint32_t RoundDistance(double d);
std::uint32_t VectorLength(std::int64_t dx, std::int64_t dy);

// The segment frame: origin at the segment's start, the segment along +x.
// Installing it changes the thread's point transform; the operations below
// say whether they restore it. Per thread, like the transform.
extern constinit thread_local lPOINT SegFrameOrigin;
// The last point pair turned back out of a frame.
extern constinit thread_local END_PTS LastPair;

// Installs the frame of the segment; returns its rounded length.
std::int32_t SetSegmentFrame(const END_PTS& segment);
lPOINT ToSegmentFrame(lPOINT p);
void StoreFramePair(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void FramePairToSegment(END_PTS& record, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2);

// The nearest point of the segment; leaves the segment's frame installed.
lPOINT SegmentNearestPoint(const END_PTS& segment, std::int32_t x, std::int32_t y);
// The nearest point of a normalised arc.
lPOINT ArcNearestPoint(const lARC& arc, std::int32_t x, std::int32_t y);
END_PTS PointToEdgeLink(lPOINT p, lPOLY_EDGE edge);
END_PTS RadialProjectionLink(lPOINT p, lPOLY_EDGE edge);
// The distance from a point to a segment from exact 128-bit products, and
// the segment's nearest point, rounded once.
long double PointSegmentDistance(lPOINT p, const END_PTS& segment);
lPOINT SegmentFoot(lPOINT p, const END_PTS& segment);
// The foot on the segment's line, before or beyond its ends too, rounded once;
// the no-point marker for a segment of no length or a foot outside the range.
lPOINT LineFoot(lPOINT p, const END_PTS& segment);
struct SEGMENT_FOOT {
    long double distance;
    lPOINT point;
};
SEGMENT_FOOT NearestOnSegment(lPOINT p, const END_PTS& segment);
double PointToSegmentDistanceD(lPOINT p, const END_PTS& segment);
double DPointToSegmentDistance(const DPOINT& p, const END_PTS& segment);
std::uint32_t SegmentDistanceToPoint(const END_PTS& segment, std::int32_t x, std::int32_t y);
std::uint32_t PointToArcDistance(lPOINT p, const lARC& arc);
std::uint32_t PointToEdgeDistance(lPOINT p, lPOLY_EDGE edge);
// 1 when the end is strictly nearer than the start, else 0; 0 when the end
// is no point.
int IsEndNearerToPoint(const END_PTS& segment, std::int32_t x, std::int32_t y);
bool DSegmentStartIsFarther(const DSEGMENT& segment, double x, double y);

// d lies in the clockwise sweep from a to b, both included; for sweeps
// under half a turn.
bool DirectionInShortSweep(lPOINT a, lPOINT d, lPOINT b);
// The point lies between the perpendiculars through the segment's ends.
bool SegmentSlabContains(lPOINT p, const END_PTS& segment);
bool SegmentSlabContainsD(const DPOINT& p, const END_PTS& segment);

} // namespace kv
