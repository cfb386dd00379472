#pragma once

#include "geometry/records/poly_record.hpp"

#include <span>

namespace kv {

// Each point that lies within one unit of an edge's inside becomes a vertex
// there; an arc is cut into two arc entries with its own centre. True when
// the polygon changed.
bool InsertPointsOnEdges(lPOLY& poly, std::span<const lPOINT> points);

} // namespace kv
