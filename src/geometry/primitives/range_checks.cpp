/*
 * Tests points, boxes and arcs against the coordinate limit before a value is kept. The checks
 * build on each other: an arc hands its ends, which are stored relative to its centre, to the
 * offset box check. ValidateRectOrClear alone changes its argument; the others only report.
 */
#include "geometry/primitives/range_checks.hpp"

#include "foundation/numbers/resolution.hpp"

#include <cstdlib>

namespace kv {

namespace {

bool IsValidSum(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return sum >= -kMaxCoordinate && sum <= kMaxCoordinate;
}

bool IsNearRadius(lPOINT v, std::int32_t radius) {
    // Integer ends seldom lie exactly on the circle, hence the slack: for radius 100, lengths 99
    // to 101 pass.
    return std::llabs(std::int64_t{PointLength(v)} - radius) <= 1;
}

} // namespace

bool IsValidPoint(lPOINT p) {
    return IsValidCoordinateValue(p.x) && IsValidCoordinateValue(p.y);
}

bool IsValidRect(const lRECT& box) {
    return IsValidCoordinateValue(box.minx) && IsValidCoordinateValue(box.miny) &&
           IsValidCoordinateValue(box.maxx) && IsValidCoordinateValue(box.maxy);
}

bool ValidateRectOrClear(lRECT& box) {
    box.Normalize();
    if (IsValidRect(box)) {
        return true;
    }
    box = {0, 0, 0, 0};
    return false;
}

bool IsValidOffsetRect(const lRECT& box, lPOINT offset) {
    // The sums are checked in 64 bits, so an offset read from a file cannot wrap.
    return IsValidPoint(offset) && IsValidSum(box.minx, offset.x) &&
           IsValidSum(box.miny, offset.y) && IsValidSum(box.maxx, offset.x) &&
           IsValidSum(box.maxy, offset.y);
}

bool IsValidArc(const lARC& arc) {
    // Not a real box: the start may lie above the end, which does no harm because only the four
    // sums are checked.
    const lRECT ends{arc.start.x, arc.start.y, arc.end.x, arc.end.y};
    return IsValidOffsetRect(ends, arc.centre) && arc.mask < 64 &&
           IsNearRadius(arc.start, arc.radius) && IsNearRadius(arc.end, arc.radius);
}

} // namespace kv
