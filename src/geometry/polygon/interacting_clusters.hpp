#pragma once

#include "geometry/records/poly_group.hpp"

#include <functional>

namespace kv {

// Groups whose outline boxes meet, directly or through other groups, form a
// cluster. Each cluster is united (UnionPolygonList) and handed to fn as a
// list of outlines with their holes, clusters in the order of their first
// group in the list. The list is used up.
void ForEachInteractingCluster(GroupListPtr list,
                               const std::function<void(const lPOLYGROUP* cluster)>& fn);

} // namespace kv
