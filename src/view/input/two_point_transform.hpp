#pragma once

#include "geometry/primitives/point.hpp"

#include <array>

namespace kv::view {

// The points of the two-point transform tool by click: first source, first
// destination, second source, second destination.
using PointPairs = std::array<lPOINT, 4>;
PointPairs& ThePointPairs();

// Rotates, scales uniformly and moves the selection so that the first source
// lands on the first destination and the second source on the second, as
// one undo step. Coinciding sources or destinations are refused with a box.
// The number of elements transformed, -1 when refused or failed.
int TransformByTwoPointPairs(const PointPairs& points);

} // namespace kv::view
