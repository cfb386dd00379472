#pragma once

#include "geometry/polygon/self_overlap_repair.hpp"

// A polygon whose boundary passes a point more than once, cut into a loop
// each time the walk comes back to a junction it has passed; flat loops and
// slivers are dropped. Empty when no point repeats (the caller keeps the
// polygon); the polygon itself is only read.
void SplitAtRepeatedVerticesDifference(const lPOLY& polygon, POLY_LIST& out);
