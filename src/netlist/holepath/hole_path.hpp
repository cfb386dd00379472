#pragma once

#include "geometry/primitives/point.hpp"
#include "netlist/polygons/board_layer_groups.hpp"

#include <span>
#include <string>
#include <vector>

namespace kv {

// One copper area of a path between two holes: its board layer, the hole
// nearer the target and the hole nearer the start.
struct HOLE_PATH_STEP {
    int boardLayer = 0;
    lPOINT to{0, 0};
    lPOINT from{0, 0};
};

// The nearest of the points to the query (distances rounded; |dx| or |dy|
// on an axis). At equal distance a point above wins over one below, and on
// the horizontal through the query the one to the right over the one to
// the left; otherwise the earlier stays. False for no points.
bool NearestPoint(lPOINT query, std::span<const lPOINT> points, lPOINT& nearest);

// A chain of copper areas (the groups of the board layers) from the start
// hole to the target hole through other holes, searched depth first with
// an explicit stack: an area on the current path is not used again, and
// comes back when the search backs out. The steps run from the target back
// to the start; empty when no chain joins them.
std::vector<HOLE_PATH_STEP> SearchHolePath(const BOARD_LAYER_GROUPS& groups,
                                           std::span<const lPOINT> holes, lPOINT start,
                                           lPOINT target);

// "Board layer #%d: from %s to %s" per step, or "No connection from %s to
// %s" without steps; lines joined with "\n".
std::string HolePathText(const std::vector<HOLE_PATH_STEP>& steps, lPOINT start, lPOINT target);

} // namespace kv
