#pragma once

#include "view/navigation/view_state.hpp"

namespace kv {
class Job;
}

namespace kv::view {

// The Add Text tool's click: the default text at the crosshair on the
// insertion layers, with the settings' spacing, mirror and grouping and the
// text D-code; committed selected as one undo step, or nothing on a
// failure.
void AddTextToolClick(Job& job, const VIEW_STATE& view);
// The Location tool's click at the (snapped) point: the target and its
// coordinates, relative to the relative origin when that is in use; one undo
// step.
void LocationToolClick(Job& job, lPOINT at);

} // namespace kv::view
