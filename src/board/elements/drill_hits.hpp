#pragma once

#include "geometry/primitives/point.hpp"

#include <vector>

namespace kv {

// A drill layer (type 2) or a plated-hole layer (type 135).
bool IsDriOrPthLayer(int layer);
// The points of the flashes of every drill and plated-hole layer, shown or
// not, banks 0 and 1, each step-and-repeat copy at its offset.
std::vector<lPOINT> CollectDrillHits();

} // namespace kv
