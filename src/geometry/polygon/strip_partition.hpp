#pragma once

#include "geometry/records/poly_group.hpp"

namespace kv {

// The union of the list's groups by strips: copies of the groups are cut at
// horizontal strip borders, every strip is united in columns, and
// neighbouring strips are merged pairwise; groups well inside a strip are
// finished at once. The list is only read.
GroupListPtr PartitionedUnion(const lPOLYGROUP* head);

} // namespace kv
