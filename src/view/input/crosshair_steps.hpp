#pragma once

#include "view/navigation/view_state.hpp"

namespace kv::view {

// The share of the visible window a Ctrl+arrow moves the view by.
inline constexpr double kWindowStepShare = 0.9;
// A plain arrow's step in pixels, and with Shift.
inline constexpr std::int32_t kArrowStepPixels = 14;
inline constexpr std::int32_t kFineArrowStepPixels = 1;

// An arrow key: with fraction 0 the crosshair steps 14 pixels (1 with fine)
// in the direction (kPanRight, kPanUp, kPanLeft, kPanDown), to the next grid
// point ahead while the grid snaps (not fine); past the visible window it
// stays, unless the pan-into-margins option centres the view on the new
// point. With kWindowStepShare the view moves by that share of its window.
// False when nothing moved.
bool MoveCrosshairByStep(VIEW_STATE& view, bool fine, double fraction, int direction);

} // namespace kv::view
