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

// Every place where the group comes closer to itself than the limit across
// empty space. Across a notch or slot of the outline: the gap's midpoint
// outside the outline, the gap crossing the outline nowhere but at its ends,
// and no other area of the set in it. Across a hole: the hole's narrow
// places as the gap finder sees them (method 0, so a void narrower than the
// limit everywhere is not one). The set (the whole layer) gets its quadtree
// if it had none.
void CheckSpacingWithinPolygon(lPOLYGROUP& group, GRP_QT& set, std::uint32_t limit,
                               DIM_VIOLATION_COLLECTOR& receiver);

} // namespace kv
