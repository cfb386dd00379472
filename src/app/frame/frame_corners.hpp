#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "view/navigation/view_state.hpp"

namespace kv {

// The corner Go To Frame Corner goes to: of the lower-left and upper-right
// corners (all four, counter-clockwise from the lower-left, in four-corners
// mode) the one nearest the cursor, the first of equally near ones; when the
// cursor is on it, the one before it, wrapping to the last.
lPOINT NextFrameCorner(const lRECT& frame, lPOINT cursor, bool fourCorners);
// Moves the cursor to that corner of the view's frame and shows it.
void GoToNextFrameCorner(view::VIEW_STATE& view);

// -1 while the lower-left corner is grabbed (the whole frame follows the
// cursor), 1 the upper-right one, 0 none.
int GrabbedFrameCorner();
// Grabs that corner (0 lets go), the frame's overlay drawn again.
void SetFrameGrab(int state);

// The box typed as two corners, normalised; a width of 0 takes the old box's
// width from the first corner's x, a height of 0 the old height from its y.
lRECT BoxFromTypedCorners(lPOINT first, lPOINT second, const lRECT& old);
// The typed corners become the frame (recorded as Frame) or the settings'
// workspace (recorded as Workspace), as BoxFromTypedCorners makes them.
void SetFrameOrWorkspace(bool isFrame, lPOINT first, lPOINT second);

} // namespace kv
