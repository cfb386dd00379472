#pragma once

#include "view/navigation/view_state.hpp"
#include "view/render/render_target.hpp"

namespace kv::view {

// While the blankouts are shown: their united polygons that meet the window,
// hatched with a diagonal cross and outlined, ORed in white over the
// picture. Not XOR: an edit invalidates the view and the next render draws
// the new state; drawing again changes nothing.
void DrawBlankouts(RENDER_TARGET& target, const VIEW_STATE& view);

} // namespace kv::view
