#pragma once

#include "board/store/board_storage.hpp"

namespace kv {

// In every sub-layer of the entry, the REGIONs of one kind and D-code (kinds
// below the blocks) become one: the first keeps its place and takes the
// others' chains at its tail in chain order; emptied REGIONs go. Blocks are
// entered and treated the same way.
void MergeLikeRegions(LAYER_ENTRY& entry);
void MergeLikeRegionsInNode(NODE& node);

} // namespace kv
