#pragma once

#include "geometry/records/poly_record.hpp"

namespace kv {

class iOFFSETS_TO_POLYGONS;

// The raw offset curve of a closed polygon, as one curve to the receiver:
// every edge moved sideways by s (to its right when s > 0, arcs about their
// own centres), a true arc about the vertex where the boundary turns away
// from the move, and a detour through the vertex where it turns toward it.
// For a counter-clockwise polygon the area the curve winds around positively
// is the polygon grown by s (shrunk when s < 0).
void WalkRawOffset(const lPOLY& polygon, double s, iOFFSETS_TO_POLYGONS& receiver);

} // namespace kv
