#pragma once

#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// The nets tool's click: the nets under the crosshair (ShowNetsAtCrosshair).
void NetsToolClick(Job& job, const VIEW_STATE& view);

// The element at the crosshair and every other of its D-code on the active
// layers selected (mode 0 new, 1 added, -1 removed); the current D-code and
// the only-current restrictions are put back afterwards. Beeps when the pick
// finds no pad, trace, arc or text.
void SelectByPickedDCode(Job& job, const VIEW_STATE& view, int mode);

// The shave tool: step 0 picks the pad to shave and measures from its edge;
// step 1 shaves it back to the crosshair in one edit step and returns to 0,
// or stays with "Point must be inside pad".
void ShavePadToolClick(Job& job, const VIEW_STATE& view, TOOL_STATE& state);

} // namespace kv::view
