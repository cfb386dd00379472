#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <memory>

namespace kv {

// The tool-centre path of a programmed path: offset sideways by `offset`,
// positive to the right of travel. A closed path that does not cross itself
// is offset as a region (round about convex corners); any other path, or a
// region offset that leaves nothing, edge by edge, with connector arcs at
// opening corners unless they are removed (then the edges meet where they
// cross). Null for offset 0, when nothing is left, or when a closed
// contour's offset turned inside out (the tool does not fit).
std::unique_ptr<lPOLY> CompensatePath(const lPOLY& path, std::int32_t offset,
                                      bool removeConnectorArcs);

} // namespace kv
