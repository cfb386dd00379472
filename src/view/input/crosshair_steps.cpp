#include "view/input/crosshair_steps.hpp"

#include "view/navigation/view_pan.hpp"
#include "view/overlays/crosshair_move.hpp"

#include <cstdint>

namespace kv::view {

bool MoveCrosshairByStep(VIEW_STATE& view, bool fine, double fraction, int direction) {
    if (fraction != 0.0) {
        return PanByScreenFraction(view, direction);
    }
    const lPOINT step = PixelCountToUnits(view, fine ? kFineArrowStepPixels : kArrowStepPixels);
    std::int64_t x = view.crosshair.x;
    std::int64_t y = view.crosshair.y;
    switch (direction) {
    case kPanRight:
        x += step.x;
        break;
    case kPanLeft:
        x -= step.x;
        break;
    case kPanUp:
        y += step.y;
        break;
    default:
        y -= step.y;
        break;
    }
    const lRECT& window = view.visibleWindow;
    if (x < window.minx || x > window.maxx || y < window.miny || y > window.maxy) {
        return false;
    }
    return MoveCrosshair(view, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                         CrosshairPoint::Database);
}

} // namespace kv::view
