#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// The centre of the group's largest inscribed circle when that circle,
// widened by 3 units, is wider than width and its centre lies in the
// outline; the no-point marker otherwise.
lPOINT InscribedPointForWidth(const lPOLYGROUP& group, std::uint32_t width);

// True when the two lists differ only by slivers: no piece of either list
// outside the other holds a circle wider than width (as InscribedPointForWidth
// decides). False at once when their boxes' sizes differ by more than width.
bool DiffersOnlyBySlivers(const lPOLYGROUP* a, std::uint32_t width, const lPOLYGROUP* b);

} // namespace kv
