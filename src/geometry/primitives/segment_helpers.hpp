#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kv {

// Factors of a non-uniform scale.
struct SCALE_FACTORS {
    double fx;
    double fy;
};

// (x * fx, y * fy) and (x / fx, y / fy), rounded.
lPOINT ScalePoint(lPOINT p, const SCALE_FACTORS& factors);
lPOINT UnscalePoint(lPOINT p, const SCALE_FACTORS& factors);
bool IsPointAtMost(lPOINT a, lPOINT b);
bool IsPointCoordsAtMost(lPOINT p, std::int32_t value);
// The vector made longer by the length, rounded; a null vector is left unchanged.
void ExtendVector(lPOINT& v, std::int32_t length);
// atan2 of to - from, in radians.
double DirectionAngle(lPOINT from, lPOINT to);
// Each word divided, or scaled by numerator / denominator, rounded.
void DivideSegment(END_PTS& segment, double divisor);
void ScaleSegmentRatio(END_PTS& segment, double numerator, double denominator);
void ApplyToSegmentWords(END_PTS& segment, const std::function<void(std::int32_t&)>& fn);
// Every word replaced by its absolute value; (max(x0, x1), max(y0, y1)) of the
// new words.
lPOINT AbsSegmentExtent(END_PTS& segment);
// The segment's direction folded into -90..90 degrees.
double LineAngleDegrees(const END_PTS& segment);
// The angle 0..pi between the two vectors of the record / the two segments.
double AngleBetweenDirections(const END_PTS& vectors);
double AngleBetweenSegments(const END_PTS& a, const END_PTS& b);
// The angle 0..2 pi from the record's first vector counter-clockwise to its second.
double CounterClockwiseAngle(const END_PTS& vectors);
// Grows (or with a negative length shrinks) the segment about its midpoint;
// false, segment unchanged, when it has no length or would vanish or reverse.
bool LengthenSegment(END_PTS& segment, std::int32_t length);
// ComparePoints of the segment's start and end.
int CompareSegmentEnds(const END_PTS& segment);
// Puts the lesser point (by x, then y) first; true when the ends were exchanged.
bool OrderSegmentEnds(END_PTS& segment);
// Both points turned n quarter turns counter-clockwise about the origin
// (n = 1..3 or -1..-3); any other n leaves the segment.
void RotateSegmentQuarterTurns(END_PTS& segment, int n);
void OffsetPoints(std::span<lPOINT> points, lPOINT offset);
// Both vectors scaled to the length; returns the larger of their new rounded
// lengths, which the caller keeps as the record's length.
std::uint32_t ScaleVectorPair(END_PTS& vectors, std::uint32_t length);
// By the low five mask bits, the centre, then the ordered ends; not by radius.
int CompareArcs(const lARC& a, const lARC& b);
// In the segment's box and slab, and within the tolerance of it (rounded).
bool IsPointNearSegment(const END_PTS& segment, lPOINT p, std::uint32_t tolerance);
// The pieces of two collinear segments that overlap in more than a point, in
// ascending point order (a leading piece, the common one, a trailing piece,
// each only when it has length), and the index of the common one; -1, pieces
// empty, for any other pair.
std::int32_t SegmentOverlapPieces(END_PTS a, END_PTS b, std::vector<END_PTS>& pieces);

} // namespace kv
