#pragma once

#include "geometry/polygon/self_overlap_repair.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <list>

namespace kv {

// A polygon whose boundary passes a point more than once, cut into a loop
// each time the walk comes back to a junction it has passed; flat loops and
// slivers are dropped. Empty when no point repeats (the caller keeps the
// polygon); the polygon itself is only read.
void SplitAtRepeatedVerticesDifference(const lPOLY& polygon, POLY_LIST& out);
// The polygon walked from junction to junction, taking the sharpest left
// turn at each and walking stretches backwards where needed; empty when no
// point repeats.
POLY_LIST SplitAtJunctions(const lPOLY& polygon);
// A vertex inserted wherever the polygon meets itself, then split at its
// junctions: the pieces, or the polygon with its new vertices when it does
// not split; empty when it does not meet itself.
POLY_LIST SplitAtSelfContacts(const lPOLY& polygon, std::int32_t distance);
// The loops between the junctions of a polygon that passes a point more than
// once: counter-clockwise ones joined again into one outline, clockwise ones
// its holes (or each hole a group of its own). With reorder the walk
// turns counter-clockwise from the way back at each junction and starts at
// corners that turn right. Empty when no point repeats.
void SplitAtRepeatedVertices(const lPOLY& polygon, std::list<lPOLYGROUP>& out, bool reorder);

} // namespace kv
