#pragma once

#include "geometry/polygon/self_overlap_repair.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// Every point where the polygon meets itself inside an edge becomes a vertex
// of that edge (arcs keep their centre). True when the polygon changed. The
// distance takes no part in the cut.
bool InsertSelfIntersectionVertices(lPOLY& polygon, std::int32_t distance);

// The group cut into simple pieces at its self-crossings; pieces lying mostly
// inside the largest one are cut out of it as holes. A copy of the group when
// it does not split. The group is only read.
GroupListPtr SplitGroupAtSelfCrossings(const lPOLYGROUP& group);

} // namespace kv
