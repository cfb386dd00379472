#pragma once

#include "checks/engine/violation_collector.hpp"
#include "geometry/search/edge_tree.hpp"

#include <cstdint>
#include <optional>

namespace kv {

class GRP_QT;

// Two edges closer than a limit: p on the first, q on the second, and their
// rounded distance.
struct EDGE_PAIR_GAP {
    lPOINT p;
    lPOINT q;
    std::uint32_t distance;
};

// The measurement every spacing walk shares: the edges' nearest points,
// kept when strictly closer than the limit, not touching, and not a corner
// (a point nearer than distance - 1 to a neighbour of the other edge, which
// is where two edges of one corner or chamfer meet their nearest points).
std::optional<EDGE_PAIR_GAP> MeasureEdgePair(const lpEDGE_PTR& a, const lpEDGE_PTR& b,
                                             std::uint32_t limit);

// Every place where two different areas of the set come closer than the
// limit and no other area lies in the gap, to the receiver after merging
// repeats. Areas meet only when their outline boxes lie within the limit.
void CheckSpacingBetweenPolygons(GRP_QT& set, std::uint32_t limit,
                                 DIM_VIOLATION_COLLECTOR& receiver);

// Every place where the group's outline comes closer to itself than the
// limit across empty space (a notch or slot): the gap's midpoint outside the
// outline, the gap crossing the outline nowhere but at its ends, and no
// other area of the set in it. The set (the whole layer) gets its quadtree
// if it had none. Gaps across the group's holes are the gap finder's.
void CheckSpacingWithinOutline(lPOLYGROUP& group, GRP_QT& set, std::uint32_t limit,
                               DIM_VIOLATION_COLLECTOR& receiver);

} // namespace kv
