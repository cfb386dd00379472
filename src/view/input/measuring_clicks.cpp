/*
 * Handles the clicks of the measuring and the dimensioning tool. Measuring keeps its state in the
 * edit overlay, which either takes the click itself or is given the outline of a picked element to
 * measure from. Dimensioning counts its clicks in the tool state and keeps two points in
 * TheDimensionPoints until the third click inserts the dimension.
 */
#include "view/input/measuring_clicks.hpp"

#include "board/elements/element_record_outlines.hpp"
#include "edit/edit_overlay.hpp"
#include "edit/text/dimension_texts.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "view/input/text_tool_clicks.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_job_state.hpp"
#include "view/texts/point_texts.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace kv::view {

namespace {

constexpr double kSmallestDimensionInch = 0.1;
constexpr int kErrNoOutline = 36;

lPOINT GridSnappedCrosshair(const VIEW_STATE& view) {
    return TheGrid().snaps ? SnapToGrid(view.crosshair) : view.crosshair;
}

// The larger of the two axis distances, not the straight one: (0, 0) to (300, -500) gives 500.
// Widening before the subtraction matters, since two 32-bit coordinates can lie further apart than
// 32 bits hold.
std::int64_t LongerAxis(lPOINT a, lPOINT b) {
    return std::max(std::llabs(static_cast<std::int64_t>(b.x) - a.x),
                    std::llabs(static_cast<std::int64_t>(b.y) - a.y));
}

} // namespace

DimensionPoints& TheDimensionPoints() {
    static DimensionPoints points{};
    return points;
}

// The element at the crosshair becomes the reference of the measurement.
void PickMeasuringReference(Job& job, const VIEW_STATE& view, lPOINT at) {
    // The search takes its click point from the shared pick state, so it is set before the pick.
    ThePickState().search.clickPoint = view.crosshair;
    ELEMENT_REC& picked = PickedElement(job);
    if (!PickElementAt(job, picked, kPickBothBanks, AlignAtEndpoints(CamSettings()), false,
                       kNoPickDistance)) {
        BeepWarning();
        return;
    }
    // Without an outline the overlay is left untouched, and the reference it had stays.
    GroupListPtr outline = ElementRecordOutline(picked);
    if (outline == nullptr) {
        ReportError(kErrNoOutline);
        return;
    }
    TheEditOverlay().SetMeasureReference(true, at, std::move(outline));
}

void MeasuringToolClick(Job& job, VIEW_STATE& view) {
    EDIT_OVERLAY& overlay = TheEditOverlay();
    const lPOINT at = GetOperationPoint(view);
    const bool measuring = (overlay.Flags() & kOverlayMeasuring) != 0;
    // When measuring from edges, a click picks a reference if no measurement is going or the last
    // one is held; a click during an open measurement falls through and goes to the overlay.
    if (overlay.MeasureFromEdges() && (!measuring || overlay.MeasurementHeld())) {
        PickMeasuringReference(job, view, at);
        return;
    }
    overlay.MeasuringClick(at);
}

void DimensioningToolClick(Job& job, const VIEW_STATE& view, TOOL_STATE& state,
                           const CLICK_KEYS& keys) {
    DimensionPoints& points = TheDimensionPoints();
    const lPOINT at = GridSnappedCrosshair(view);
    // Steps 0 and 1 collect points, so any other value is the click that places the dimension
    // line. The step returns to 0 before the insertion, ready for a new first point.
    if (state.step < 0 || state.step > 1) {
        ClearStatusText();
        state.step = 0;
        const std::int32_t flags = CamSettings().Get(settings::kTextToolSetting);
        InsertDimensionStep({points[0], points[1], at, keys.shift, keys.ctrl,
                             (flags & settings::kTextFlagGrouped) != 0},
                            LayersForInsert(job));
        return;
    }
    // Stored before the length is checked; a second point that is too close does no harm, because
    // the step stays at 1 and the next click overwrites it.
    points[static_cast<std::size_t>(state.step)] = at;
    std::string text = "Dimension from " + FormatPoint(points[0], ", ") + " ";
    if (state.step == 1) {
        const std::int64_t apart = LongerAxis(points[0], at);
        // A distance equal to the limit is refused too. One axis is enough: 0.05 inch across and
        // 0.2 inch up passes, as the longer axis counts.
        if (apart <= RoundToInt(kSmallestDimensionInch * UnitsToDatabaseFactor(kUnitsInch))) {
            BeepWarning();
            SetStatusText("Measurement too small (" +
                          FormatLengthDouble(static_cast<double>(apart)) + ")");
            return;
        }
        text += "to " + FormatPoint(at, ", ");
    }
    SetStatusText(text);
    ++state.step;
}

} // namespace kv::view
