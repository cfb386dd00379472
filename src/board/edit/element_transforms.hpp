#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"

namespace kv {

// Through the current point transform. Step-and-repeat grids follow a mirror,
// a scale or a quarter turn; a block that cannot stay a grid is expanded into
// its copies. Returns the number of blocks expanded.
int TransformLayerEntry(LAYER_ENTRY& entry);
int TransformRegionChain(NODE& node);
// False when the record became degenerate and was freed; read its next
// pointer before the call.
bool TransformElementRecord(std::uint8_t kind, ELEMENT_RECORD* record);
// Transforms banks 0 and 1 of the layers; the status line tells how many
// step-and-repeat blocks were expanded.
int TransformLayers(const SET_OF_SMALL_INTS& layers);

} // namespace kv
