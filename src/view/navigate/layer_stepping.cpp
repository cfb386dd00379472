/*
 * Moves the current layer and decides which layers are shown with it. A step first looks for its
 * target among the layers that hold data, then makes it current, and only then rewrites the
 * visible flag of the whole layer table and notifies the document. Single-layer steps and
 * board-layer steps share the same test for a permitted target and the same routine for showing a
 * set, so the option that keeps board layer 0 on acts alike in both. A step without a target beeps
 * and leaves layers and visibility as they were.
 */
#include "view/navigate/layer_stepping.hpp"

#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "layers/table/layer_setters.hpp"
#include "view/navigation/view_options.hpp"
#include "view/selection/current_state.hpp"

#include <optional>
#include <string>

namespace kv::view {

namespace {

constexpr int kFirstLayer = 1;
constexpr int kLastLayer = 255;

int BoardLayerOf(int layer) {
    return LayerDesc(layer).cfg.bnum;
}

bool KeepsBoardLayerZero() {
    return ViewOption(kBoardLayerZeroOn);
}

// A layer the steps may land on.
bool IsSteppable(int layer) {
    // With the option on, board layer 0 stays shown whatever the step, so its layers are no
    // targets of their own.
    return LayerHasData(layer) && !(KeepsBoardLayerZero() && BoardLayerOf(layer) == 0);
}

int CountLayersInUse() {
    return CountLayersMatching([](int layer) { return LayerHasData(layer); });
}

// Walks one layer at a time and wraps within the same try, so 255 tries visit each layer once and
// end on the starting layer itself. From 254 with step 1 the order is 255, 1 (with a beep), 2 and
// so on up to 254. If the starting layer is the only one that qualifies, it is returned.
std::optional<int> NextSteppableLayer(int from, int step) {
    int layer = from;
    for (int tries = 0; tries < kLastLayer; ++tries) {
        layer += step;
        if (layer < kFirstLayer || layer > kLastLayer) {
            BeepWarning();
            layer = layer < kFirstLayer ? kLastLayer : kFirstLayer;
        }
        if (IsSteppable(layer)) {
            return layer;
        }
    }
    return std::nullopt;
}

// The layers of the board layer become the only ones shown, with those of
// board layer 0 when the option keeps them.
void ShowOnly(const std::function<bool(int)>& member) {
    const bool keepZero = KeepsBoardLayerZero();
    // The set is given as a predicate over layer numbers; a layer that fails it loses the visible
    // bit even if the user had switched it on.
    const SET_OF_SMALL_INTS shown(
        {[&](int layer) { return member(layer) || (keepZero && BoardLayerOf(layer) == 0); }});
    SetFlagBitsFromLayerSet(kLayerVisible, shown);
    DocumentService().NotifyJobChanged(true, true);
}

// The board layer after (before) the current one among the steppable
// layers, else the lowest (highest) of them; its first layer.
std::optional<int> BoardLayerStepTarget(int current, bool next) {
    // One pass keeps two candidates: the nearest board layer past the current one, and the extreme
    // one to wrap to. The comparison is strict, so the lowest layer number wins within a board
    // layer. With layers 1 to 4 on board layers 1, 2, 4 and 4, next from 2 gives layer 3, and next
    // from 4 wraps to layer 1.
    std::optional<int> beyond;
    std::optional<int> wrapped;
    auto better = [next](int candidate, const std::optional<int>& best) {
        return !best || (next ? BoardLayerOf(candidate) < BoardLayerOf(*best)
                              : BoardLayerOf(candidate) > BoardLayerOf(*best));
    };
    for (int layer = kFirstLayer; layer <= kLastLayer; ++layer) {
        if (!IsSteppable(layer)) {
            continue;
        }
        const int boardLayer = BoardLayerOf(layer);
        if ((next ? boardLayer > current : boardLayer < current) && better(layer, beyond)) {
            beyond = layer;
        }
        if (better(layer, wrapped)) {
            wrapped = layer;
        }
    }
    return beyond ? beyond : wrapped;
}

std::string BoardLayerStatus(int layer) {
    std::string text = LayerTypeAbbreviation(LayerDesc(layer).cfg.type);
    const std::string& name = LayerDesc(layer).name;
    if (!name.empty()) {
        text += ": " + GetLayerName(layer);
    }
    return text;
}

} // namespace

void SelectRelativeLayer(Job& job, int delta) {
    int layer = job.board.currentLayer + delta;
    if (layer < kFirstLayer || layer > kLastLayer) {
        BeepWarning();
        // A wrap lands on the end itself and drops the excess: 254 moved by 5 becomes 1, not 4.
        // Layers without data are not passed over here.
        layer = layer < kFirstLayer ? kLastLayer : kFirstLayer;
    }
    SetCurrentLayer(job, layer, true);
}

void StepVisibleLayer(Job& job, int from, int step) {
    // The layer lookups that follow take no job argument, so the scope is opened before the first
    // of them.
    CurrentJobScope scope(job);
    std::optional<int> target;
    if (step == 0) {
        target = IsSteppable(from) ? std::optional<int>(from) : std::nullopt;
    } else if (CountLayersInUse() > 1) {
        // Only the sign of the step is used; a step of 3 still moves to the next layer that
        // qualifies.
        target = NextSteppableLayer(from, step > 0 ? 1 : -1);
    }
    if (!target) {
        BeepWarning();
        return;
    }
    SetCurrentLayer(job, *target, true);
    ShowOnly([layer = *target](int candidate) { return candidate == layer; });
}

void SwitchLayerVisibility(int layer) {
    const bool shown = (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
    // The document is notified only when a flag was really changed.
    if (SetLayersFlag(SingleLayerSet(layer), !shown, kLayerVisible, false) > 0) {
        DocumentService().NotifyJobChanged(true, true);
    }
}

void StepBoardLayer(Job& job, bool next) {
    CurrentJobScope scope(job);
    // Recorded before the search, so the statement is there even when the step finds no target and
    // only beeps.
    FileService().RecordMacroStatementCode(kMacroShowBoardLayer, {next});
    const std::optional<int> first =
        BoardLayerStepTarget(BoardLayerOf(job.board.currentLayer), next);
    if (!first) {
        BeepWarning();
        return;
    }
    const int boardLayer = BoardLayerOf(*first);
    SetCurrentLayer(job, *first, false);
    StatusMessage("Board layer %d (%s)", boardLayer, BoardLayerStatus(*first));
    ShowOnly([boardLayer](int layer) { return BoardLayerOf(layer) == boardLayer; });
    const std::uint8_t state = LayerDesc(*first).cfg.state;
    // The scratch check comes last, so the step is complete and the error only informs.
    if ((state & kLayerScratch) != 0) {
        ReportError((state & kLayerNegative) != 0 ? kErrFirstLayerScratchNegative
                                                  : kErrFirstLayerScratch,
                    *first, boardLayer);
    }
}

int VisibilityCommandBit(int commandId) {
    switch (commandId) {
    case kCmdPadsVisible:
        return 0x01;
    case kCmdTracesVisible:
        return 0x02;
    case kCmdSelectedVisible:
        return 0x08;
    case kCmdUnselectedVisible:
        return 0x04;
    case kCmdPolygonsVisible:
        return 0x10;
    default:
        return 0;
    }
}

bool AnyLayerInUse() {
    return CountLayersInUse() > 0;
}

} // namespace kv::view
