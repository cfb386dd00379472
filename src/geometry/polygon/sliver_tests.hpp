#pragma once

#include "geometry/primitives/line_equation.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv {

// Two vertices enclosing no area worth keeping.
bool IsFlatTwoVertexPolygon(const lPOLY& poly);
// Thinner than w: a box side of at most w, a flat two-vertex polygon, or at
// most n vertices all within w of the line of the longest edge.
bool IsSliverPolygon(const lPOLY& poly, std::uint32_t w, std::int32_t n);
// Strictly on the same side of both lines.
bool IsOutsideBand(double x, double y, const dLINE& a, const dLINE& b);
// A cleaned copy and its orientation; false when the copy is degenerate or flat.
bool NormalisedOrientation(lPOLY& source, lPOLY& destination, std::uint8_t& orientation);
// Joins B into A at a shared vertex (within 3), or matches equal boxes.
bool PolygonsMatchByVertices(lPOLY& a, const lPOLY& b);

} // namespace kv
