/*
 * Moves a chosen set of layers by a vector given with two clicks. SetMoveLayerSet keeps the set
 * and switches the tool's command; LayerSetMoveClick then takes the mark and the end point and
 * hands the vector to MoveChosenLayersBy, which checks, records and moves. The set is shared
 * through MoveLayerSet and is looked at only on the second click.
 */
#include "view/input/layer_set_move.hpp"

#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/layer_moves.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/input/move_range.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/input/tool_control.hpp"
#include "view/overlays/view_mark.hpp"

#include <string>

namespace kv::view {

namespace {

constexpr MacroStatementCode kMacroMoveLayers = static_cast<MacroStatementCode>(131);

// The separator goes before each name but the first, so two layers give "A, B"; an empty set gives
// an empty text.
std::string LayerNames(const SET_OF_SMALL_INTS& layers) {
    std::string names;
    layers.ForEach(
        [&names](int layer) { names += (names.empty() ? "" : ", ") + GetLayerName(layer); });
    return names;
}

} // namespace

std::optional<SET_OF_SMALL_INTS>& MoveLayerSet() {
    static std::optional<SET_OF_SMALL_INTS> layers;
    return layers;
}

void SetMoveLayerSet(const SET_OF_SMALL_INTS& layers) {
    MoveLayerSet() = layers;
    Tools().current.command = kToolMoveLayerSet;
    SetStatusText("Moving " + LayerNames(layers));
}

SET_OF_SMALL_INTS MovableLayers() {
    return SET_OF_SMALL_INTS(
        [](int layer) {
            // The range is tested first, so the two layer queries are asked only about layers 1 to
            // 255.
            return layer >= 1 && layer <= kHighestLayer && IsLayerShown(layer) &&
                   LayerHasData(layer);
        },
        0);
}

// The range check precedes the recording, so a refused move leaves no statement in the macro.
// False means either that refusal or a false from MoveLayersBy.
bool MoveChosenLayersBy(const VIEW_STATE& view, lPOINT vector, const SET_OF_SMALL_INTS& layers) {
    if (!MoveStaysInViewRange(view, vector)) {
        BeepWarning();
        return false;
    }
    FileService().RecordMacroStatementCode(kMacroMoveLayers,
                                           {MacroLayerSet{layers}, MacroPoint{vector.x, vector.y}});
    return MoveLayersBy(vector, layers);
}

void LayerSetMoveClick(Job& job, VIEW_STATE& view, TOOL_STATE& state) {
    if (state.step == 0) {
        SetMark(view.crosshair.x, view.crosshair.y, false);
        state.step = 1;
        return;
    }
    // Set back before the checks, so the next click is a first click again whether the move
    // succeeds, is refused or has no set.
    state.step = 0;
    const std::optional<SET_OF_SMALL_INTS>& layers = MoveLayerSet();
    if (!layers) {
        ErrorBoxText("There are no layers to move");
        StartTool(job, kNoTool, 0);
        return;
    }
    // Has to come before the move, which takes its vector from Board().moveOffset.
    StoreMoveVector(view);
    if (MoveChosenLayersBy(view, Board().moveOffset, *layers)) {
        SetStatusText("Moving " + LayerNames(*layers));
    }
}

} // namespace kv::view
