#pragma once

#include "board/store/board_storage.hpp"

#include <cstdint>
#include <optional>

namespace kv {

// Moving an imported layer by IMPORT_PLACEMENT. Elements that leave the
// valid coordinate range or collapse (a draw to a point, a polygon to
// nothing) are removed, with the REGIONs and sub-layers they leave empty.

struct LAYER_PLACEMENT_RESULT {
    // The placement is singular or not finite: nothing was moved.
    bool refused = false;
    // Elements removed; a text block counts as one.
    std::int32_t removed = 0;
};

// Installs the placement for the walk and puts the previous transform back;
// logs how many elements were removed.
LAYER_PLACEMENT_RESULT TransformLayerTreeByPlacement(LAYER_ENTRY& entry);
// The chain of a sub-layer or block, under the installed transform; the
// number of elements removed.
std::int32_t TransformBlockByPlacement(NODE& node);
// A text block's form and anchor follow the placement; a text-font block is
// regenerated, any other is placed as a block.
std::int32_t TransformTextBlockByPlacement(REGION& block);

// A flash, draw or routing path through the installed transform: false when
// it left the range or collapsed; nothing for the other kinds.
std::optional<bool> TransformPointRecord(std::uint8_t kind, ELEMENT_RECORD* record);

} // namespace kv
