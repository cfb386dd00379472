#pragma once

#include "geometry/primitives/rect.hpp"

namespace kv {

// Sets the move vector (Board().moveOffset) that takes the box's centre
// onto the frame's centre; false, and the vector 0, when they coincide.
bool CentreSelectionInFrame(const lRECT& frame, const lRECT& box);

} // namespace kv
