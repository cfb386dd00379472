#pragma once

#include "board/store/board_storage.hpp"

#include <span>
#include <vector>

namespace kv {

// The candidates reachable from the start through outlines that touch or
// overlap: the start's outline first, then the outline of each element found,
// each found once, in the order found. The start is found through its own
// outline when it is a candidate; an element without an outline reaches
// nothing and is never found.
std::vector<DBP> CollectContiguousElements(std::span<const DBP> candidates, const DBP& start);

} // namespace kv
