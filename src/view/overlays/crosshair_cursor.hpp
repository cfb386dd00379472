#pragma once

#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"

#include <vector>

namespace kv::view {

// The crosshair cursor, drawn in XOR: drawn once to show, again to hide.
struct CROSSHAIR_CURSOR {
    bool shown = false;
    // Half the small cursor's size in pixels.
    lPOINT halfSize{16, 16};
};

CROSSHAIR_CURSOR& TheCrosshairCursor();

// The lines of the cursor in window pixels, each reaching one pixel past its
// end: across the window with the full-screen cursor outside corner drags,
// else the small cursor's arms clipped to the window (only the right and
// upper ones while the frame moves, the left and lower ones while its upper
// corner follows). Empty when the small cursor lies outside the window.
std::vector<END_PTS> CrosshairCursorLines(const VIEW_STATE& view, const CROSSHAIR_CURSOR& cursor,
                                          FrameCornerMode mode, bool fullScreen);
void DrawCrosshairCursor(const VIEW_STATE& view, CROSSHAIR_CURSOR& cursor, const VIEW_FRAME& frame,
                         bool show);
// Starts a corner drag in the mode, the cursor redrawn in that drag's form.
void BeginFrameCornerDrag(const VIEW_STATE& view, CROSSHAIR_CURSOR& cursor, VIEW_FRAME& frame,
                          FrameCornerMode mode);
// Ends a corner drag, the cursor redrawn in its plain form.
void EndFrameCornerDrag(const VIEW_STATE& view, CROSSHAIR_CURSOR& cursor, VIEW_FRAME& frame);

} // namespace kv::view
