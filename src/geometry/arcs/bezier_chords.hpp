#pragma once

#include "geometry/primitives/point.hpp"

#include <vector>

namespace kv {

// The chords of the cubic Bézier curve p0 p1 p2 p3, none farther than
// tolerance from the curve (equal steps of the parameter, as many as the
// curve's bend needs, at most 4096). Appends the points after p0, p3 last
// and exact.
void AppendCubicBezierChords(DPOINT p0, DPOINT p1, DPOINT p2, DPOINT p3, double tolerance,
                             std::vector<DPOINT>& out);

} // namespace kv
