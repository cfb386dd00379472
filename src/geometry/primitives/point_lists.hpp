#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <span>
#include <vector>

namespace kv {

// The box of the points; kEmptyRect for none.
lRECT PointArrayBox(std::span<const lPOINT> points);

struct POINT_COUNT {
    lPOINT point{0, 0};
    int count = 0;
};
// In the order of ComparePoints, the point of the longest run of equal
// points and its count; the first point with 1 when none repeats; count 0
// for no points.
POINT_COUNT MostFrequentPoint(std::span<const lPOINT> points);

// Keeps the first point of every run of equal neighbours.
void RemoveConsecutiveDuplicates(std::vector<lPOINT>& points);

// p1 and p2 lie strictly on opposite sides of the line through q1 and q2.
bool SegmentsCrossStrictly(lPOINT p1, lPOINT p2, lPOINT q1, lPOINT q2);

// AngleBetweenVectors of (a - centre) and (b - centre), in degrees 0..180.
double AngleAtPoint(lPOINT a, lPOINT centre, lPOINT b);

} // namespace kv
