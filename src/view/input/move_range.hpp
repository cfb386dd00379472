#pragma once

#include "geometry/primitives/point.hpp"
#include "view/navigation/view_state.hpp"

namespace kv::view {

// True when the job extents, the crosshair, the mark, the frame and the
// visible window all stay inside plus or minus 1,000,000,000 once moved by
// the vector: moving the data or the origin further would overflow its
// 32-bit coordinates.
bool MoveStaysInViewRange(const VIEW_STATE& view, lPOINT vector);

} // namespace kv::view
