/*
 * Measures the gap between two clicked elements and reports it in the status bar, inserting a
 * dimension when asked. Each click changes the selection, and the selection decides what follows:
 * with one shown element the tool waits for another click, with two it measures and goes back to
 * its first step. The status text is put together from the gap, an optional second distance and
 * the distance of the centres.
 */
#include "view/input/edge_to_edge_click.hpp"

#include "board/elements/selected_pair.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "edit/text/dimension_texts.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/search/edge_distance.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/input/text_tool_clicks.hpp"
#include "view/selection/point_selection.hpp"
#include "view/selection/selection_automation.hpp"

#include <string>

namespace kv::view {

namespace {

constexpr std::string_view kDimensionLayerName = "edge-to-edge-dim";

// The distance of the two elements' centres or centre lines, when both are
// flashes or both straight draws; empty otherwise.
std::string CentreDistanceText(const SELECTED_PAIR& pair) {
    const REGION& first = *pair.slots[0].region;
    const REGION& second = *pair.slots[1].region;
    if (first.kind != second.kind) {
        return {};
    }
    // The kind decides the record type, so each cast is valid only inside its own branch; the test
    // above has made sure that both elements share the kind.
    if (first.kind == kFlash) {
        const lPOINT a = static_cast<const FLASH_RECORD*>(pair.slots[0].element)->point;
        const lPOINT b = static_cast<const FLASH_RECORD*>(pair.slots[1].element)->point;
        return ". Center to center=" + FormatLengthDouble(SegmentLengthRounded({a, b}));
    }
    if (first.kind == kStraight) {
        const END_PTS& a = static_cast<const STRAIGHT_RECORD*>(pair.slots[0].element)->segment;
        const END_PTS& b = static_cast<const STRAIGHT_RECORD*>(pair.slots[1].element)->segment;
        return ". Centerline to centerline=" + FormatLengthDouble(SegmentToSegmentDistance(a, b));
    }
    return {};
}

} // namespace

void EdgeToEdgeClick(Job& job, const VIEW_STATE& view, TOOL_STATE& state, bool insertDimension) {
    SelectElementAtPoint(job, state.step == 0 ? 0 : 1, view.crosshair, false);
    const CurrentJobScope current(job);
    const SELECTED_PAIR pair = CollectUpToTwoShownElements();
    // Taken from what is selected instead of counted up, so a first click that hits nothing leaves
    // the tool at its first step.
    state.step = pair.foundCount == 1 ? 1 : 0;
    if (pair.foundCount == 0 || pair.foundCount == 1) {
        return;
    }
    EDGE_GAP gap;
    {
        // The inner block ends the busy scope before ErrorBox can open.
        const CBusyScope busy(1);
        gap = MeasureEdgeGap(pair.slots[0], pair.slots[1]);
    }
    const END_PTS& segment = gap.segment;
    // kNoPair is the result when no gap could be measured; the tool is already back at its first
    // step.
    if (segment == kNoPair) {
        ErrorBox("Cannot compute distance");
        return;
    }
    const std::uint32_t length = SegmentLengthRounded(segment);
    // A gap of length 0 gets no dimension, but the text below still reports it.
    if (length != 0 && insertDimension) {
        const int layer = FindOrAssignLayerByName(kDimensionLayerName, 1);
        // Without a layer the dimension is skipped and the measurement is still shown.
        if (layer != 0) {
            SET_OF_SMALL_INTS layers;
            layers.Set(layer, true);
            const bool grouped =
                (CamSettings().Get(settings::kTextToolSetting) & settings::kTextFlagGrouped) != 0;
            InsertDimensionStep({segment.start, segment.end, MidPoint(segment.start, segment.end),
                                 false, false, grouped},
                                layers);
        }
    }
    std::string text = "Edge to edge=" + FormatLengthDouble(length);
    // When the second distance is present, the plain gap is labelled as inside and this one as
    // outside.
    if (gap.across) {
        text += " (inside), " + FormatLengthDouble(*gap.across) + " (outside)";
    }
    SetStatusText(text + CentreDistanceText(pair));
}

} // namespace kv::view
