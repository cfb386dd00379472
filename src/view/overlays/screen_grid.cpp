/*
 * Works out a grid spacing that stays readable at the view's zoom, XORs a plus at the grid points
 * in the window, and snaps points to the same lattice. Drawing and snapping share one stored
 * spacing and origin, so UpdateGridSpacing has to run after a change of zoom, grid step or option.
 * A grid on screen must be erased with its old spacing and origin before either changes. A shown
 * grid is either draggable, its origin following the crosshair, or anchored, with operation points
 * snapping to it.
 */
#include "view/overlays/screen_grid.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "job/file/job_side_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/overlays/overlays.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kv::view {

namespace {

constexpr std::uint32_t kGridColour = 0xC0C0C0;
constexpr double kFixedMinimumMils = 100.0;
constexpr double kVaryingMinimumMils = 275.0;
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kSnapReach = 2000000000;
constexpr double kLeastPixelGap = 2.0;

CrosshairAligner defaultAligner;
CrosshairAligner* installedAligner = &defaultAligner;

// The first multiple of step from origin at or above low.
std::int64_t FirstGridLine(std::int64_t low, std::int64_t origin, std::int64_t step) {
    const std::int64_t d = low - origin;
    // Division truncates toward zero, so only a positive remainder needs a step up. From origin 0
    // with step 10, low 25 gives 2, then 3, so 30; low -25 gives -2, so -20.
    std::int64_t q = d / step;
    if (q * step < d) {
        ++q;
    }
    return origin + q * step;
}

void XorPlus(RENDER_TARGET& target, lPOINT p) {
    // Only the middle row covers the centre, as a second XOR there would blank it.
    target.XorSpan(p.y - 1, p.x, p.x, kGridColour);
    target.XorSpan(p.y, p.x - 1, p.x + 1, kGridColour);
    target.XorSpan(p.y + 1, p.x, p.x, kGridColour);
}

std::int32_t SnapCoordinate(std::int32_t v, std::int32_t origin, std::int32_t step) {
    if (step == 0) {
        return v;
    }
    // The difference of two 32-bit values may not fit 32 bits, so it is limited before narrowing.
    const auto d = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{v} - origin, -kSnapReach, kSnapReach));
    std::int32_t snapped = RoundToStep(d, step);
    if (snapped == kNoCoordinate) {
        // Falls back to the multiple nearer zero: -27 with step 10 gives -20.
        snapped = d - d % step;
    }
    return ClampToViewRange(std::int64_t{origin} + snapped);
}

lPOINT UserSpacing() {
    const lPOINT& step = JobSideState().gridStep;
    return {std::max(step.x, 1), std::max(step.y, 1)};
}

std::string SpacingText(std::int32_t v) {
    return FormatLengthDouble(v);
}

} // namespace

SCREEN_GRID& TheGrid() {
    static SCREEN_GRID grid;
    return grid;
}

bool IsGridShown() {
    return ViewOption(kGridShown);
}

bool IsGridFixed() {
    return ViewOption(kGridFixedInterval);
}

bool IsGridAnchored() {
    return ViewOption(kGridAnchored);
}

std::int32_t AdjustGridSpacing(SCREEN_GRID& grid, const VIEW_STATE& view, std::int32_t spacing) {
    const double unitsPerMil = UnitsPerMil();
    const double zoom = view.zoom > 0.0 ? view.zoom : 1.0;
    if (IsGridFixed()) {
        // Only ever sets the flag, so either axis can make the grid too fine; the caller clears it
        // first. At zoom 2 the least spacing is 50 mils.
        if (RoundWide(kFixedMinimumMils * unitsPerMil / zoom) > spacing) {
            grid.tooFine = true;
        }
        return spacing;
    }
    const std::int64_t least = RoundWide(kVaryingMinimumMils * unitsPerMil / zoom);
    std::int64_t s = std::max(spacing, 1);
    // With a least of 275, a spacing of 10 grows to 1000 and is then halved to 500, which still
    // reaches it. 64 bits leave room for one step past the 32-bit limit.
    while (s < least && s <= kInt32Max) {
        s *= 10;
    }
    if (s / 2 >= least && s / 2 >= 1) {
        s /= 2;
    }
    return static_cast<std::int32_t>(std::min(s, kInt32Max));
}

void UpdateGridSpacing(const VIEW_STATE& view) {
    SCREEN_GRID& grid = TheGrid();
    grid.tooFine = false;
    const lPOINT user = UserSpacing();
    grid.spacing = {AdjustGridSpacing(grid, view, user.x), AdjustGridSpacing(grid, view, user.y)};
    const bool shown = IsGridShown();
    // At most one of these two holds, and neither while the grid is hidden.
    grid.draggable = shown && !IsGridAnchored();
    grid.snaps = shown && IsGridAnchored();
}

void DrawGrid(bool reanchor) {
    SCREEN_GRID& grid = TheGrid();
    const VIEW_STATE& view = TheView();
    if (grid.tooFine || grid.spacing.x <= 0 || grid.spacing.y <= 0) {
        return;
    }
    if (reanchor) {
        // Done before the target is checked, so the origin follows the crosshair even with nothing
        // to draw on.
        grid.origin = view.crosshair;
    }
    RENDER_TARGET* target = OverlayTarget();
    // Points closer than two pixels (odd screen metrics) would only fill the
    // window and cost a loop per pixel.
    if (target == nullptr || grid.spacing.x * view.scale.x < kLeastPixelGap ||
        grid.spacing.y * view.scale.y < kLeastPixelGap) {
        return;
    }
    const lRECT& w = view.visibleWindow;
    // 64-bit counters let the last step pass the window's edge without overflowing.
    const std::int64_t firstX = FirstGridLine(w.minx, grid.origin.x, grid.spacing.x);
    const std::int64_t firstY = FirstGridLine(w.miny, grid.origin.y, grid.spacing.y);
    for (std::int64_t y = firstY; y <= w.maxy; y += grid.spacing.y) {
        for (std::int64_t x = firstX; x <= w.maxx; x += grid.spacing.x) {
            const lPOINT p =
                UnitsToPixel(view, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            if (p.x >= 0 && p.y >= 0 && p.x <= view.maxPixel.x && p.y <= view.maxPixel.y) {
                XorPlus(*target, p);
            }
        }
    }
}

void DrawGridIfShown(bool reanchor) {
    if (IsGridShown()) {
        DrawGrid(reanchor && TheGrid().draggable);
    }
}

void ToggleGridOption(GridOption which) {
    const VIEW_STATE& view = TheView();
    SCREEN_GRID& grid = TheGrid();
    switch (which) {
    case GridOption::Shown:
        // Switched off, the grid is no longer draggable: drawn where it was,
        // it disappears.
        FlipViewOption(kGridShown);
        UpdateGridSpacing(view);
        DrawGrid(grid.draggable);
        break;
    case GridOption::Interval:
        // Erased here, while the old spacing is still stored.
        DrawGridIfShown(false);
        FlipViewOption(kGridFixedInterval);
        UpdateGridSpacing(view);
        DrawGridIfShown(true);
        break;
    case GridOption::Anchoring:
        FlipViewOption(kGridAnchored);
        UpdateGridSpacing(view);
        // A grid that becomes draggable jumps from its old origin to the crosshair; one that
        // becomes anchored stays as drawn.
        if (grid.draggable) {
            DrawGrid(false);
            DrawGrid(true);
        }
        break;
    }
}

void RecomputeGrid() {
    DrawGridIfShown(false);
    UpdateGridSpacing(TheView());
    DrawGridIfShown(true);
}

void RedrawGridTwice() {
    if (TheGrid().draggable) {
        // Erases at the old origin, then draws at the crosshair, which must already hold its new
        // place.
        DrawGrid(false);
        DrawGrid(true);
    }
}

lPOINT SnapToGrid(lPOINT point) {
    const SCREEN_GRID& grid = TheGrid();
    // Goes by the adjusted spacing, not the step the user set.
    return {SnapCoordinate(point.x, grid.origin.x, grid.spacing.x),
            SnapCoordinate(point.y, grid.origin.y, grid.spacing.y)};
}

lPOINT SnapToGrid(DPOINT point) {
    return SnapToGrid(lPOINT{RoundClamped(point.x), RoundClamped(point.y)});
}

std::string FormatGridSpacing(bool forceSingle) {
    const lPOINT user = UserSpacing();
    if (forceSingle || user.x == user.y) {
        return SpacingText(user.x);
    }
    return FormatPointInUnits(user.x, user.y, ", ", false);
}

std::string GridMacroText() {
    const lPOINT user = UserSpacing();
    std::string text = IsGridShown() ? "On" : "Off";
    text += IsGridFixed() ? ", Fixed" : ", Variable";
    text += IsGridAnchored() ? ", Anchored" : ", Dragged";
    return text + ", X=" + SpacingText(user.x) + ", Y=" + SpacingText(user.y);
}

CrosshairAligner& TheCrosshairAligner() {
    return *installedAligner;
}

void SetCrosshairAligner(CrosshairAligner* aligner) {
    installedAligner = aligner != nullptr ? aligner : &defaultAligner;
}

bool AlignCrosshairToClosest(VIEW_STATE& view, std::int32_t tolerance) {
    return TheCrosshairAligner().PickElementAt(view, tolerance);
}

lPOINT GetOperationPoint(VIEW_STATE& view) {
    CrosshairAligner& aligner = TheCrosshairAligner();
    // A successful pick wins over the grid, so the crosshair is returned without grid snapping.
    if (aligner.AutoSnap() && AlignCrosshairToClosest(view, aligner.SnapTolerance())) {
        return view.crosshair;
    }
    const SCREEN_GRID& grid = TheGrid();
    if (!grid.snaps) {
        return view.crosshair;
    }
    const lPOINT snapped = SnapToGrid(view.crosshair);
    if (IsPointInWindow(view, snapped)) {
        view.crosshair = snapped;
        return snapped;
    }
    // The snapped point lies outside the window, so the grid points around it are tried from the
    // lowest y and x up, and the first one inside wins. With the window ending at x 270 and a
    // spacing of 100, a snapped 300 can give way to 200.
    for (std::int64_t j = -1; j <= 1; ++j) {
        for (std::int64_t i = -1; i <= 1; ++i) {
            const lPOINT p{ClampToViewRange(snapped.x + i * grid.spacing.x),
                           ClampToViewRange(snapped.y + j * grid.spacing.y)};
            if (IsPointInWindow(view, p)) {
                view.crosshair = p;
                return p;
            }
        }
    }
    // No grid point tried lies in the window, so the crosshair stays unsnapped.
    return view.crosshair;
}

} // namespace kv::view
