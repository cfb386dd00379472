#pragma once

#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/element_ref.hpp"

#include <cstdint>

namespace kv {

// The item of edge quadtrees and edge pickers: an edge with the element it
// came from.
struct EDGE {
    lPOLY_EDGE edge;
    DBP element;
    std::int32_t spare;
};

} // namespace kv
