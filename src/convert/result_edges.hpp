#pragma once

#include "geometry/search/quadtree.hpp"

#include <cstdint>

namespace kv {

// Files every edge of the list as a draw of the bank, at the layer and
// sub-layer of the REGION it came from and with that REGION's D-code: a
// straight draw, or an arc run clockwise. Degenerate edges are refused by
// the adders. The list is only read.
void AddResultEdges(const EdgeList& result, std::uint32_t bank);

} // namespace kv
