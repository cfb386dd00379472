#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>

namespace kv {

// Exact sign tests: every cross and dot product is formed from exact
// coordinate differences, never in doubles. A record of two vectors is an
// END_PTS whose start is u and whose end is w.

// Sign of cross(b - a, p - a): +1 when p lies left of the directed line a->b.
int ThreePointCrossSign(lPOINT p, lPOINT a, lPOINT b);
// Sign of cross(end - start, p - start).
int PointSideOfSegment(std::int32_t x, std::int32_t y, const END_PTS& segment);
int VectorPairCrossSign(const END_PTS& vectors);
bool VectorPairCrossIsPositive(const END_PTS& vectors);
bool VectorPairCrossIsNegative(const END_PTS& vectors);
// Sign of the dot product of the two segments' directions.
int SegmentDirectionDotSign(const END_PTS& s1, const END_PTS& s2);
int VectorPairDotSign(const END_PTS& vectors);
bool VectorPairDotIsNegative(const END_PTS& vectors);
// (p - a) and (q - a) are parallel.
bool PointsCollinear(lPOINT p, lPOINT a, lPOINT q);
// Sign of the 64-bit ax * by - ay * bx.
int CrossSign(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by);
// 0 when the two directions are within the tolerance (radians) of parallel or
// of opposite; else VectorPairCrossSign.
int CrossSignIfNotParallel(const END_PTS& vectors, double tolerance);

} // namespace kv
