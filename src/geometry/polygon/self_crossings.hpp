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

// Appends the simple pieces of the polygon, splitting at self-contacts again
// while depth lasts (shared by the whole recursion); thin pieces are dropped
// while splitting goes on, kept as they are once it has run out.
void SplitRecursively(POLY_LIST& out, const lPOLY& polygon, std::int32_t& depth);
// Copies of every polygon of the group's chain, outline first, unlinked.
POLY_LIST CopyGroupPolygons(const lPOLYGROUP& group);

} // namespace kv
