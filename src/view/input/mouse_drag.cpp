/*
 * Holds the shared drag state and mouse options, and turns mouse movement and wheel turns into
 * view changes.
 */
#include "view/input/mouse_drag.hpp"

#include "view/navigation/view_position.hpp"

namespace kv::view {

MOUSE_DRAG& TheMouseDrag() {
    static MOUSE_DRAG drag;
    return drag;
}

MOUSE_OPTIONS& MouseOptions() {
    static MOUSE_OPTIONS options;
    return options;
}

bool PanByMouseDelta(VIEW_STATE& view, MOUSE_DRAG& drag, lPOINT pixel) {
    // Both differences oppose the mouse on screen, where y grows downwards: from (100, 100) to
    // (110, 105) gives dx -10 and dy 5.
    const std::int32_t dx = drag.anchor.x - pixel.x;
    const std::int32_t dy = pixel.y - drag.anchor.y;
    drag.anchor = pixel;
    return PanByPixels(view, dx, dy);
}

bool WheelZoomsIn(int delta, const MOUSE_OPTIONS& options) {
    // A delta of 0 counts as forward.
    return (delta >= 0) != options.wheelForwardsZoomsOut;
}

} // namespace kv::view
