#pragma once

#include "board/store/board_storage.hpp"

namespace kv {

// Neighbouring sub-layers of equal parity (or equal number) merge into the
// lower one; true when anything merged.
bool MergeAdjacentSameParitySublayers(LAYER_ENTRY& entry);
bool MergeAdjacentEqualSublayers(LAYER_ENTRY& entry);

} // namespace kv
