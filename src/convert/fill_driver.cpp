/*
 * Runs the hatch fill of a polygon list by turning the polygons, setting phases and outline flags
 * in the shared FILL_STATE, and handing each polygon to an installable scan-line callback.
 * FillPolygons wraps the passes in progress messages, a final commit and out-of-memory cleanup,
 * while FillPolygonPasses runs the same passes without committing. Each pass picks its sequence of
 * fills from the style and may turn the list again for a second direction. The turn is kept both
 * in the state and in the global rotation, so the two must change together. ScanPolygon serves the
 * callback, turning one contour into crossings of the line at scanY.
 */
#include "convert/fill_driver.hpp"

#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/polygon/rebuild_progress.hpp"
#include "geometry/primitives/rotation.hpp"

#include <cmath>
#include <new>
#include <utility>

namespace kv {

namespace {

// Fill styles, by what the driver does with them.
constexpr std::int32_t kStyleLayerPhasedFirst = 0;
constexpr std::int32_t kStyleLayerPhasedLast = 1;
constexpr std::int32_t kStyleDiagonalVent = 2;
constexpr std::int32_t kStylePlain = 3;
constexpr std::int32_t kStyleOutlinedAtAngle = 4;
constexpr std::int32_t kStyleVent = 5;
constexpr std::int32_t kStyleVentCrossed = 6;
constexpr std::int32_t kStyleCrossed = 11;

constexpr double kSqrt2 = 1.4142135623730951;

// The reference lets SetScanLineFill assign the single process-wide callback; while it is empty,
// FillOne skips the polygon.
ScanLineFillFn& InstalledFill() {
    static ScanLineFillFn fill;
    return fill;
}

void FillOne(FILL_STATE& state, NESTED_POINT_POLYGON& polygon) {
    if (InstalledFill()) {
        InstalledFill()(state, polygon);
    }
}

void FillAll(FILL_STATE& state, POINT_POLYGON_LIST& list) {
    for (NestedPointPolygonPtr& polygon : list) {
        FillOne(state, *polygon);
    }
}

void FillWithIslands(FILL_STATE& state, POINT_POLYGON_LIST& list) {
    ForEachPolygonWithIslands(list,
                              [&state](NESTED_POINT_POLYGON& polygon) { FillOne(state, polygon); });
}

void SetOutlineFlags(FILL_STATE& state, bool on) {
    state.outlineOuter = on;
    state.outlineHoles = on;
}

void SetOutlineFlagsFromVent(FILL_STATE& state, const FILL_SETTINGS& settings) {
    state.outlineOuter = (settings.ventFlags & kVentOutlineOuter) != 0;
    state.outlineHoles = (settings.ventFlags & kVentOutlineHoles) != 0;
}

// The test is exact and also holds for zero and negative multiples such as -720.
bool IsWholeTurn(double degrees) {
    return std::fmod(degrees, 360.0) == 0;
}

// The polygons turned further; the turn in force, which the global rotation
// then holds, is the sum. A further whole turn leaves an earlier turn in
// force, so that the next pass still starts from unturned polygons.
void TurnPolygons(FILL_STATE& state, POINT_POLYGON_LIST& list, double angle) {
    RotatePolygonList(list, angle);
    // Subtracted because RotatePolygonList turns by minus the angle: an angle of -45 leaves
    // rotationDegrees at 45.
    state.rotationDegrees -= angle;
    state.rotated = !IsWholeTurn(state.rotationDegrees);
    // RotatePolygonList has just loaded this step's turn alone, so the global rotation is set
    // again to the accumulated one.
    GLOBAL_ROTATION.SetAngle(state.rotationDegrees);
}

void TurnBack(FILL_STATE& state, POINT_POLYGON_LIST& list) {
    if (state.rotated) {
        GLOBAL_ROTATION.SetAngle(state.rotationDegrees);
        // One inverse of the accumulated turn undoes all the steps together, however many
        // TurnPolygons calls made it up.
        GLOBAL_ROTATION.ApplyInverse();
        ForEachPolygonAfterHoles(list,
                                 [](NESTED_POINT_POLYGON& polygon) { polygon.points.Transform(); });
    }
    state.rotated = false;
    state.rotationDegrees = 0;
    GLOBAL_ROTATION.SetAngleAndApply(0);
}

// p mod pitch, truncating as the phases always have; no pitch, no phase.
std::int32_t PhaseOf(std::int32_t p, std::int32_t pitch) {
    return pitch != 0 ? p % pitch : 0;
}

void FillDiagonalVent(FILL_STATE& state, POINT_POLYGON_LIST& list, const FILL_SETTINGS& settings) {
    SetOutlineFlagsFromVent(state, settings);
    const std::int32_t period = 2 * state.pitch2;
    for (NestedPointPolygonPtr& polygon : list) {
        const lRECT& box = polygon->points.Box();
        // Widened before subtracting, since the extent of a box with far-apart 32-bit corners can
        // overflow 32 bits.
        const std::int64_t width = std::int64_t{box.maxx} - box.minx;
        // Half of what is left of the width after whole periods. With pitch2 100 the period is
        // 200, so a width of 1050 leaves 50 and lowers the bottom by 25.
        state.bottomLowering = period != 0 ? static_cast<std::int32_t>(width % period / 2) : 0;
        FillOne(state, *polygon);
        state.bottomLowering = 0;
    }
    // The diagonal passes run with pitch2 at zero and diagonalPitch set instead; the saved value
    // goes back at the end so that a following layer's pass can compute its period again.
    const std::int32_t pitch2 = std::exchange(state.pitch2, 0);
    state.diagonalPitch = pitch2 * kSqrt2;
    TurnPolygons(state, list, -45);
    FillAll(state, list);
    // Relative to the first diagonal, so rotationDegrees goes from 45 to -45 and the two passes
    // lie at right angles.
    TurnPolygons(state, list, 90);
    FillAll(state, list);
    state.pitch2 = pitch2;
}

// The second hatch direction: outlines off, the polygons turned further by
// the second angle.
void FillSecondDirection(FILL_STATE& state, POINT_POLYGON_LIST& list, bool islands) {
    SetOutlineFlags(state, false);
    TurnPolygons(state, list, state.secondAngle);
    islands ? FillWithIslands(state, list) : FillAll(state, list);
}

bool WantsSecondDirection(const FILL_STATE& state) {
    return !state.singleDirection && state.secondAngle != 0;
}

void FillPass(FILL_STATE& state, POINT_POLYGON_LIST& list, const FILL_SETTINGS& settings) {
    // Only the record of the turn is cleared here, not the points, so the list must arrive
    // unturned; FillPolygonPasses calls TurnBack between passes for this.
    state.rotated = false;
    state.rotationDegrees = 0;
    // Styles below 4 start unturned; the diagonal vent among them makes its own turns.
    if (state.style >= kStyleOutlinedAtAngle) {
        TurnPolygons(state, list, state.firstAngle);
    }
    switch (state.style) {
    case kStyleLayerPhasedFirst:
    case kStyleLayerPhasedLast: {
        // Multiplying before halving keeps odd steps from losing a half per layer. Two layers past
        // the first with layerStep 50 give p = 50, and a pitch1 of 40 then gives phase1 = 10.
        const std::int32_t p = (state.destinationLayer - state.firstLayer) * settings.layerStep / 2;
        state.phase1 = PhaseOf(p, state.pitch1);
        state.phase2 = PhaseOf(p, state.pitch2);
        SetOutlineFlags(state, false);
        FillAll(state, list);
        break;
    }
    case kStylePlain:
    case kStyleOutlinedAtAngle:
        SetOutlineFlags(state, state.style == kStyleOutlinedAtAngle);
        FillAll(state, list);
        break;
    case kStyleDiagonalVent:
        FillDiagonalVent(state, list, settings);
        break;
    case kStyleVent:
    case kStyleVentCrossed:
        SetOutlineFlagsFromVent(state, settings);
        FillAll(state, list);
        if (state.style == kStyleVentCrossed) {
            // Unlike the crossed styles below, this one runs its second direction without asking
            // WantsSecondDirection.
            FillSecondDirection(state, list, false);
        }
        break;
    case kStyleCrossed:
        SetOutlineFlags(state, false);
        FillAll(state, list);
        if (WantsSecondDirection(state)) {
            FillSecondDirection(state, list, false);
        }
        break;
    // Takes the styles without a case of their own, 7 to 10 and 12, which fill through the island
    // walk in both directions.
    default:
        SetOutlineFlags(state, settings.outlinePolygons);
        FillWithIslands(state, list);
        if (WantsSecondDirection(state)) {
            FillSecondDirection(state, list, true);
        }
        break;
    }
}

void RunPasses(FILL_STATE& state, POINT_POLYGON_LIST& list, const FILL_SETTINGS& settings) {
    const REBUILD_PROGRESS progress{state.showProgress};
    progress.Announce("Filling polygons");
    FillPolygonPasses(state, list, settings);
    progress.Announce("Storing elements");
    // Reached only when every pass has finished; an exception from a pass skips the commit.
    CommitNewElements(true, true);
}

} // namespace

void FillPolygonPasses(FILL_STATE& state, POINT_POLYGON_LIST& list, const FILL_SETTINGS& settings) {
    const ScopedTransformState transform;
    state.generatedItems = 0;
    for (;;) {
        FillPass(state, list, settings);
        // At least one pass runs, and destinationLayer advances only with onePassPerLayer: from 2
        // with lastLayer 4 it makes three passes and ends at 5. Leaving here skips TurnBack, so
        // the polygons stay as the last pass turned them, with rotationDegrees telling by how
        // much.
        if (!state.onePassPerLayer || ++state.destinationLayer > state.lastLayer) {
            break;
        }
        TurnBack(state, list);
    }
}

void SetScanLineFill(ScanLineFillFn fill) {
    InstalledFill() = std::move(fill);
}

void AddScanCrossing(FILL_STATE& state, std::int32_t x, std::int32_t edge) {
    state.crossings.push_back({x, edge, kCrossingPolygonEdge});
}

bool RotatePolygonList(POINT_POLYGON_LIST& list, double angle) {
    if (GLOBAL_ROTATION.SetAngleAndApply(-angle) == 0) {
        return false;
    }
    ForEachPolygonAfterHoles(list,
                             [](NESTED_POINT_POLYGON& polygon) { polygon.points.Transform(); });
    return true;
}

void FillPolygons(FILL_STATE& state, POINT_POLYGON_LIST& list, const FILL_SETTINGS& settings) {
    // The transform and the global rotation come back however the run ends.
    const ScopedTransformState transform;
    try {
        // Only std::bad_alloc is handled here; other exceptions, a cancel included, go on to the
        // caller.
        RunPasses(state, list, settings);
    } catch (const std::bad_alloc&) {
        ClearBank(kNewUnselectedBank, false);
        ClearBank(kNewSelectedBank, false);
        ReportError(kErrInsufficientMemory);
    }
}

void ScanPolygon(FILL_STATE& state, const NESTED_POINT_POLYGON& polygon) {
    const POINT_POLYGON& points = polygon.points;
    const std::int32_t y = state.scanY;
    // A line exactly on the top or bottom of the box is still scanned, since horizontal edges may
    // lie there.
    if (y < points.Box().miny || y > points.Box().maxy) {
        return;
    }
    const bool outlined =
        state.outlinesOn && (polygon.outline != 0 ? state.outlineOuter : state.outlineHoles);
    const bool horizontalEdges = !outlined;
    const auto side = [y](lPOINT p) { return p.y < y ? -1 : (p.y > y ? 1 : 0); };
    for (std::int32_t i = 0; i < points.Count(); ++i) {
        // The index runs from -1 to Count() + 1 across this loop, so Point has to treat the
        // contour as closed.
        const lPOINT p = points.Point(i);
        const lPOINT q = points.Point(i + 1);
        // Negative only when the ends lie strictly on opposite sides, so a vertex on the line is
        // left to the code below and not counted by both its edges. The product also rules out a
        // zero divisor.
        if (side(p) * side(q) < 0) {
            // From (0, 0) to (10, 20) with the line at y = 6, dx is 10 * 6 / 20 = 3.
            const std::int64_t dx =
                MulDivWide(std::int64_t{q.x} - p.x, std::int64_t{y} - p.y, std::int64_t{q.y} - p.y);
            AddScanCrossing(state, static_cast<std::int32_t>(p.x + dx), i);
            continue;
        }
        // The end of a horizontal edge was settled at its start.
        if (side(p) != 0 || side(points.Point(i - 1)) == 0) {
            continue;
        }
        lPOINT next = q;
        if (side(q) == 0) {
            next = points.Point(i + 2);
            if (horizontalEdges) {
                AddScanCrossing(state, p.x, i);
                AddScanCrossing(state, q.x, i);
            }
        }
        // A horizontal edge is judged as one vertex, by the points before and after it. From (10,
        // 5) to (30, 5), entered from below and left upwards, it adds 10, 30 and 10 again, or just
        // 10 when outlined; a tip that only touches the line adds nothing.
        if (side(points.Point(i - 1)) * side(next) < 0) {
            AddScanCrossing(state, p.x, i);
        }
    }
}

} // namespace kv
