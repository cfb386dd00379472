#pragma once

#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// Merges every pair of groups that share area or a stretch of boundary, until
// no such pair is left; returns the number of groups. On an exception the
// list is as it was.
std::int32_t UnionPolygonList(GroupListPtr& list, bool usePartition);

} // namespace kv
