#pragma once

#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"

namespace kv::view {

// Brings the crosshair to the middle of the box of the active layers'
// elements inside the frame, or of the frame when none lies inside. A null
// frame (both corners equal) shows "Frame is null. Please create a non-null
// frame around elements" and leaves the crosshair where it is (false).
bool CenterCursorOnFrameData(VIEW_STATE& view, const VIEW_FRAME& frame);

} // namespace kv::view
