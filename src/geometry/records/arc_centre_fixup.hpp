#pragma once

#include "geometry/records/poly_record.hpp"

namespace kv {

// Refits every arc of the polygon to its integer ends; arcs whose ends lie on
// opposite sides of an axis through the centre are split at the axis point
// (or become chords). Ends with the count, arc flag and box recomputed.
void PolyArcCentreFixUp(lPOLY& poly);

} // namespace kv
