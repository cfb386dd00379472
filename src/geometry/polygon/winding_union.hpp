#pragma once

#include "geometry/records/poly_group.hpp"

#include <vector>

namespace kv {

// The union of the list's groups in one pass over all their edges: every
// edge is cut where any other meets it, and a piece bounds the union where
// the groups' summed winding is positive on one side of it only. The groups
// are only read; degenerate ones are passed over. Shows progress.
GroupListPtr UnionByWinding(std::vector<const lPOLYGROUP*> groups);

} // namespace kv
