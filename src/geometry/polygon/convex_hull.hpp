#pragma once

#include "geometry/polygon/point_polygon.hpp"

namespace kv {

// Replaces the points by their convex hull, counter-clockwise from the lowest
// (then leftmost) point, and prepares the polygon. False, with no points
// left, for fewer than 3 points or a hull without area. The sort's pivot is
// local, so any thread may call it.
bool ConvexHull(POINT_POLYGON& polygon);

} // namespace kv
