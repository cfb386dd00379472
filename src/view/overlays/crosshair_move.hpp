#pragma once

#include "view/navigation/view_state.hpp"

#include <cstdint>

namespace kv::view {

enum class CrosshairPoint : std::uint8_t { Pixel = 0, Database = 1 };

// Moves the crosshair, on which every tool acts, to a database point (the
// view centre when the point lies outside the window) or to a window pixel.
// The cursor, the frame corner being dragged, a draggable grid and an
// editing tool's rubber element are drawn again only when the crosshair's
// pixel changed. With "Crosshair cursor follows mouse cursor" on, a database
// point also brings the mouse pointer onto the crosshair while the view has
// the focus. A pixel whose point lies outside plus or minus 1,000,000,000
// changes nothing (false).
bool MoveCrosshair(VIEW_STATE& view, std::int32_t x, std::int32_t y, CrosshairPoint kind);

} // namespace kv::view
