#pragma once

#include "geometry/primitives/point.hpp"
#include "view/navigation/view_state.hpp"

#include <cstdint>
#include <string>

namespace kv::view {

// The screen grid as drawn: the user's spacing (the job's grid step, at
// least 1 on each axis) adjusted to the zoom, the anchor, and what the
// option bits leave of it.
struct SCREEN_GRID {
    lPOINT spacing{1, 1};
    lPOINT origin{0, 0};
    // A fixed interval whose points would lie closer than 100 mils of
    // screen: not drawn.
    bool tooFine = false;
    // Shown and draggable: re-anchored at the crosshair after every render.
    bool draggable = false;
    // Shown and anchored: tool clicks snap to it.
    bool snaps = false;
};

SCREEN_GRID& TheGrid();

// The option bits (view_options.hpp).
bool IsGridShown();
bool IsGridFixed();
bool IsGridAnchored();

// One axis of the user's spacing for the view's zoom. A fixed interval sets
// grid.tooFine when round(100 mils / zoom) exceeds it; a varying one grows
// by tens until round(275 mils / zoom) is reached, then halves once when the
// half still reaches it.
std::int32_t AdjustGridSpacing(SCREEN_GRID& grid, const VIEW_STATE& view, std::int32_t spacing);
// After every zoom change: spacing and flags from the settings.
void UpdateGridSpacing(const VIEW_STATE& view);

// XORs a plus sign of five pixels in RGB(192,192,192) at every grid point in
// the window; with reanchor the origin becomes the crosshair first. Nothing
// when too fine or a spacing is 0.
void DrawGrid(bool reanchor);
// DrawGrid when shown, re-anchoring only when asked and draggable.
void DrawGridIfShown(bool reanchor);
// 0 shown, 1 fixed or varying interval, 2 anchored or draggable.
enum class GridOption : int { Shown = 0, Interval = 1, Anchoring = 2 };
void ToggleGridOption(GridOption which);
// The grid removed, the spacing recomputed, the grid drawn again.
void RecomputeGrid();
// A draggable grid removed and drawn again re-anchored at the crosshair.
void RedrawGridTwice();

// Both coordinates to the nearest whole number of spacings from the origin;
// a spacing of 0 leaves the coordinate.
lPOINT SnapToGrid(lPOINT point);
lPOINT SnapToGrid(DPOINT point);
// The user's spacing in the display unit: one number when both are equal or
// when forced, else the pair.
std::string FormatGridSpacing(bool forceSingle);
// The Grid statement's value: shown, interval, anchoring and the spacing.
std::string GridMacroText();

// What the crosshair alignment asks of the element finder built later. The
// default finds nothing.
class CrosshairAligner {
public:
    virtual ~CrosshairAligner() = default;
    // The auto-snap option of the display settings.
    virtual bool AutoSnap() { return false; }
    // Moves the crosshair onto the closest active element within the
    // tolerance (-1 any distance); false when there is none.
    virtual bool PickElementAt(VIEW_STATE& /*view*/, std::int32_t /*tolerance*/) { return false; }
    virtual std::int32_t SnapTolerance() { return -1; }
};
CrosshairAligner& TheCrosshairAligner();
// Null puts the default back.
void SetCrosshairAligner(CrosshairAligner* aligner);
bool AlignCrosshairToClosest(VIEW_STATE& view, std::int32_t tolerance);

// The point a tool click acts on; the crosshair may move to a grid point in
// the window.
lPOINT GetOperationPoint(VIEW_STATE& view);

} // namespace kv::view
