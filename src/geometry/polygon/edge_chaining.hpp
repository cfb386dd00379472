#pragma once

#include "geometry/polygon/self_overlap_repair.hpp"
#include "geometry/primitives/clist.hpp"

#include <cstdint>

namespace kv {

// What chaining could not use, so that callers can tell the user.
struct CHAIN_REPORT {
    // Edges that closed no polygon and were dropped.
    std::int32_t droppedEdges = 0;
    // The smallest dead-end gap met by a failed trace, and where it was.
    std::uint32_t smallestGap = 0xFFFFFFFF;
    lPOINT smallestGapAt{};
};

// Closed polygons traced through the shared end points of loose edges, in
// the order found; gaps up to the tolerance are bridged by straight lines.
// The input is only read. With normalise each polygon is normalised; its
// holes are then handed out as polygons of their own before the outline with
// keepHoles, and dropped without.
CHAIN_REPORT ChainEdgesToPolygons(POLY_LIST& out, const CListE<lPOLY_EDGE>& edges,
                                  std::uint32_t tolerance, bool keepHoles, bool normalise);

// The turn in degrees from the reference direction r to the direction v:
// positive counter-clockwise (0 to 360), otherwise negative or zero, so that
// the most clockwise turn sorts first.
double TurnAngleDegrees(lPOINT v, lPOINT r);

} // namespace kv
