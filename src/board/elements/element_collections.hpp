#pragma once

#include "board/store/board_storage.hpp"

#include <vector>

namespace kv {

// Sorts the pairs by their place in the store: bank, layer and sub-layer,
// then the group's place in its chain (outer blocks first), then the record's
// place in its group; so the order repeats from run to run. Returns the count.
std::size_t SortDbpList(std::vector<DBP>& pairs);

// Every element of the shown straight and arc groups of every layer that do
// not draw clear, in store order.
void CollectDrawsOfAllLayers(std::vector<DBP>& pairs);
// The same for the sub-layers of one layer entry.
void CollectDrawsOfLayerEntry(const LAYER_ENTRY& entry, std::vector<DBP>& pairs);

} // namespace kv
