/*
 * Moves and zooms the view, and keeps its centre, zoom, visible window and crosshair in step. The
 * order matters: centre and zoom are settled first, and the crosshair pixel is computed from them
 * last, followed by a redraw where the function asks for one. New centres are range-checked or
 * clamped before they are stored, except in SetCentre, which leaves that to its callers. The
 * fitting functions turn a rectangle into a zoom and a middle point and hand both to
 * SetCentreAndZoom.
 */
#include "view/navigation/view_position.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/overlays/view_frame.hpp"

#include <algorithm>

namespace kv::view {

namespace {

// Summed in 64 bits, since two edges near 2000000000 would overflow a 32-bit sum.
lPOINT Midpoint(const lRECT& r) {
    return {static_cast<std::int32_t>((static_cast<std::int64_t>(r.minx) + r.maxx) / 2),
            static_cast<std::int32_t>((static_cast<std::int64_t>(r.miny) + r.maxy) / 2)};
}

// The zoom that shows the rectangle at the share of the window; none for an
// empty rectangle.
std::optional<double> FittedZoom(const VIEW_STATE& view, const lRECT& rect, double share) {
    if (rect.IsInverted()) {
        return std::nullopt;
    }
    double w = static_cast<double>(rect.maxx) - rect.minx;
    double h = static_cast<double>(rect.maxy) - rect.miny;
    // A single point has no size to fit, so it gets a nominal square; without it both divisions
    // below would be by zero.
    if (w == 0 && h == 0) {
        w = h = 10000.0 * ResolutionFactor();
    }
    // The window's present size in units over the rectangle's gives a factor on the present zoom.
    // A window of 10000 by 8000 units and a rectangle of 5000 by 2000 give 2 and 4; the smaller
    // fits both ways, so a share of 0.9 at zoom 1.5 yields 2.7.
    const double zx = view.maxPixel.x / view.scale.x / w;
    const double zy = view.maxPixel.y / view.scale.y / h;
    // A rectangle flat in one direction is fitted by the other alone.
    const double z = w == 0 ? zy : h == 0 ? zx : std::min(zx, zy);
    return z * share * view.zoom;
}

void Redraw() {
    ViewService().RedrawViewIfChanged();
}

// Call it after the centre and scale are final, because the pixel is derived from both.
void PlaceCrosshair(VIEW_STATE& view, lPOINT point) {
    view.crosshair = point;
    view.crosshairPixel = UnitsToPixel(view, point.x, point.y);
    TheViewHooks().CrosshairMoved();
}

} // namespace

bool SetCentreAndZoom(VIEW_STATE& view, double zoom, std::int32_t x, std::int32_t y, bool mark) {
    if (!IsValidViewPoint(x, y)) {
        return false;
    }
    // The change flag is raised here only for a centre that really differs.
    if (view.centre != lPOINT{x, y}) {
        view.centre = {x, y};
        view.viewChanged = true;
        UpdateVisibleWindow(view);
    }
    SetZoom(view, zoom, mark);
    return true;
}

bool SetView(VIEW_STATE& view, double zoom, std::int32_t x, std::int32_t y, bool redraw,
             bool mark) {
    if (!SetCentreAndZoom(view, zoom, x, y, mark)) {
        // Without redraw the refusal is silent, so callers such as the screen walk can test a
        // position and act on the false themselves.
        if (redraw) {
            BeepWarning();
        }
        return false;
    }
    PlaceCrosshair(view, {x, y});
    if (redraw) {
        Redraw();
    }
    return true;
}

bool ShowPointInView(VIEW_STATE& view, std::int32_t x, std::int32_t y, bool redraw) {
    // A point already in the window moves the crosshair alone; the view is centred on the point
    // only when it lies outside.
    if (!IsPointInWindow(view, {x, y})) {
        if (!IsValidViewPoint(x, y)) {
            if (redraw) {
                BeepWarning();
            }
            return false;
        }
        view.centre = {x, y};
        view.viewChanged = true;
        SetZoom(view, view.zoom, false);
    }
    PlaceCrosshair(view, {x, y});
    if (redraw) {
        Redraw();
    }
    return true;
}

// Neither checks the range nor raises viewChanged: callers do both around it.
void SetCentre(VIEW_STATE& view, std::int32_t x, std::int32_t y) {
    view.centre = {x, y};
    UpdateVisibleWindow(view);
}

bool PanByPixels(VIEW_STATE& view, std::int32_t dx, std::int32_t dy) {
    const std::int64_t x = view.centre.x + RoundWide(dx / view.scale.x);
    const std::int64_t y = view.centre.y + RoundWide(dy / view.scale.y);
    // A shift that rounds to nothing is also refused: 1 pixel at 4 pixels per unit is 0.25 units,
    // which rounds to 0.
    if (!IsValidViewPoint(x, y) || (x == view.centre.x && y == view.centre.y)) {
        return false;
    }
    SetCentre(view, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    view.viewChanged = true;
    // A crosshair left behind by the pan jumps to the new centre. Redrawing is left to the caller.
    if (!IsPointInWindow(view, view.crosshair)) {
        view.crosshair = view.centre;
    }
    view.crosshairPixel = UnitsToPixel(view, view.crosshair.x, view.crosshair.y);
    return true;
}

void SetViewFromRecord(VIEW_STATE& view, const VIEW_RECORD& saved) {
    // A saved centre out of range is passed over, while the saved zoom is still applied.
    if (IsValidViewPoint(saved.centre.x, saved.centre.y) && saved.centre != view.centre) {
        view.centre = saved.centre;
        view.viewChanged = true;
    }
    SetZoom(view, saved.zoom, false);
    view.crosshair = IsPointInWindow(view, saved.crosshair) ? saved.crosshair : saved.centre;
    view.crosshairPixel = UnitsToPixel(view, view.crosshair.x, view.crosshair.y);
}

void ZoomStep(VIEW_STATE& view, bool up, std::optional<lPOINT> pixel, ZoomStepMode mode) {
    if (view.drawSuspend > 0) {
        BeepWarning();
        return;
    }
    const lPOINT p = pixel.value_or(view.crosshairPixel);
    // Taken before the zoom changes: this is the data point under the pixel at the old scale,
    // which the modes below hold on to.
    const lPOINT d = PixelToUnits(view, p.x, p.y);
    SetZoom(view, up ? view.zoom * kZoomStepFactor : view.zoom / kZoomStepFactor, true);
    // Raised whatever SetZoom did, so the step is redrawn even if the zoom stayed the same.
    view.viewChanged = true;
    lPOINT crosshair = view.crosshair;
    if (mode == ZoomStepMode::KeepPoint) {
        // Puts the same data point back under the same pixel at the new scale: for pixel 700,
        // window centre 500 and scale 0.2, the centre goes 1000 units left of the point. The y
        // term is reversed because pixel rows count downwards.
        const std::int64_t x =
            d.x - RoundWide((static_cast<double>(p.x) - view.centrePixel.x) / view.scale.x);
        const std::int64_t y =
            d.y - RoundWide((static_cast<double>(view.centrePixel.y) - p.y) / view.scale.y);
        // Near the edge of the valid range the clamp wins, and the point may then shift away from
        // its pixel.
        view.centre = {ClampToViewRange(x), ClampToViewRange(y)};
        if (TheViewHooks().CrosshairFollowsMouse()) {
            crosshair = d;
        }
    } else if (mode == ZoomStepMode::Centre) {
        view.centre = d;
        crosshair = d;
    }
    UpdateVisibleWindow(view);
    PlaceCrosshair(view, crosshair);
    Redraw();
}

// A positive crosshairMode puts the crosshair in the rectangle's middle, 0 leaves it, and a
// negative one prefers the origin if that is visible, else the middle. An inverted rectangle
// changes neither centre nor zoom.
void ZoomToRect(VIEW_STATE& view, const lRECT& rect, int crosshairMode, bool mark) {
    if (!view.hasSize) {
        return;
    }
    const std::optional<double> zoom = FittedZoom(view, rect, kFitFactor);
    if (zoom) {
        const lPOINT middle = Midpoint(rect);
        SetCentreAndZoom(view, *zoom, middle.x, middle.y, mark);
    }
    if (crosshairMode > 0 && zoom) {
        PlaceCrosshair(view, Midpoint(rect));
    } else if (crosshairMode < 0) {
        if (IsPointInWindow(view, {0, 0})) {
            PlaceCrosshair(view, {0, 0});
        } else if (zoom) {
            PlaceCrosshair(view, Midpoint(rect));
        }
    }
    // The negative mode leaves the redraw to its caller.
    if (crosshairMode >= 0) {
        Redraw();
    }
}

bool ZoomRectToFactor(VIEW_STATE& view, const lRECT& rect, double factor, bool mark) {
    if (!view.hasSize) {
        return false;
    }
    if (const std::optional<double> zoom = FittedZoom(view, rect, factor)) {
        const lPOINT middle = Midpoint(rect);
        SetCentreAndZoom(view, *zoom, middle.x, middle.y, mark);
    }
    // True says that the view has a size, even if an inverted rectangle left it unchanged.
    return true;
}

void ZoomRectToFraction(VIEW_STATE& view, const lRECT& rect, double fraction,
                        double tolerancePercent) {
    if (!view.hasSize || rect.IsInverted()) {
        return;
    }
    const double windowWidth = view.maxPixel.x / view.scale.x;
    const double windowHeight = view.maxPixel.y / view.scale.y;
    // The larger share of the window that the rectangle takes up now. If it fills 0.2 of the width
    // and 0.1 of the height, a wanted fraction of 0.5 multiplies the zoom by 0.5 / 0.2 = 2.5.
    const double ratio = std::max((static_cast<double>(rect.maxx) - rect.minx) / windowWidth,
                                  (static_cast<double>(rect.maxy) - rect.miny) / windowHeight);
    // A zero ratio would divide by zero and a zero fraction would give zoom 0. A rectangle already
    // within the tolerance is not even recentred.
    if (ratio == 0 || fraction == 0 || AlmostEqualPercent(tolerancePercent, ratio, fraction)) {
        return;
    }
    const lPOINT middle = Midpoint(rect);
    SetCentreAndZoom(view, view.zoom * fraction / ratio, middle.x, middle.y, false);
}

void ShowAllData(VIEW_STATE& view, lRECT data, const lRECT& frame, bool includeOrigin,
                 bool withFrame, bool mark) {
    // An empty job keeps its zoom: the origin alone would zoom to one inch.
    if (!data.IsInverted()) {
        data = lRECT::Intersection(
            data, {-kMaxCoordinate, -kMaxCoordinate, kMaxCoordinate, kMaxCoordinate});
        if (includeOrigin) {
            data.IncludePoint(0, 0);
        }
        // Data shrunk to a single point takes in the frame even without withFrame, so there is
        // something to fit.
        if (withFrame || (data.maxx == data.minx && data.maxy == data.miny)) {
            data.Include(frame);
        }
    }
    ZoomToRect(view, data, -1, mark);
}

void ComputeDataExtents(VIEW_STATE& view, bool includeOrigin, bool withFrame, bool mark) {
    ShowAllData(view, GetBoardExtent(true, false, true, 0), TheFrame().rect, includeOrigin,
                withFrame, mark);
}

// An inverted extent leaves centre and zoom alone, though mode 1 still asks for a redraw.
void ZoomOnSelection(VIEW_STATE& view) {
    ZoomToRect(view, GetBankExtent(kSelectedBank, true, true, true, nullptr), 1, false);
}

bool ZoomToBox(VIEW_STATE& view, const lRECT& box) {
    if (box.IsInverted()) {
        return false;
    }
    ZoomToRect(view, box, 1, false);
    // True means that the box was usable; a view without a size is still left as it was.
    return true;
}

void SetReferenceZoom(VIEW_STATE& view) {
    view.referenceZoom = view.zoom;
    StatusMessage("Reference zoom level set to %g", view.zoom);
}

// Switches between two zooms around the crosshair: with reference 2 and zoom 5, the first call
// stores 5 and goes to 2, and the next finds the zoom equal to the reference and returns to 5. The
// comparison is exact, so any other zoom replaces the stored one.
void ZoomToReference(VIEW_STATE& view) {
    double zoom = view.referenceZoom;
    if (view.zoom == view.referenceZoom) {
        zoom = view.previousZoom;
    } else {
        view.previousZoom = view.zoom;
    }
    SetView(view, zoom, view.crosshair.x, view.crosshair.y, true, true);
}

// Besides redrawing, this makes the crosshair point the centre at the same zoom.
void RedrawAtCursor(VIEW_STATE& view) {
    SetView(view, view.zoom, view.crosshair.x, view.crosshair.y, true, true);
}

} // namespace kv::view
