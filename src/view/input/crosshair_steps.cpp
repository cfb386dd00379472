/*
 * Turns an arrow key into a crosshair move or a pan. A crosshair step starts as a pixel count, is
 * converted to board units for the view, gives way to a grid point when the grid snaps, and is
 * checked against the visible window before the crosshair moves.
 */
#include "view/input/crosshair_steps.hpp"

#include "view/navigation/view_options.hpp"
#include "view/navigation/view_pan.hpp"
#include "view/overlays/crosshair_move.hpp"
#include "view/overlays/screen_grid.hpp"

#include <cstdint>

namespace kv::view {

namespace {

// The snap point nearest the stepped position along one axis, one grid step
// further when it is not ahead of `from` in the direction (sign).
std::int64_t NextSnapAlong(std::int64_t from, std::int64_t snapped, std::int64_t spacing,
                           int sign) {
    std::int64_t next = snapped;
    // With from at 130, a spacing of 100 and a 14-unit step to the right, 144 snaps back to 100,
    // which is behind, so 200 is returned. To the left, 116 snaps to 100, which is already ahead
    // and is kept.
    if ((next - from) * sign <= 0) {
        next += sign * spacing;
    }
    return next;
}

} // namespace

bool MoveCrosshairByStep(VIEW_STATE& view, bool fine, double fraction, int direction) {
    if (fraction != 0.0) {
        return PanByScreenFraction(view, direction);
    }
    const lPOINT step = PixelCountToUnits(view, fine ? kFineArrowStepPixels : kArrowStepPixels);
    // Held in 64 bits so that a step from near the 32-bit limits cannot overflow before the checks
    // below.
    std::int64_t x = view.crosshair.x;
    std::int64_t y = view.crosshair.y;
    const bool horizontal = direction == kPanRight || direction == kPanLeft;
    const int sign = direction == kPanRight || direction == kPanUp ? 1 : -1;
    if (horizontal) {
        x += sign * step.x;
    } else {
        y += sign * step.y;
    }
    const SCREEN_GRID& grid = TheGrid();
    if (!fine && grid.snaps) {
        const lPOINT snapped = SnapToGrid(lPOINT{ClampToViewRange(x), ClampToViewRange(y)});
        if (horizontal) {
            x = NextSnapAlong(view.crosshair.x, snapped.x, grid.spacing.x, sign);
        } else {
            y = NextSnapAlong(view.crosshair.y, snapped.y, grid.spacing.y, sign);
        }
    }
    const lRECT& window = view.visibleWindow;
    if (x < window.minx || x > window.maxx || y < window.miny || y > window.maxy) {
        // The test uses the 64-bit values, so a point outside the valid range never reaches the
        // narrowing casts.
        if (!PanIntoMarginsOption() || !IsValidViewPoint(x, y)) {
            return false;
        }
        CentreViewOnPoint(view, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    }
    return MoveCrosshair(view, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                         CrosshairPoint::Database);
}

} // namespace kv::view
