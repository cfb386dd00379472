#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv {

// Every point where the polygon meets itself inside an edge becomes a vertex
// of that edge (arcs keep their centre). True when the polygon changed. The
// distance takes no part in the cut.
bool InsertSelfIntersectionVertices(lPOLY& polygon, std::int32_t distance);

} // namespace kv
