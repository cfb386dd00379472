#pragma once

#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// Normalises the list (which reverses it), then rebuilds it at the front with
// every group that has holes replaced by hole-free pieces covering the same
// area, cut along horizontal lines through the holes: the groups come back in
// their order. Pieces are new groups (owner word -64). On an exception the
// list is left normalised and whole.
void CutInHoles(GroupListPtr& list, std::int32_t tolerance);

} // namespace kv
