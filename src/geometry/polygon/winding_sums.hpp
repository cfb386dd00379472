#pragma once

#include "geometry/search/group_trees.hpp"

#include <cstdint>

namespace kv {

// The signed winding sum of the group's edges about the point.
std::int32_t WindingSumAt(GROUP_EDGE_TREES& g, double x, double y);
// The same, and the number of edges within the boundary tolerance of the
// point in `nearEdges`.
std::int32_t WindingCountAt(GROUP_EDGE_TREES& g, double x, double y, std::int32_t& nearEdges);

} // namespace kv
