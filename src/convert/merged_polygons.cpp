/*
 * Replaces the selected elements with polygons of their united area. MergeSelectionToPolygons
 * asks, records the macro statement and runs one command, inside which either each layer goes
 * through MergeLayerSelection or whole board layers go through MergeSelectionScratched. Both paths
 * collect outlines in a GRP_QT, store them as regions in kNewSelectedBank and add to a shared
 * MERGE_COUNTS. A false from a worker ends the run at once, and the entry point then returns -1.
 */
#include "convert/merged_polygons.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/outlines/layer_outline_kinds.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/outlines/layer_outlines.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

namespace {

// A progress window from this many selected elements; the status bar below.
constexpr std::uint32_t kMergeProgressWindowFrom = 50000;
constexpr int kUndoLayerFlags = 5;
// Installed through SetOperationOptions, not passed to the outline calls, so it has to be in force
// before the command runs.
constexpr std::uint32_t kMergeOutlineMode = 1 | kOutlineConsume | kOutlineSelectedOnly;

const LAYER_ENTRY& Entry(std::uint32_t bank, int layer) {
    return Board().banks[bank].entries[static_cast<std::size_t>(layer)];
}

bool HasSelection(int layer) {
    return Entry(kSelectedBank, layer).first != nullptr;
}

bool IsNegativeLayer(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerNegative) != 0;
}

// The layers of the board layer whose selected elements a merge takes.
std::vector<int> SelectedBoardLayerMembers(int boardLayer) {
    std::vector<int> layers;
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        const LAYER_CFG& cfg = LayerDesc(layer).cfg;
        if (cfg.bnum == boardLayer && (cfg.state & kLayerVisible) != 0 && HasSelection(layer)) {
            layers.push_back(layer);
        }
    }
    return layers;
}

// Turning a partly selected negative layer positive would flip the meaning
// of the elements left unselected in it.
bool NoPartlySelectedNegativeLayer(const SET_OF_SMALL_INTS& boardLayers) {
    for (int board = 0; boardLayers.Next(board);) {
        for (const int layer : SelectedBoardLayerMembers(board)) {
            // A negative layer passes when its unselected entry is empty; one offending layer
            // refuses the whole command.
            if (IsNegativeLayer(layer) && Entry(kUnselectedBank, layer).first != nullptr) {
                ErrorBox("Layer %d is negative and only part of it is selected.\nSelect the whole "
                         "layer, or make it positive first",
                         layer);
                return false;
            }
        }
    }
    return true;
}

SET_OF_SMALL_INTS BoardLayersWithSelection() {
    SET_OF_SMALL_INTS boardLayers;
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        if (HasSelection(layer) && IsLayerShown(layer)) {
            boardLayers.Set(LayerDesc(layer).cfg.bnum, true);
        }
    }
    return boardLayers;
}

std::uint32_t SelectedElementCount(const std::vector<int>& layers) {
    std::uint32_t count = 0;
    for (const int layer : layers) {
        count += CountElementsInEntryUpTo(Entry(kSelectedBank, layer), 0xFFFFFFFFU);
    }
    return count;
}

bool MergeBoardLayer(int boardLayer, MERGE_COUNTS& counts) {
    const std::vector<int> members = SelectedBoardLayerMembers(boardLayer);
    // The set of board layers was built with IsLayerShown, this list with the kLayerVisible bit,
    // so an empty list is accepted as nothing to do.
    if (members.empty()) {
        return true;
    }
    // Members are in ascending order, so the result goes to the lowest layer: with 4, 7 and 9 it
    // is 4.
    const int first = members.front();
    GRP_QT result(static_cast<std::uint32_t>(first), true);
    BOARD_LAYER_OUTLINE_OPTIONS options;
    options.layer.includeText = false;
    // The generator removes what it uses, so the merged number is the difference of two counts:
    // 120 selected before and 5 left after add 115 to the total.
    const std::uint32_t before = SelectedElementCount(members);
    if (!GenerateBoardLayerOutlines(result, boardLayer, options)) {
        return false;
    }
    counts.elements += static_cast<int>(before - SelectedElementCount(members));
    // Cleared only once the outlines exist, so that the generator still finds the flag as it was;
    // the old value is in the undo record that MergeSelectionScratched wrote.
    SetLayerFlagBits(first, false, kLayerNegative);
    counts.polygons += StoreSetAsRegions(result, kNewSelectedBank);
    return true;
}

} // namespace

bool MergeLayerSelection(int layer, MERGE_COUNTS& counts) {
    if (!HasSelection(layer)) {
        return true;
    }
    GRP_QT set(static_cast<std::uint32_t>(layer), true);
    OUTLINE_SET_OPTIONS options;
    options.negativeMargin = 0;
    options.includeText = false;
    if (!GenerateOutlinesByKind(set, kAllOutlineKinds, options)) {
        return false;
    }
    // Taken from the board's change counter, not from two counts as in MergeBoardLayer, and read
    // before the store below adds regions.
    counts.elements += Board().changeCount;
    counts.polygons += StoreSetAsRegions(set, kNewSelectedBank);
    return true;
}

bool MergeSelectionScratched(MERGE_COUNTS& counts) {
    const SET_OF_SMALL_INTS boardLayers = BoardLayersWithSelection();
    // Checked before the undo record is written, so a refusal leaves nothing to take back.
    if (!NoPartlySelectedNegativeLayer(boardLayers)) {
        return false;
    }
    UndoLayerBytes flags;
    // The flags of layers 1 to 255 are saved together ahead of the merge loop, because
    // MergeBoardLayer clears flags as it goes.
    for (int layer = 1; layer < 256; ++layer) {
        flags.cfg[static_cast<std::size_t>(layer)] = LayerDesc(layer).cfg;
    }
    RecordUndoData(kUndoLayerFlags, flags);
    for (int board = 0; boardLayers.Next(board);) {
        if (!MergeBoardLayer(board, counts)) {
            return false;
        }
    }
    return true;
}

int MergeSelectionToPolygons(bool scratched) {
    if (!ConfirmSelectionComposites("They will be left unchanged. If you want to merge them\nyou "
                                    "need to 'Ungroup' them")) {
        return -1;
    }
    // Stands after the question, so a declined command leaves no macro statement.
    FileService().RecordMacroStatementCode(kMacroReplaceSelectionWithOutlines, {scratched});
    KindCounts selected{};
    CountSelectedByKind(selected);
    CLOCK_TIMER timer;
    // Started after the question, so the time shown leaves out the wait for the answer.
    timer.Start();
    MERGE_COUNTS counts;
    bool done = false;
    {
        // The three scopes of this block close in reverse order at its end, the command first,
        // before the result is looked at.
        const CWorkingScope working("Merging contours in " + DocumentService().JobTitle(),
                                    SumSixCounts(selected) >= kMergeProgressWindowFrom, false);
        const OperationScope operation(DefaultProgressText, 1);
        SetOperationOptions(kMergeOutlineMode);
        EditCommandScope command;
        done = command.Run([&] {
            if (scratched) {
                return MergeSelectionScratched(counts);
            }
            const int top = Board().banks[kSelectedBank].highestUsedLayer;
            for (int layer = 1; layer <= top; ++layer) {
                if (!MergeLayerSelection(layer, counts)) {
                    return false;
                }
            }
            return true;
        });
    }
    if (!done) {
        return -1;
    }
    if (counts.polygons != 0) {
        DocumentService().NotifyJobChanged(true, true);
    }
    SetStatusText(FormatString("%d elements merged into %d polygons%s", counts.elements,
                               counts.polygons,
                               ElapsedTimeText(static_cast<unsigned>(timer.ElapsedMs()))));
    return counts.polygons;
}

int ReplaceSelectionWithOutlines(int scratched) {
    return MergeSelectionToPolygons(scratched != 0);
}

} // namespace kv
