#pragma once

#include "geometry/primitives/point.hpp"

namespace kv::view {

// What the view state asks of the parts of the view built later: the editing
// tools' cursor outlines follow the scale, the crosshair, the frame and the
// cursor are drawn in XOR by the overlays, and two menu options steer the
// crosshair. The view widget installs the real one. The defaults draw through
// the overlay target (nothing without one) and read the options; the zoom
// mark is not kept.
class ViewHooks {
public:
    virtual ~ViewHooks() = default;
    // The scale changed: drop the cursor outline cache.
    virtual void ScaleChanged() {}
    // The crosshair point moved; draw it at its new place.
    virtual void CrosshairMoved() {}
    // View ▸ Crosshair cursor follows mouse cursor.
    virtual bool CrosshairFollowsMouse();
    // View ▸ Full-Screen Cursor.
    virtual bool FullScreenCursor();
    // One XOR line in window pixels, both ends drawn: drawing it again
    // removes it.
    virtual void XorLine(const END_PTS& pixels);
    // Draws the frame in XOR, or removes it when drawn.
    virtual void ToggleFrameOverlay();
    // Draws all the XOR overlays, or removes them when drawn.
    virtual void ToggleOverlays();
    // A zoom with the mark argument changed the zoom: bit 0x04 of the view
    // option byte of the settings.
    virtual void MarkZoomChanged() {}
    // Moves the mouse pointer onto the window pixel; the mouse move this
    // causes leaves the crosshair where it is. Nothing where the window
    // system refuses it.
    virtual void WarpPointer(lPOINT /*pixel*/) {}
};

ViewHooks& TheViewHooks();
// Null puts the default back.
void SetViewHooks(ViewHooks* hooks);

} // namespace kv::view
