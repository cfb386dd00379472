/*
 * Pans the view by recentring it at an unchanged zoom. PanByScreenFraction works out and checks a
 * shift, moves the crosshair, then lets CentreViewOnPoint move the centre and redraw.
 */
#include "view/navigation/view_pan.hpp"

#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "view/navigation/view_position.hpp"

#include <algorithm>

namespace kv::view {

namespace {

constexpr double kPanShare = 0.9;

} // namespace

void CentreViewOnPoint(VIEW_STATE& view, std::int32_t x, std::int32_t y) {
    // A point out of range is ignored without a beep; a caller that wants one must check
    // beforehand, as PanByScreenFraction does.
    if (!IsValidViewPoint(x, y)) {
        return;
    }
    SetCentre(view, x, y);
    view.viewChanged = true;
    view.crosshairPixel = UnitsToPixel(view, view.crosshair.x, view.crosshair.y);
    ViewService().RedrawViewIfChanged();
}

bool PanByScreenFraction(VIEW_STATE& view, int direction) {
    const lRECT& w = view.visibleWindow;
    const std::int64_t width = static_cast<std::int64_t>(w.maxx) - w.minx;
    const std::int64_t height = static_cast<std::int64_t>(w.maxy) - w.miny;
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    if (direction == kPanRight || direction == kPanLeft) {
        // A window 10000 units wide moves by 9000, so a tenth of the old picture stays in sight.
        dx = RoundWide(kPanShare * static_cast<double>(width)) * (direction == kPanLeft ? -1 : 1);
    } else {
        dy = RoundWide(kPanShare * static_cast<double>(height)) * (direction == kPanDown ? -1 : 1);
    }
    // All four points are checked in 64 bits before anything changes, so a refused pan leaves the
    // view whole and the casts below cannot overflow.
    const bool inRange = IsValidViewPoint(w.minx + dx, w.miny + dy) &&
                         IsValidViewPoint(w.maxx + dx, w.maxy + dy) &&
                         IsValidViewPoint(view.crosshair.x + dx, view.crosshair.y + dy) &&
                         IsValidViewPoint(view.centre.x + dx, view.centre.y + dy);
    if (!inRange) {
        BeepWarning();
        return false;
    }
    // Set before the centring, which computes the crosshair pixel from it and redraws.
    view.crosshair = {static_cast<std::int32_t>(view.crosshair.x + dx),
                      static_cast<std::int32_t>(view.crosshair.y + dy)};
    CentreViewOnPoint(view, static_cast<std::int32_t>(view.centre.x + dx),
                      static_cast<std::int32_t>(view.centre.y + dy));
    return true;
}

// At 0.1 pixels per unit, 5 pixels give 50 units; at 20 they give 0.25, which rounds to 0 and is
// raised to 1, so a step never comes to nothing.
lPOINT PixelCountToUnits(const VIEW_STATE& view, std::int32_t pixels) {
    return {std::max(RoundClamped(pixels / view.scale.x), 1),
            std::max(RoundClamped(pixels / view.scale.y), 1)};
}

} // namespace kv::view
