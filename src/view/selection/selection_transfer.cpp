/*
 * Copies, moves, replicates, transfers or centres the selected elements. RunTransfer records the
 * macro statement, checks the destinations and then works layer by layer: a move changes the
 * selected bank in place, while the other kinds fill the pending bank kNewUnselectedBank, which
 * CommitTransfer turns into the new selection. Undo depends on the order, with removed elements
 * recorded before the work and added ones after it.
 */
#include "view/selection/selection_transfer.hpp"

#include "board/edit/element_moves.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/traversal.hpp"
#include "edit/remembered_options.hpp"
#include "edit/selection_centring.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_mark.hpp"

namespace kv::view {

namespace {

constexpr int kUndoAdded = 0;
constexpr int kUndoRemoved = 1;

int CountEntry(const LAYER_ENTRY& entry) {
    return static_cast<int>(CountElementsInEntryUpTo(entry, 0xFFFFFFFF));
}

void RecordTransferStatement(int mode, int argument) {
    switch (mode) {
    case kTransferCopy:
    case kTransferMove:
        FileService().RecordMacroStatementCode(kMacroCopyOrMoveSelection, {mode == kTransferMove});
        break;
    case kTransferReplicate:
        FileService().RecordMacroStatementCode(kMacroReplicateSelection, {argument});
        break;
    case kTransferToLayers:
        FileService().RecordMacroStatementCode(kMacroTransferSelection, {argument});
        break;
    default:
        FileService().RecordMacroStatementCode(kMacroCentreSelectionInFrame, {});
        break;
    }
}

// The selected elements of the layer translated in place, recorded for undo.
int MoveLayerSelection(int layer) {
    LAYER_ENTRY& entry = BankLayerEntry(kSelectedBank, layer);
    // The two records bracket the move: this one has to see the old coordinates, the one after it
    // the new ones.
    RecordUndoLayerEntry(entry, kUndoRemoved);
    const int count = MoveLayerEntryElements(entry);
    RecordUndoLayerEntry(entry, kUndoAdded);
    return count;
}

// Copies of the source layer's selected elements in the destination's
// pending-select bank, which is empty until then.
int CopyLayerSelection(int source, int destination) {
    const LAYER_ENTRY& from = BankLayerEntry(kSelectedBank, source);
    CopyLayerEntry(BankLayerEntry(kNewUnselectedBank, destination), from);
    return CountEntry(from);
}

// The copies of the layer's selected elements moved by the move vector.
int CopyLayerSelectionByVector(int layer) {
    const int count = CopyLayerSelection(layer, layer);
    // Only the copies in the pending bank are shifted; the originals in the selected bank keep
    // their place.
    MoveLayerEntryElements(BankLayerEntry(kNewUnselectedBank, layer));
    return count;
}

// The source layer's selected elements themselves into the destination's
// pending-select bank: recorded as removed where they were, and as added
// where the commit puts them.
int TransferLayerSelection(int source, int destination) {
    if (!IsLayerShown(destination)) {
        TheView().viewChanged = true;
    }
    LAYER_ENTRY& from = BankLayerEntry(kSelectedBank, source);
    // Recorded ahead of the merge, while the entry still holds the elements it is about to give
    // up.
    RecordUndoLayerEntry(from, kUndoRemoved);
    return MergeLayerEntry(BankLayerEntry(kNewUnselectedBank, destination), from, false, false);
}

std::string TransferVerb(int mode) {
    switch (mode) {
    case kTransferCopy:
        return "copied";
    case kTransferReplicate:
        return "replicated";
    case kTransferToLayers:
        return "transferred";
    // Serves centring as well as a plain move, since RunTransfer has changed the mode to
    // kTransferMove by the time it asks for the verb.
    default: {
        const lPOINT vector = Board().moveOffset;
        return "moved by " + FormatPointInUnits(vector.x, vector.y, ", ", false);
    }
    }
}

// The new elements become the selection: copies replace their sources in
// it; transferred elements have left their layers already. Only the new
// elements are recorded as added: the sources stay, so undo must leave them.
void CommitTransfer(int mode) {
    // The layer steps wrote straight into the pending bank's entries, so the highest used layers
    // are counted afresh before the banks are merged, and once more after the commit has moved
    // elements again.
    RecountBankTopLayers(kAllBanks);
    if (mode != kTransferToLayers) {
        MergeBanks(kUnselectedBank, kSelectedBank, false, false);
    }
    CommitWorkBanks(kSelectedBank, kSelectedBank, true, true);
    RecountBankTopLayers(kAllBanks);
}

// TransferSelection inside its own undo step, or inside the caller's.
int RunTransfer(int mode, int argument, bool ownStep) {
    // Recorded before centring is turned into a move, so the macro holds a centring statement and
    // not a move.
    RecordTransferStatement(mode, argument);
    // Centring still has its own mode at this point, so it does not replace the remembered
    // displacement.
    if (mode == kTransferMove) {
        RememberedOptions().moveSelectionDisplacement = Board().moveOffset;
    }
    if (mode == kTransferCentre) {
        const lRECT box = SelectedElementsBox();
        // With nothing selected there is no box to centre, and the return comes before an edit
        // step is opened.
        if (box.IsInverted()) {
            return 0;
        }
        CentreSelectionInFrame(BoardViewService().FrameRect(), box);
        // From here on centring runs as a move, which spares the branches below a case of their
        // own.
        mode = kTransferMove;
    }
    // Collected before any element moves, because a transfer empties its source entries as it
    // goes.
    const SET_OF_SMALL_INTS sources = LayersWithSelectedElements();
    DESTINATION_PLAN plan;
    if (mode == kTransferReplicate || mode == kTransferToLayers) {
        plan = PlanDestinations(sources, argument, mode == kTransferToLayers);
        // Returning here, ahead of SetEditStepOpen, leaves no step open and no layer half done.
        if (plan.invalid) {
            ReportError(kErrBadLayerNumber, *plan.invalid);
            ViewService().RedrawViewIfChanged();
            return 0;
        }
    }
    // ReplicateSelectionToEach opens the step itself and passes false, so its rounds all fall into
    // one undo step.
    if (ownStep) {
        DocumentService().SetEditStepOpen(true);
    }
    int count = 0;
    if (mode == kTransferCopy) {
        sources.ForEach([&](int layer) { count += CopyLayerSelectionByVector(layer); });
    } else if (mode == kTransferMove) {
        sources.ForEach([&](int layer) { count += MoveLayerSelection(layer); });
    } else {
        // A layer can be both source and destination, since arrivals wait in the pending bank:
        // with layers 1 and 2 going to 2 and 3, the elements from layer 1 do not mix with those
        // still to leave layer 2.
        for (const LAYER_DESTINATION& step : plan.layers) {
            count += mode == kTransferReplicate
                         ? CopyLayerSelection(step.source, step.destination)
                         : TransferLayerSelection(step.source, step.destination);
        }
    }
    if (count != 0) {
        // A move has already changed the selected bank in place, so it has nothing pending to
        // commit.
        if (mode != kTransferMove) {
            CommitTransfer(mode);
        }
        // The mark follows the selection, so that the next vector from it
        // takes the selection, moved or the copies just made, to the crosshair.
        if ((mode == kTransferMove || mode == kTransferCopy) && argument != 0) {
            SetMark(TheView().crosshair.x, TheView().crosshair.y, false);
        }
        Board().dataChanged = 1;
        DocumentService().NotifyJobChanged(mode != kTransferMove, false);
    }
    SetStatusText(CountText(count, "element", TransferVerb(mode).c_str(), false));
    TheView().viewChanged = true;
    ViewService().RedrawViewIfChanged();
    if (ownStep) {
        DocumentService().SetEditStepOpen(false);
    }
    return count;
}

} // namespace

SET_OF_SMALL_INTS LayersWithSelectedElements() {
    const ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    return SET_OF_SMALL_INTS(
        [&](int layer) {
            return layer <= bank.highestUsedLayer &&
                   bank.entries[static_cast<std::size_t>(layer)].count != 0;
        },
        0);
}

lRECT SelectedElementsBox() {
    lRECT box = kEmptyRect;
    LayersWithSelectedElements().ForEach([&](int layer) {
        for (const SUBLAYER* s = BankLayerEntry(kSelectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                // Works from the REGION boxes without visiting records, so the result is only as
                // tight as those boxes are kept.
                box.Include(region->box);
            }
        }
    });
    return box;
}

// With sources 2, 3 and 5 and first layer 3, a replication plans 2 to 3, 3 to 4 and 5 to 5. A
// transfer plans the first two and leaves out layer 5, which is already at its destination.
DESTINATION_PLAN PlanDestinations(const SET_OF_SMALL_INTS& sources, int first, bool transfer) {
    DESTINATION_PLAN plan;
    int destination = first;
    sources.ForEach([&](int source) {
        if (plan.invalid || (transfer && source == destination)) {
            return;
        }
        // The steps planned so far stay in the list: sources 1 and 2 from layer 255 on give 1 to
        // 255 and then the invalid 256. A caller therefore has to test invalid before using the
        // layers.
        if (destination < 1 || destination > 255) {
            plan.invalid = destination;
            return;
        }
        plan.layers.push_back({source, destination});
        ++destination;
    });
    return plan;
}

int TransferSelection(int mode, int argument) {
    return RunTransfer(mode, argument, true);
}

int ReplicateSelectionToEach(const SET_OF_SMALL_INTS& layers) {
    DocumentService().SetEditStepOpen(true);
    int count = 0;
    // Four selected elements replicated to three valid layers count as 12. A round with a bad
    // layer number reports its error and adds 0, and the other rounds still run.
    layers.ForEach([&](int layer) { count += RunTransfer(kTransferReplicate, layer, false); });
    DocumentService().SetEditStepOpen(false);
    return count;
}

} // namespace kv::view
