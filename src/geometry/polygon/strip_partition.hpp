#pragma once

#include "geometry/records/poly_group.hpp"

namespace kv {

// The union of the list's groups by strips: copies of the groups are cut at
// horizontal strip borders, every strip is united in columns, and
// neighbouring strips are merged pairwise; groups well inside a strip are
// finished at once. The list is only read.
GroupListPtr PartitionedUnion(const lPOLYGROUP* head);

// The union of copies of the groups of `list` before `apart` and of those
// from `apart` on, which are meant to be a set's groups, apart from each
// other: the first part is united, then each group from `apart` on takes the
// united groups it meets, as many as it can in one pass, so that a large
// pour is not rebuilt once per neighbour. The list is only read; throws
// POLYGON_ENGINE_ERROR when a pass cannot be made.
GroupListPtr UnionWithApartGroups(const lPOLYGROUP* list, const lPOLYGROUP* apart);

// Moves the groups of `result` whose outline boxes meet one of the outline
// boxes of `boxes` onto `near`.
void TakeGroupsNear(GroupListPtr& result, const lPOLYGROUP* boxes, GroupListPtr& near);

} // namespace kv
