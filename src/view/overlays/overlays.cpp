/*
 * Holds the surface the overlays draw on and the hooks other subsystems plug in, and runs the
 * overlays in a fixed order after a render. The fresh picture has no XOR drawings yet, so each is
 * made once; between renders the same calls erase them. Target and seams are borrowed pointers and
 * must outlive their use here.
 */
#include "view/overlays/overlays.hpp"

#include "view/navigation/view_state.hpp"
#include "view/overlays/blankout_drawing.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/frame_overlay.hpp"
#include "view/overlays/rubber_frame.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/overlays/view_mark.hpp"

namespace kv::view {

namespace {

RENDER_TARGET* overlayTarget = nullptr;
OverlaySeams defaultSeams;
OverlaySeams* installedSeams = &defaultSeams;
OverlayPainter navigatorPainter = nullptr;

} // namespace

void SetOverlayTarget(RENDER_TARGET* target) {
    overlayTarget = target;
}

RENDER_TARGET* OverlayTarget() {
    return overlayTarget;
}

OverlaySeams& TheOverlaySeams() {
    return *installedSeams;
}

void SetOverlaySeams(OverlaySeams* seams) {
    installedSeams = seams != nullptr ? seams : &defaultSeams;
}

void SetNavigatorOverlayPainter(OverlayPainter painter) {
    navigatorPainter = painter;
}

std::uint32_t OverlayPenColour() {
    return GetHighlightColor(TheView());
}

void XorOverlayLine(const END_PTS& pixels) {
    if (overlayTarget != nullptr) {
        overlayTarget->XorLine(pixels, OverlayPenColour());
    }
}

void DrawOverlays() {
    if (overlayTarget == nullptr) {
        return;
    }
    VIEW_STATE& view = TheView();
    // The view may have scrolled or zoomed since the last paint, so the pixel is derived again
    // from the database point before the overlays draw.
    view.crosshairPixel = UnitsToPixel(view, view.crosshair.x, view.crosshair.y);
    DrawBlankouts(*overlayTarget, view);
    if (navigatorPainter != nullptr) {
        navigatorPainter(*overlayTarget, view);
    }
    DrawGridIfShown(true);
    XorFrameOverlay();
    XorMark();
    RedrawRubberFrame(view);
    TheOverlaySeams().RedrawEditCursor();
    CROSSHAIR_CURSOR& cursor = TheCrosshairCursor();
    // A true left from before the render would describe pixels that are gone.
    cursor.shown = false;
    DrawCrosshairCursor(view, cursor, TheFrame(), true);
    TheOverlaySeams().PaintRegisteredOverlays(*overlayTarget);
}

void ToggleXorOverlays() {
    // False keeps the grid's origin, so the same points are hit and vanish.
    DrawGridIfShown(false);
    XorFrameOverlay();
    XorMark();
    CROSSHAIR_CURSOR& cursor = TheCrosshairCursor();
    DrawCrosshairCursor(TheView(), cursor, TheFrame(), !cursor.shown);
}

} // namespace kv::view
