#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv::view {

// Whether an element of a sub-layer above the level (walked from the top of
// the entry down to it) overlaps one of the polygon groups: a new element
// there would be covered, so it needs a level of its own. The entry's
// elements are taken at the current step-and-repeat copy's offset.
bool OverlapsLaterSublayer(std::int32_t level, const LAYER_ENTRY& entry,
                           const lPOLYGROUP* polygons);

} // namespace kv::view
