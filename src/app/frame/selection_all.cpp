/*
 * Answers whether the board holds elements and carries out the commands that select, clear or
 * invert across all layers. Both commands take a CurrentJobScope first, because Board() is given
 * no job, then record their macro statement, and only then move elements between the selected and
 * unselected banks. They return the status text and leave showing it to the caller.
 */
#include "app/frame/selection_all.hpp"

#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "view/selection/selection_texts.hpp"

namespace kv {

namespace {

SET_OF_SMALL_INTS VisibleLayersWithElements() {
    return SET_OF_SMALL_INTS(
        [](int layer) {
            // Either bank is enough: a layer whose visible elements are all selected still takes
            // part in the exchange.
            return IsLayerEntryVisible(BankLayerEntry(kUnselectedBank, layer)) ||
                   IsLayerEntryVisible(BankLayerEntry(kSelectedBank, layer));
        },
        0);
}

} // namespace

bool AnyLayerHoldsElements() {
    const BOARD_DATABASE& board = Board();
    // A highest used layer of 0 is read as an empty bank.
    return board.banks[BankIndex(kUnselectedBank)].highestUsedLayer != 0 ||
           board.banks[BankIndex(kSelectedBank)].highestUsedLayer != 0;
}

std::string SelectAllOrNone(Job& job, bool select) {
    const CurrentJobScope current(job);
    FileService().RecordMacroStatementCode(select ? kMacroSelectAll : kMacroClearSelection, {});
    int count = 0;
    {
        const CBusyScope busy(1);
        count = SetAllSelected(select);
    }
    // The whole selection is told, not only what was added to it.
    return select ? view::DescribeSelection(job)
                  : view::DescribeSelectionChange(job, -1, count, {});
}

std::string InvertSelection(Job& job) {
    const CurrentJobScope current(job);
    FileService().RecordMacroStatementCode(kMacroInvertSelection, {});
    int count = 0;
    // With pads or traces hidden nothing moves, yet the statement is already recorded and the text
    // reports 0.
    if (IsElementKindShown(kFlash) && IsElementKindShown(kStraight)) {
        const CBusyScope busy(1);
        const SET_OF_SMALL_INTS layers = VisibleLayersWithElements();
        // A work bank holds the selected elements while the others move over.
        MergeBankLayers(layers, kNewSelectedBank, kSelectedBank, false, false);
        // The selected bank has to be emptied first, or both sets would mix in it.
        MergeBankLayers(layers, kSelectedBank, kUnselectedBank, false, false);
        MergeBankLayers(layers, kUnselectedBank, kNewSelectedBank, false, false);
        count = static_cast<int>(CountElementsInLayersUpTo(kSelectedBank, layers, 0x7FFFFFFF));
        Board().dataChanged = 1;
    }
    return CountText(count, "element", "inverted", false);
}

} // namespace kv
