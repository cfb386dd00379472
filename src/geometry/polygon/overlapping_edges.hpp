#pragma once

#include "geometry/polygon/edge_list.hpp"

namespace kv {

// Removes every stretch that two straight edges of the list have in common;
// true when any was found (the list is then rebuilt, arcs after the straight
// edges). A list without overlaps is left in its order.
bool SplitOverlappingEdges(lPOLY_EDGE_LIST& list);

} // namespace kv
