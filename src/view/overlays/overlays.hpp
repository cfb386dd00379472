#pragma once

#include "geometry/primitives/point.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/render_target.hpp"

#include <cstdint>

namespace kv::view {

// Where the overlays draw: the view's surface. Null (the default) leaves
// every overlay operation to change its state only.
void SetOverlayTarget(RENDER_TARGET* target);
RENDER_TARGET* OverlayTarget();

// The colour of the cursor pen in force (focus or not).
std::uint32_t OverlayPenColour();
// One line in window pixels XORed in the pen colour on the overlay target.
void XorOverlayLine(const END_PTS& pixels);

// After every render, in this order: the blankouts, the navigator's marks,
// the screen grid (a
// draggable one re-anchored at the crosshair), the frame, the mark, the
// editing cursor, the crosshair (taken as not drawn), the painters of later
// subsystems.
void DrawOverlays();
// The navigator's marks, drawn right after the blankouts; null (the
// default) draws none. The navigator's room installs its painter.
using OverlayPainter = void (*)(RENDER_TARGET& target, const VIEW_STATE& view);
void SetNavigatorOverlayPainter(OverlayPainter painter);

// The XOR overlays (grid, frame, mark, crosshair) drawn again: shown ones
// disappear, and a second call brings them back.
void ToggleXorOverlays();

// What the overlays ask of subsystems built later: the editing cursor and
// the painters registered by the job-extents worker. The defaults draw
// nothing.
class OverlaySeams {
public:
    virtual ~OverlaySeams() = default;
    // Marks the editing cursor as not drawn and draws it.
    virtual void RedrawEditCursor() {}
    // The crosshair moved: an editing tool's rubber element follows it.
    virtual void FollowCrosshair() {}
    virtual void PaintRegisteredOverlays(RENDER_TARGET& /*target*/) {}
};
OverlaySeams& TheOverlaySeams();
// Null puts the default back.
void SetOverlaySeams(OverlaySeams* seams);

} // namespace kv::view
