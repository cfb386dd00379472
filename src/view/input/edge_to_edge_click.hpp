#pragma once

#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"

namespace kv {
class Job;
}

namespace kv::view {

// The edge-to-edge tools' click (33257 measures, 34118 also dimensions):
// the first click selects the element at the crosshair, the second adds the
// other one; then the shortest gap between their outlines goes to the status
// bar ("Edge to edge=%s", with the centres' distance of two flashes or the
// centre lines' of two draws) and, when asked, a dimension across it into
// the layer "edge-to-edge-dim", found by its name or made.
void EdgeToEdgeClick(Job& job, const VIEW_STATE& view, TOOL_STATE& state, bool insertDimension);

} // namespace kv::view
