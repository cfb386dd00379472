#pragma once

#include "view/render_target.hpp"

namespace kv::view {

// Where the XOR overlays are drawn: the view's surface while it exists. Null
// lets the overlays change their state and draw nothing.
void SetOverlayTarget(RENDER_TARGET* target);
RENDER_TARGET* OverlayTarget();

// Draws every overlay in XOR on the overlay target, over a picture that has
// none (after a full render).
void DrawOverlays();

} // namespace kv::view
