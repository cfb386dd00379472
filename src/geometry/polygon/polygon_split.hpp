#pragma once

#include "geometry/records/poly_record.hpp"

namespace kv {

struct lPOLY_EDGE_LIST;

// The path's edges from one vertex index up to, not including, another,
// wrapping past the last vertex; degenerate edges are left out.
void AppendEdgeRange(std::int32_t from, std::int32_t to, lPOLY_EDGE_LIST& list, const lPOLY& path);

// The polygon cut at the distance along it from its first vertex: the open
// piece before the cut and the open piece after it (a closed polygon's runs
// on to its first vertex). False, both left empty, when the distance does
// not fall strictly inside the polygon's length.
bool SplitPolygonAtLength(const lPOLY& polygon, double length, lPOLY& first, lPOLY& second);

} // namespace kv
