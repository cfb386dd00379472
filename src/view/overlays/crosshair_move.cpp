/*
 * Settles the crosshair's new database point and window pixel together, stores the point, then
 * lets the drawings tied to it catch up. The point is stored first because a draggable grid takes
 * its new origin from it.
 */
#include "view/overlays/crosshair_move.hpp"

#include "foundation/services.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/overlays/overlays.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/overlays/view_frame.hpp"

namespace kv::view {

bool MoveCrosshair(VIEW_STATE& view, std::int32_t x, std::int32_t y, CrosshairPoint kind) {
    lPOINT point = view.crosshair;
    lPOINT pixel{x, y};
    bool warp = false;
    if (kind == CrosshairPoint::Database) {
        point = IsPointInWindow(view, {x, y}) ? lPOINT{x, y} : view.centre;
        pixel = UnitsToPixel(view, point.x, point.y);
        warp = TheViewHooks().CrosshairFollowsMouse();
    } else if (pixel != view.crosshairPixel) {
        // An unchanged pixel does not get here, so a point set exactly from the database is not
        // rounded to its pixel.
        point = PixelToUnits(view, x, y);
        if (!IsValidViewPoint(point.x, point.y)) {
            return false;
        }
    }
    view.crosshair = point;
    ViewServices& window = ViewService();
    if (window.ViewWindowExists()) {
        if (pixel != view.crosshairPixel && view.drawSuspend == 0) {
            FrameCornerFollow(view, TheFrame(), true);
            RedrawGridTwice();
            // The frame corner and the grid are redrawn while this still holds the old pixel; the
            // hooks below read the new one.
            view.crosshairPixel = pixel;
            TheViewHooks().CrosshairMoved();
            TheOverlaySeams().FollowCrosshair();
        } else {
            FrameCornerFollow(view, TheFrame(), false);
        }
    }
    if (warp && window.ViewHasFocus()) {
        TheViewHooks().WarpPointer(view.crosshairPixel);
    }
    return true;
}

} // namespace kv::view
