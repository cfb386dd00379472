#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>

namespace kv {

// Each coordinate rounded half away from zero; the no-point marker when a
// coordinate is NaN or rounds outside the int32_t range.
lPOINT RoundPoint(const DPOINT& p);
// The no-point marker also when x is +infinity.
lPOINT RoundPointOrNone(const DPOINT& p);
// base + the offset rounded, so that a point found as an offset from a point
// of its own rounds the same wherever that point lies; the no-point marker
// for a missing offset or a sum outside the coordinate range.
lPOINT RoundPointAbout(const DPOINT& offset, lPOINT base);

// lPOINT::ScaleToLength of a vector that may be longer than the coordinate
// range; the vector must not be null.
lPOINT VectorScaledToLength(std::int64_t x, std::int64_t y, std::uint32_t length, bool grow);
// (round(x * L / len), round(y * L / len)); a null vector is left unchanged.
void ScaleVectorToLength(lPOINT& v, double length);
void ScaleVectorD(DPOINT& v, double length);

// Each coordinate rounded to the nearest whole number of steps, halves away
// from zero; a step of 0 leaves the coordinate unchanged.
void RoundPointToSteps(lPOINT& p, std::int32_t stepX, std::int32_t stepY);
void RoundPointToStep(lPOINT& p, std::int32_t step);

// ((w + 1) / 2, (h + 1) / 2).
lPOINT HalfSize(std::uint32_t w, std::uint32_t h);

// The larger rounded length of the two vectors of the record.
std::uint32_t MaxEndLength(const END_PTS& vectors);

// Chebyshev distance within the tolerance.
bool PointsNear(lPOINT p, std::int32_t tolerance, lPOINT q);
bool PointsNearD(double tolerance, double x1, double y1, double x2, double y2);
// The axis-exact distance is at most d.
bool PointWithinDistance(double d, lPOINT p, lPOINT q);

void SwapPoints(lPOINT& a, lPOINT& b);
// By x, then y: -1, 0 or 1.
int ComparePoints(lPOINT p, lPOINT q);
// p before q by x, then y: ComparePoints(p, q) < 0, inline for sorting.
inline bool PointLess(lPOINT p, lPOINT q) {
    return p.x < q.x || (p.x == q.x && p.y < q.y);
}
// A key in PointLess's order: one comparison without branches, for sorting
// millions of points.
inline std::uint64_t PointOrderKey(lPOINT p) {
    constexpr std::uint32_t kSignBit = 0x80000000U;
    return (std::uint64_t{static_cast<std::uint32_t>(p.x) ^ kSignBit} << 32) |
           (static_cast<std::uint32_t>(p.y) ^ kSignBit);
}
// By x, then y; an unordered pair of values compares as greater.
int CompareDPoints(const DPOINT& p, const DPOINT& q);
// By rounded length, then by pseudo-angle.
int CompareVectorsByLength(lPOINT a, lPOINT b);

// No coordinate has strictly opposite signs in the two vectors.
bool SignsCompatible(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Either tag is 0, or both have the same lowest bit.
bool TagsCompatible(int a, int b);

} // namespace kv
