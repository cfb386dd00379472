#pragma once

#include "convert/polygon_rebuild.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/element_ref.hpp"

#include <set>
#include <utility>
#include <vector>

namespace kv {

// A straight or arc draw of the search, with its element.
struct TRACED_DRAW {
    DBP element;
    lPOLY_EDGE edge;
};

using TracedDrawSet = std::set<std::pair<const REGION*, const ELEMENT_RECORD*>>;

// The draws traced end to end into the rebuild's polygons, in its trace
// mode (duplicate draws dropped first when the run asks); the draws of the
// stored polygons, which only the rework option marks.
TracedDrawSet TraceDrawContours(POLYGON_REBUILD& rebuild, std::vector<TRACED_DRAW> draws);

} // namespace kv
