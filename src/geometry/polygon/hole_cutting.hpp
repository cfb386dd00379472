#pragma once

#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// Normalises the list, then replaces every group with holes by hole-free
// pieces covering the same area, cut along horizontal lines through the
// holes. The result is in reverse order.
void CutInHoles(GroupListPtr& list, std::int32_t tolerance);

} // namespace kv
