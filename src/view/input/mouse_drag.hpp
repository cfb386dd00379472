#pragma once

#include "view/navigation/view_state.hpp"

#include <cstdint>

namespace kv::view {

enum MouseStateFlags : std::uint8_t {
    // The left button went down in the view; its release is awaited.
    kMouseLeftDown = 0x02,
    kMousePanDrag = 0x04,
    // The view follows each move of a pan drag.
    kMousePanLive = 0x08,
};

// The view's left-button drag and the last mouse pixel of a pan.
struct MOUSE_DRAG {
    std::uint8_t state = 0;
    lPOINT anchor{0, 0};
};
MOUSE_DRAG& TheMouseDrag();

// The mouse options of the menus, kept for the run.
struct MOUSE_OPTIONS {
    // "Drag View In Real Time": pan drags and the scroll box move the view
    // while dragging, else once at the end.
    bool dragViewLive = false;
    // "Center On Wheel Zoom".
    bool centreOnWheelZoom = false;
    // "Wheel Forwards Decreases Zoom".
    bool wheelForwardsZoomsOut = false;
};
MOUSE_OPTIONS& MouseOptions();

// The board follows the mouse: the centre moves by the pixels from the
// anchor to (x, y) over the scale, and the anchor becomes (x, y). False when
// the centre did not move (no movement, or a centre past plus or minus
// 1,000,000,000).
bool PanByMouseDelta(VIEW_STATE& view, MOUSE_DRAG& drag, lPOINT pixel);

// A wheel turn zooms in: forward unless the option reverses it.
bool WheelZoomsIn(int delta, const MOUSE_OPTIONS& options);

} // namespace kv::view
