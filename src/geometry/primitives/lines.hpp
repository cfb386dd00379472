#pragma once

#include "geometry/primitives/point.hpp"

namespace kv {

// Both ends of s1 lie exactly on the line of s2.
bool SegmentsCollinear(const END_PTS& s1, const END_PTS& s2);

} // namespace kv
