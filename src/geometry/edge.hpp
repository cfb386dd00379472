#pragma once

#include "geometry/element_ref.hpp"
#include "geometry/poly_edge.hpp"

#include <cstdint>

// The item of edge quadtrees and edge pickers: an edge with the element it
// came from.
struct EDGE {
    lPOLY_EDGE edge;
    DBP element;
    std::int32_t spare;
};
