#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// Where a point snaps to (the view's nearest grid point, a padmaster flash).
using SnapFunction = std::function<lPOINT(lPOINT)>;

// How far a snap may move a point on either axis; 0 has no limit.
struct SNAP_LIMIT {
    SnapFunction snap;
    std::int32_t tolerance = 0;
};

// The point takes its snapped place when that is a valid coordinate pair,
// differs from it and lies within the tolerance.
bool SnapPoint(const SNAP_LIMIT& limit, lPOINT& point);
// Both ends snapped. Ends that would meet leave the segment alone when only
// one moved; when both moved onto one point only a takes it. True when the
// segment changed.
bool SnapSegment(const SNAP_LIMIT& limit, lPOINT& a, lPOINT& b);

// Every point of the selected elements of the used layers snapped, in one
// undo step taken back whole on a failure; the snapped elements become the
// selection and "... snapped to grid=<gridText>" is shown. True when the walk
// succeeded.
bool SnapSelectionToGrid(const SNAP_LIMIT& limit, const std::string& gridText);

} // namespace kv
