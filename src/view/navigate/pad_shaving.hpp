#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv::view {

// How much a shaved pad is grown before it is cut: a fifth of the smaller
// side of its box, at most one mil.
std::int32_t ShaveGrowth(const lRECT& padBox);
// The direction snapped to whole steps of 7.5 degrees, in radians.
double SnapShaveAngle(double radians);

// Clears the part of the pad (the group of `groups` holding p2) that lies
// from p2 back past p1, where p1 is on the pad's edge and p2 the edge's new
// place: a clear region over it goes into the layer's new elements, above
// the pad. False when no group holds p2 or nothing would be cleared.
bool ShavePad(const lPOLYGROUP* groups, std::int32_t layer, lPOINT p1, lPOINT p2);

} // namespace kv::view
