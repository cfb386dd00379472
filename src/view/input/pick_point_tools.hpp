#pragma once

#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"

namespace kv {
class Job;
}

namespace kv::view {

// The midpoint tool's clicks (33732): the first anchors the editing
// overlay's rubber line at the crosshair, the second puts the mark halfway
// between the anchor and the crosshair (each coordinate truncated).
void MidpointToolClick(VIEW_STATE& view, TOOL_STATE& state);
// The tool that moves one layer by picking an element (33636): each click
// picks and selects the element at the crosshair (a block or nothing only
// beeps, and the step stays). The first keeps it, highlighted, with its
// picked point as the anchor; the second moves the first element's layer by
// the vector from that anchor to the point of the element picked now, and
// clears the selection.
void MoveLayerByPickClick(Job& job, VIEW_STATE& view, TOOL_STATE& state);

} // namespace kv::view
