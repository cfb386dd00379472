#pragma once

#include "view/navigation/view_state.hpp"

#include <optional>

namespace kv::view {

// A fitted rectangle fills this share of the window's tighter direction.
inline constexpr double kFitFactor = 0.9;
inline constexpr double kZoomStepFactor = 1.39;

// How ZoomStep places the view: 0 the menu steps (centre and crosshair to the
// point), 1 the wheel (the point under the mouse stays), others keep both.
enum class ZoomStepMode : int { Centre = 0, KeepPoint = 1, Stay = 2 };

// The view the job file stores.
struct VIEW_RECORD {
    lPOINT centre{0, 0};
    double zoom = 1.0;
    lPOINT crosshair{0, 0};
};

// Setting the view; points outside plus or minus 1,000,000,000 are refused
// (false), with a beep when a redraw was asked for.
bool SetCentreAndZoom(VIEW_STATE& view, double zoom, std::int32_t x, std::int32_t y, bool mark);
bool SetView(VIEW_STATE& view, double zoom, std::int32_t x, std::int32_t y, bool redraw, bool mark);
bool ShowPointInView(VIEW_STATE& view, std::int32_t x, std::int32_t y, bool redraw);
void SetCentre(VIEW_STATE& view, std::int32_t x, std::int32_t y);
// False for an invalid new centre or no move.
bool PanByPixels(VIEW_STATE& view, std::int32_t dx, std::int32_t dy);
void SetViewFromRecord(VIEW_STATE& view, const VIEW_RECORD& saved);

// One zoom step around the pixel (the crosshair's when none); refused with a
// beep while drawing is suspended.
void ZoomStep(VIEW_STATE& view, bool up, std::optional<lPOINT> pixel, ZoomStepMode mode);
// Crosshair mode: above 0 to the rectangle's middle, below 0 to the origin
// when it is visible (else the middle), 0 unchanged. An empty rectangle keeps
// the zoom; a zero-size one counts as one inch or one centimetre.
void ZoomToRect(VIEW_STATE& view, const lRECT& rect, int crosshairMode, bool mark);
bool ZoomRectToFactor(VIEW_STATE& view, const lRECT& rect, double factor, bool mark);
void ZoomRectToFraction(VIEW_STATE& view, const lRECT& rect, double fraction,
                        double tolerancePercent);
// Show All over the given data and reference frame boxes.
void ShowAllData(VIEW_STATE& view, lRECT data, const lRECT& frame, bool includeOrigin,
                 bool withFrame, bool mark);
// Show All over the board's elements and the view's frame.
void ComputeDataExtents(VIEW_STATE& view, bool includeOrigin, bool withFrame, bool mark);
void ZoomOnSelection(VIEW_STATE& view);
// The board's request to show a box; false for an empty box.
bool ZoomToBox(VIEW_STATE& view, const lRECT& box);

void SetReferenceZoom(VIEW_STATE& view);
// To the reference zoom, or back to the zoom before when already there.
void ZoomToReference(VIEW_STATE& view);
// The crosshair becomes the centre.
void RedrawAtCursor(VIEW_STATE& view);

} // namespace kv::view
