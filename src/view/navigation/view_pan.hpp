#pragma once

#include "view/navigation/view_state.hpp"

namespace kv::view {

// The direction codes of the pan commands and arrow steps.
enum PanDirection : int { kPanRight = 1, kPanUp = 2, kPanLeft = 4, kPanDown = 8 };

// The view centred on the point, the crosshair pixel recomputed, redrawn.
void CentreViewOnPoint(VIEW_STATE& view, std::int32_t x, std::int32_t y);
// Moves the window by 0.9 of its width (right, left) or height (down, any
// other code up). False, with a beep and nothing moved, when the window, the
// crosshair or the centre would leave the valid range.
bool PanByScreenFraction(VIEW_STATE& view, int direction);
// The pixels as database units on each axis, each at least 1.
lPOINT PixelCountToUnits(const VIEW_STATE& view, std::int32_t pixels);

} // namespace kv::view
