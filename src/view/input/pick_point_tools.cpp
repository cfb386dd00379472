/*
 * Handles two tools that take two clicks each: one sets the mark midway between two points, the
 * other moves a layer by the vector between two picked elements. Both keep the first point as the
 * edit overlay's anchor and use the tool step to tell the clicks apart. The layer move also keeps
 * the first element's layer in LayerToMove and passes the move to MoveChosenLayersBy.
 */
#include "view/input/pick_point_tools.hpp"

#include "board/elements/element_record_outlines.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "view/input/layer_set_move.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/point_selection.hpp"
#include "view/selection/selection_job_state.hpp"
#include "view/selection/selection_moves.hpp"

#include <cstdint>
#include <optional>

namespace kv::view {

namespace {

// The layer of the element the first click of 33636 picked.
int& LayerToMove() {
    static int layer = 0;
    return layer;
}

// The sum comes in as 64 bits because two coordinates may exceed 32 bits together; half of it fits
// again. Division truncates towards zero, so -3 gives -1.
std::int32_t Half(std::int64_t sum) {
    return static_cast<std::int32_t>(sum / 2);
}

// Picks and selects the element at the crosshair; its picked point when it
// is a flash, draw, arc, polygon, routing path or component.
std::optional<lPOINT> PickLayerElement(Job& job, const VIEW_STATE& view) {
    // Cleared first, so that an earlier pick is not taken for the result of this click.
    ClearPickedElement(job);
    const bool traceEnds = AlignAtEndpoints(CamSettings());
    SelectElementAtPoint(job, 0, view.crosshair, traceEnds);
    ELEMENT_REC& picked = PickedElement(job);
    // Relies on the order of the kinds: those up to kComponent are accepted, and kNoKind lies
    // above it with the refused ones.
    if (picked.kind > kComponent) {
        // Nothing picked has beeped already.
        if (picked.kind != kNoKind) {
            BeepWarning();
        }
        return std::nullopt;
    }
    return PickedPoint(picked, traceEnds);
}

void ClearSelection() {
    SelectMatchingElements(
        -1, [](const REGION*) { return true; }, [](const DBP&) { return true; });
}

} // namespace

void MidpointToolClick(VIEW_STATE& view, TOOL_STATE& state) {
    EDIT_OVERLAY& overlay = TheEditOverlay();
    if (state.step == 0) {
        overlay.StartTwoClickMode(kEditMidpoint, view.crosshair);
        state.step = 1;
        return;
    }
    // The anchor is read before End closes the two-click mode.
    const lPOINT a = overlay.Anchor();
    overlay.End();
    SetMark(Half(static_cast<std::int64_t>(a.x) + view.crosshair.x),
            Half(static_cast<std::int64_t>(a.y) + view.crosshair.y), false);
    state.step = 0;
}

void MoveLayerByPickClick(Job& job, VIEW_STATE& view, TOOL_STATE& state) {
    // Picks on both clicks; a failed pick returns before the step or the overlay is touched, so
    // the same click can be tried again.
    const std::optional<lPOINT> at = PickLayerElement(job, view);
    if (!at) {
        return;
    }
    EDIT_OVERLAY& overlay = TheEditOverlay();
    if (state.step == 0) {
        // Kept apart because the second click picks again and replaces the picked element, while
        // the layer to move is still the first one's.
        LayerToMove() = PickedElement(job).layer;
        overlay.StartTwoClickMode(kEditMoveLayerByPick, *at);
        overlay.SetHighlight(ElementRecordOutline(PickedElement(job)));
        SetStatusText(FormatString("Preparing to move layer %d", LayerToMove()));
        state.step = 1;
        return;
    }
    const lPOINT anchor = overlay.Anchor();
    overlay.End();
    state.step = 0;
    ClearSelection();
    SET_OF_SMALL_INTS layer;
    layer.Set(LayerToMove(), true);
    // The tool is already back at its first click, so a refused move needs no further handling
    // here. The differences are taken in 64 bits and then narrowed; points within plus or minus
    // 1,000,000,000 differ by at most 2,000,000,000, which fits 32 bits.
    MoveChosenLayersBy(view,
                       {static_cast<std::int32_t>(static_cast<std::int64_t>(at->x) - anchor.x),
                        static_cast<std::int32_t>(static_cast<std::int64_t>(at->y) - anchor.y)},
                       layer);
}

} // namespace kv::view
