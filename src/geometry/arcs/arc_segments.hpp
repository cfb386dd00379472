#pragma once

#include "geometry/primitives/point.hpp"

#include <vector>

namespace kv {

// The chords of an arc by the "Angle" criterion: the sweep from start to end
// about the centre (counter-clockwise or clockwise; a full turn when start
// equals end) cut into equal steps of at most maxStepDegrees. Appends the
// points after the start, the end last and exact.
void SegmentArc(lPOINT start, lPOINT end, lPOINT centre, bool counterClockwise,
                double maxStepDegrees, std::vector<lPOINT>& out);

} // namespace kv
