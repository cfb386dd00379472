#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv {

// The corner at the vertex of the polygon offset by d: the edge there and the
// edge before it, each moved d to its right (d to its left for a clockwise
// polygon), meet there; the no-point marker when they do not.
lPOINT OffsetCornerPoint(const lPOLY& poly, std::int32_t index, std::int32_t d);
// The point where the edges meet nearest to a's start; an edge that is a
// single point meets the other when it lies within 1.0 of it.
lPOINT FirstIntersectionPoint(const lPOLY_EDGE& a, const lPOLY_EDGE& b);
// False when neither edge is a single point; otherwise true, with out the
// common point or the no-point marker.
bool IntersectDegenerateEdges(lPOINT& out, const lPOLY_EDGE& a, const lPOLY_EDGE& b);

} // namespace kv
