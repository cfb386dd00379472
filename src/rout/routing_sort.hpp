#pragma once

#include "foundation/containers/small_int_set.hpp"

namespace kv {

// The proximity sort of the routing paths of the layers: on each layer whose
// tool travel the export order makes strictly shorter, the paths are
// renumbered 1, 2, ... in that order (one undo step for the command); the
// change of the total travel is reported and precedences are shown.
void SortRoutingPathsInLayers(const SET_OF_SMALL_INTS& layers);

} // namespace kv
