/*
 * Holds the one view's position, scale and window, and converts between database units and pixels.
 * Changes flow one way: pixels per millimetre give pixels per unit and the zoom limits, the
 * clamped zoom gives the scale, and centre, scale and window size together give the visible
 * window. Code that changes an earlier value must therefore refresh the later ones, as
 * UpdateViewScale and SetZoom do. A counter holds drawing back, and the last release repaints what
 * is owed.
 */
#include "view/navigation/view_state.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/services.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/overlays/screen_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv::view {

namespace {

constexpr double kViewLimit = kMaxCoordinate;
constexpr double kInt32Span = 2147483647.0;

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double RoundHalfAway(double v) {
    return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

// centre + round(offset), kept within the valid coordinate range.
std::int32_t OffsetInRange(std::int32_t centre, double offset) {
    const double v = static_cast<double>(centre) + RoundHalfAway(offset);
    return static_cast<std::int32_t>(std::clamp(v, -kViewLimit, kViewLimit));
}

} // namespace

std::int32_t ClampToViewRange(std::int64_t v) {
    return ClampToCoordinateRange(v);
}

std::int64_t RoundWide(double v) {
    // Far beyond any coordinate, yet a sum of two stays within 64 bits.
    constexpr double kWideLimit = 4.0e18;
    // A NaN would pass through std::clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::clamp(RoundHalfAway(v), -kWideLimit, kWideLimit));
}

VIEW_STATE& TheView() {
    // Scaled from the start, so that the zoom limits hold before the window
    // reports its size.
    static VIEW_STATE view = [] {
        VIEW_STATE initial;
        UpdateViewScale(initial);
        return initial;
    }();
    return view;
}

std::int32_t RoundClamped(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    // Both bounds, -2147483648 and 2147483647, are exact in a double, so the cast below cannot
    // overflow.
    const double r = std::clamp(RoundHalfAway(v), -kInt32Span - 1.0, kInt32Span);
    return static_cast<std::int32_t>(r);
}

lPOINT RoundPoint(double x, double y) {
    return {RoundClamped(x), RoundClamped(y)};
}

// The offset from the centre is rounded before the centre pixel is added, which keeps the picture
// symmetrical. With centre 1000, scale 0.5 and centre pixel 400, x = 1005 gives 403 and x = 995
// gives 397; rounding the sum 397.5 instead would give 398.
lPOINT UnitsToPixel(const VIEW_STATE& view, std::int32_t x, std::int32_t y) {
    const double dx = (static_cast<double>(x) - view.centre.x) * view.scale.x;
    const double dy = (static_cast<double>(view.centre.y) - y) * view.scale.y;
    return RoundPoint(RoundHalfAway(dx) + view.centrePixel.x,
                      RoundHalfAway(dy) + view.centrePixel.y);
}

// Keeps the fraction that UnitsToPixel rounds away: 402.5 where that gives 403.
DPOINT UnitsToPixelDouble(const VIEW_STATE& view, double x, double y) {
    return {(x - view.centre.x) * view.scale.x + view.centrePixel.x,
            (view.centre.y - y) * view.scale.y + view.centrePixel.y};
}

// Inverse of UnitsToPixel only up to rounding: in the example there, 1005 becomes pixel 403, which
// comes back as 1006. The scale must not be zero.
lPOINT PixelToUnits(const VIEW_STATE& view, std::int32_t px, std::int32_t py) {
    const double dx = (static_cast<double>(px) - view.centrePixel.x) / view.scale.x;
    const double dy = (static_cast<double>(view.centrePixel.y) - py) / view.scale.y;
    return RoundPoint(RoundHalfAway(dx) + view.centre.x, RoundHalfAway(dy) + view.centre.y);
}

lPOINT ScaleVector(const VIEW_STATE& view, std::int32_t dx, std::int32_t dy) {
    // dy is widened before the sign changes, since negating the smallest int32_t would overflow.
    return RoundPoint(dx * view.scale.x, -static_cast<double>(dy) * view.scale.y);
}

bool IsPointInWindow(const VIEW_STATE& view, lPOINT p) {
    const lPOINT pixel = UnitsToPixel(view, p.x, p.y);
    return pixel.x >= 0 && pixel.x <= view.maxPixel.x && pixel.y >= 0 && pixel.y <= view.maxPixel.y;
}

// Two opposite corners are enough: when both lie inside, so does the whole rectangle.
bool IsRectInWindow(const VIEW_STATE& view, const lRECT& r) {
    return IsPointInWindow(view, {r.minx, r.miny}) && IsPointInWindow(view, {r.maxx, r.maxy});
}

// Unlike IsRectInWindow this takes pixels and accepts partial overlap, even a shared edge pixel.
bool IsPixelRectVisible(const VIEW_STATE& view, const lRECT& r) {
    return r.maxx >= 0 && r.maxy >= 0 && r.minx <= view.maxPixel.x && r.miny <= view.maxPixel.y;
}

bool IsValidViewPoint(std::int64_t x, std::int64_t y) {
    return x >= -kMaxCoordinate && x <= kMaxCoordinate && y >= -kMaxCoordinate &&
           y <= kMaxCoordinate;
}

void SuspendDrawing(VIEW_STATE& view) {
    ++view.drawSuspend;
}

void ResumeDrawing(VIEW_STATE& view) {
    // The first test keeps a surplus call from taking the counter below zero. With nested
    // suspensions, going from 2 to 1 does nothing more; only the step to 0 restores the pen and
    // redraws.
    if (view.drawSuspend > 0 && --view.drawSuspend == 0 && ViewService().ViewWindowExists()) {
        SetCursorPenIndex(view, ViewService().ViewHasFocus() ? 0 : 1);
        ViewService().RedrawViewIfChanged();
    }
}

void SetCursorPenIndex(VIEW_STATE& view, int pen) {
    if (view.cursorPen == pen) {
        return;
    }
    // XOR drawing erases only when repeated in the same colour, so the overlays go off in the old
    // pen and come back in the new one.
    TheViewHooks().ToggleOverlays();
    view.cursorPen = pen;
    TheViewHooks().ToggleOverlays();
}

std::uint32_t GetHighlightColor(const VIEW_STATE& view) {
    return view.cursorPen == 1 ? kUnfocusedPenColor : kFocusPenColor;
}

void SetViewScale(VIEW_STATE& view, double sx, double sy) {
    view.scale = {sx, sy};
    view.halfScale = {sx * 0.5, sy * 0.5};
}

// Needs the scale and window size already set. With maxPixel.x 799, centrePixel.x 399 and scale
// 0.5 the window reaches 798 units left of the centre and 800 right. Since y is flipped, the
// bottom pixel row gives the lower y bound.
void UpdateVisibleWindow(VIEW_STATE& view) {
    const DPOINT s = view.scale;
    const lPOINT c = view.centrePixel;
    const lPOINT m = view.maxPixel;
    view.visibleWindow = {
        OffsetInRange(view.centre.x, -c.x / s.x), OffsetInRange(view.centre.y, (c.y - m.y) / s.y),
        OffsetInRange(view.centre.x, (m.x - c.x) / s.x), OffsetInRange(view.centre.y, c.y / s.y)};
}

void SetWindowOrigin(VIEW_STATE& view, std::int32_t x, std::int32_t y) {
    // maxPixel is an index, so the window is one pixel wider: 799 at scale 0.5 spans 800 / 0.5 =
    // 1600 units, and x = 1000 gives a right edge of 2600 and a centre of 1800.
    const std::int64_t maxX =
        x + static_cast<std::int64_t>(RoundHalfAway((view.maxPixel.x + 1.0) / view.scale.x));
    const std::int64_t maxY =
        y + static_cast<std::int64_t>(RoundHalfAway((view.maxPixel.y + 1.0) / view.scale.y));
    view.centre = {ClampToViewRange((x + maxX) / 2), ClampToViewRange((y + maxY) / 2)};
    // Stored directly, because UpdateVisibleWindow would work back from the centre and, with the
    // numbers above, put the left edge at 1002 instead of 1000.
    view.visibleWindow = {ClampToViewRange(x), ClampToViewRange(y), ClampToViewRange(maxX),
                          ClampToViewRange(maxY)};
}

void SetViewSize(VIEW_STATE& view, std::int32_t w, std::int32_t h) {
    view.maxPixel = {w, h};
    view.centrePixel = {w / 2, h / 2};
}

void ResizeView(VIEW_STATE& view, std::int32_t clientWidth, std::int32_t clientHeight) {
    // Client sizes are counts, SetViewSize takes the largest indices: 800 pixels give maxPixel 799
    // and centrePixel 399.
    SetViewSize(view, clientWidth - 1, clientHeight - 1);
    view.hasSize = view.maxPixel.x >= 1 && view.maxPixel.y >= 1;
    if (view.hasSize) {
        UpdateVisibleWindow(view);
    } else {
        view.centrePixel = {0, 0};
        view.maxPixel = {1, 1};
    }
}

// The zoom is not saved, so a zoom changed in between stays changed after RestoreViewGeometry.
VIEW_GEOMETRY SaveViewGeometry(const VIEW_STATE& view) {
    return {view.maxPixel, view.centre, view.visibleWindow, view.scale};
}

void RestoreViewGeometry(VIEW_STATE& view, const VIEW_GEOMETRY& saved) {
    // The setters rebuild centrePixel and halfScale, which the saved record does not carry.
    SetViewSize(view, saved.maxPixel.x, saved.maxPixel.y);
    view.centre = saved.centre;
    view.visibleWindow = saved.visibleWindow;
    SetViewScale(view, saved.scale.x, saved.scale.y);
}

double DatabaseUnitsPerMm() {
    const double perMm = 1000.0 * ResolutionFactor();
    // With a resolution factor of 1 this is 1000 units per millimetre, or about 393.7 otherwise,
    // which makes 10,000 per inch.
    return MetricDatabase() ? perMm : perMm / 2.54;
}

DPOINT ScreenPixelsPerMm(DPOINT overridePerMm, DPOINT screenDpi) {
    if (overridePerMm.x > 0 && overridePerMm.y > 0) {
        return overridePerMm;
    }
    return {screenDpi.x / 25.4, screenDpi.y / 25.4};
}

// Takes the worst case of both axes, the longer half window over the smaller scale, plus a margin.
// At 96 dots per inch, 1000 units per millimetre and a half window of 960 pixels this is about
// 0.00012 + 0.0005 = 0.00062.
double MinZoom(const VIEW_STATE& view) {
    const double halfWindow = std::max(view.centrePixel.x, view.centrePixel.y);
    const double perUnit = std::min(view.pixelsPerUnit.x, view.pixelsPerUnit.y);
    return halfWindow / (perUnit * kInt32Span) + 0.0005;
}

double ClampZoom(const VIEW_STATE& view, double zoom) {
    const double z = zoom == 0 ? 1.0 : zoom;
    // The lower limit wins when a huge window leaves no range: it is the one
    // that keeps coordinates within 32 bits.
    return std::max(MinZoom(view), std::min(z, view.maxZoom));
}

// Tests without clamping and against a fixed lower bound, not MinZoom; 0 is refused here, while
// ClampZoom turns it into 1.0.
bool IsZoomInRange(const VIEW_STATE& view, double zoom) {
    return zoom >= 0.001 && zoom <= view.maxZoom;
}

void UpdateViewScale(VIEW_STATE& view) {
    const double unitsPerMm = DatabaseUnitsPerMm();
    view.pixelsPerUnit = {view.pixelsPerMm.x / unitsPerMm, view.pixelsPerMm.y / unitsPerMm};
    // Must precede SetZoom, which clamps against it. At about 0.00378 pixels per unit the limit is
    // about 529.
    view.maxZoom = 2.0 / std::max(view.pixelsPerUnit.x, view.pixelsPerUnit.y);
    SetZoom(view, view.zoom, false);
}

void SetZoom(VIEW_STATE& view, double zoom, bool mark) {
    const double clamped = ClampZoom(view, zoom);
    if (clamped != view.zoom) {
        view.zoom = clamped;
        view.viewChanged = true;
        if (mark) {
            TheViewHooks().MarkZoomChanged();
        }
    }
    // Done even when the zoom is unchanged, since UpdateViewScale may have altered pixelsPerUnit.
    // The scale comes first because the visible window is computed from it.
    SetViewScale(view, clamped * view.pixelsPerUnit.x, clamped * view.pixelsPerUnit.y);
    UpdateVisibleWindow(view);
    UpdateGridSpacing(view);
    TheViewHooks().ScaleChanged();
}

} // namespace kv::view
