#pragma once

#include "geometry/primitives/element_ref.hpp"
#include "geometry/arcs/poly_edge.hpp"

#include <cstdint>

// The item of edge quadtrees and edge pickers: an edge with the element it
// came from.
struct EDGE {
    lPOLY_EDGE edge;
    DBP element;
    std::int32_t spare;
};
