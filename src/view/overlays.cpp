/*
 * Keeps a borrowed pointer to the overlays' surface and restores the crosshair after a render.
 */
#include "view/overlays.hpp"

#include "view/crosshair_cursor.hpp"

namespace kv::view {

namespace {

RENDER_TARGET* overlayTarget = nullptr;

} // namespace

void SetOverlayTarget(RENDER_TARGET* target) {
    overlayTarget = target;
}

RENDER_TARGET* OverlayTarget() {
    return overlayTarget;
}

void DrawOverlays() {
    CROSSHAIR_CURSOR& cursor = TheCrosshairCursor();
    // Without this reset a crosshair still marked as shown would not be drawn.
    cursor.shown = false;
    DrawCrosshairCursor(TheView(), cursor, TheFrame(), true);
}

} // namespace kv::view
