#pragma once

#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"

namespace kv::view {

// The new-frame tool (32815) given a dragged box: the box becomes the frame,
// recorded, and the tool is back at its first click.
void NewFrameFromBox(VIEW_STATE& view, TOOL_STATE& state, const lRECT& box);
// Its clicks without a drag: the first puts both corners on the crosshair
// and lets the second follow it; the second ends the drag, a frame of no size
// growing to 20 pixels at its second corner.
void NewFrameClick(VIEW_STATE& view, TOOL_STATE& state);

} // namespace kv::view
