#pragma once

#include "view/navigation/view_state.hpp"

namespace kv::view {

// The rubber frame a framing tool drags from the press to the mouse, drawn
// in XOR, or a rubber line for the tools that pick a line.
struct RUBBER_FRAME {
    bool shown = false;
    bool asLine = false;
    lPOINT start{0, 0};
    lPOINT end{0, 0};
};

RUBBER_FRAME& TheRubberFrame();

// A window pixel's point starts the frame (start) or drags its corner there;
// a pixel outside plus or minus 1,000,000,000 is ignored.
void RubberBandToMouse(VIEW_STATE& view, bool start, lPOINT pixel, bool asLine);
// The view was painted afresh: a frame still shown is drawn again.
void RedrawRubberFrame(const VIEW_STATE& view);
// Takes the frame away; the box it spanned, normalised.
lRECT EndRubberFrame(const VIEW_STATE& view);

} // namespace kv::view
