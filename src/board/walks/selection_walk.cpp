/*
 * Runs a command's callbacks over the selected bank, or over both banks, and lets their verdicts
 * keep, change or delete what they see. The public entry points choose the layers and the first
 * bank, and RunSelectionWalk wraps the whole pass in RunHandledActionWalk, so failures raised
 * below arrive there. Control then goes down from bank to layer, sublayer chain and REGION, where
 * the REGION callback's verdict decides whether the elements are offered too. The levels share
 * Board().action, whose currentRegion and pendingChanges must match the REGION in hand.
 */
#include "board/walks/selection_walk.hpp"

#include "board/edit/undo.hpp"
#include "board/edit/walk_rollback.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/text_font_table.hpp"
#include "board/walks/sorted_dbp_list.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"

namespace kv {

namespace {

struct SELECTION_CALLBACKS {
    // Held by reference, so the caller's callback must outlive the walk; the element callback is
    // held by value because it is the wrapped copy made for this walk.
    const SelectionRegionAction& region;
    ElementAction element;
};

// The dissolved block's contents are recorded once, with the block.
class UndoSuspension {
public:
    // What the suspension returned is handed back on leaving, rather than recording being switched
    // on outright, so that a block dissolved inside another does not end the outer suspension.
    UndoSuspension() : saved_(SuspendUndoRecording()) {}
    ~UndoSuspension() { ResumeUndoRecording(saved_); }
    UndoSuspension(const UndoSuspension&) = delete;
    UndoSuspension& operator=(const UndoSuspension&) = delete;

private:
    bool saved_;
};

void WalkSelectionChain(NODE& node, const SELECTION_CALLBACKS& callbacks);

// The block goes when it is finished, and counts as one change when it held
// text.
void DropTextBlock(REGION& block) {
    // The font name lives in the contents, so it has to be read before they are freed below.
    const auto& node = static_cast<const TEXT_BLOCK_NODE&>(*block.contents);
    if (IsTextFontName(node.fontName)) {
        ++Board().action.pendingChanges;
    }
    DeleteBlockContents(block);
    Board().dataChanged = 1;
}

// The contents walked with the same callbacks, then dropped with the block.
// A failure inside leaves the block's copy to the take-back: what is left of
// the block goes, and the walk's clean-up finishes the emptied block after the
// REGION that was interrupted.
void DissolveTextBlock(REGION& block, const SELECTION_CALLBACKS& callbacks) {
    const DroppedBlockScope dropped(block, true);
    try {
        // Declared inside the try block so that it ends on both paths before anything else
        // happens: normally before DropTextBlock, and after a throw before the handler finishes
        // the interrupted REGION.
        const UndoSuspension suspended;
        WalkSelectionChain(*block.contents, callbacks);
    } catch (...) {
        FinishCurrentRegion();
        DeleteBlockContents(block);
        Board().action.currentRegion = &block;
        throw;
    }
    DropTextBlock(block);
}

void ActOnRegion(REGION* region, const SELECTION_CALLBACKS& callbacks) {
    const ACT_V verdict = callbacks.region ? callbacks.region(*region) : ACT_KEEP;
    // Worked out after the callback has run, so it reflects the REGION as the callback left it. A
    // text block without contents has nothing to dissolve or drop.
    const bool textBlock = region->kind == kTextBlock && region->contents;
    switch (verdict) {
    case ACT_KEEP:
        if (callbacks.element && region->kind <= kComponent) {
            WalkRegionRecords(region, callbacks.element);
        }
        return;
    case ACT_CHANGED:
        if (textBlock) {
            DissolveTextBlock(*region, callbacks);
        }
        return;
    case ACT_UNDO_DELETE:
    case ACT_DELETE:
        if (textBlock) {
            const DroppedBlockScope dropped(*region, verdict == ACT_UNDO_DELETE);
            DropTextBlock(*region);
        }
        return;
    case ACT_ABORT:
        ThrowUserCancel();
    default:
        return;
    }
}

void WalkSelectionChain(NODE& node, const SELECTION_CALLBACKS& callbacks) {
    ACTION_CONTEXT& action = Board().action;
    action.pendingChanges = 0;
    for (REGION* region = node.chain; region != nullptr;) {
        CheckUserAbort();
        action.currentRegion = region;
        if (region->kind != kStepRepeat && IsRegionShown(region)) {
            ActOnRegion(region, callbacks);
        }
        // The REGION is not touched after this call: the one to go on with is FinishRegion's
        // answer, not a next pointer read from a REGION that may have been dealt with. Hidden and
        // step-and-repeat REGIONs are finished as well, though they were not offered.
        REGION* next = FinishRegion(region);
        action.currentRegion = nullptr;
        region = next;
    }
}

void ProcessSelectionForAction(std::uint32_t bank, const SET_OF_SMALL_INTS& layers,
                               const SELECTION_CALLBACKS& callbacks) {
    if (!IsBankShown(bank)) {
        return;
    }
    BOARD_DATABASE& board = Board();
    board.sourceBank = static_cast<std::uint8_t>(bank);
    board.insertBank = static_cast<std::uint8_t>(WorkBankOf(bank));
    for (int layer = 0; layers.Next(layer) && LastErrorNumber() == kErrNone;) {
        LAYER_ENTRY& entry = board.banks[bank].entries[static_cast<std::size_t>(layer & 0xFF)];
        if (!IsLayerEntryShown(entry)) {
            continue;
        }
        for (SUBLAYER* sublayer = entry.first;
             sublayer != nullptr && LastErrorNumber() == kErrNone;) {
            // Read before the chain is walked, so that stepping on does not depend on what the
            // callbacks did to this sublayer.
            SUBLAYER* next = sublayer->next;
            WalkSelectionChain(*sublayer, callbacks);
            sublayer = next;
        }
    }
}

// Verdicts that end the walk in the per-layer loop end only the REGION here;
// a cancel leaves by the exception.
ElementAction RegionScopedAction(const ElementAction& action) {
    // An empty action must stay empty. Wrapped in the lambda it would look set to ActOnRegion, and
    // the first record would then call an empty function, which throws.
    if (!action) {
        return nullptr;
    }
    return [action] {
        const ACT_V verdict = action();
        if (verdict == ACT_ABORT) {
            ThrowUserCancel();
        }
        return verdict;
    };
}

bool RunSelectionWalk(std::uint32_t firstBank, const SET_OF_SMALL_INTS& layers,
                      const SelectionRegionAction& regionAction,
                      const ElementAction& elementAction) {
    const CWarningsScope warnings;
    const SELECTION_CALLBACKS callbacks{regionAction, RegionScopedAction(elementAction)};
    return RunHandledActionWalk([&] {
        // Starting at kUnselectedBank gives two passes and starting at kSelectedBank gives one;
        // the warnings scope above spans them both.
        for (std::uint32_t bank = firstBank; bank <= kSelectedBank; ++bank) {
            ProcessSelectionForAction(bank, layers, callbacks);
        }
        return true;
    });
}

} // namespace

bool ForEachSelectedElement(const SelectionRegionAction& regionAction,
                            const ElementAction& elementAction) {
    SET_OF_SMALL_INTS layers;
    // The layer set is fixed before the walk starts, so a change of highestUsedLayer while
    // elements are being moved does not alter which layers are visited.
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        layers.Set(layer, true);
    }
    return RunSelectionWalk(kSelectedBank, layers, regionAction, elementAction);
}

bool ProcessBothBanksForAction(const SET_OF_SMALL_INTS& layers,
                               const SelectionRegionAction& regionAction,
                               const ElementAction& elementAction) {
    return RunSelectionWalk(kUnselectedBank, layers, regionAction, elementAction);
}

void DeleteBlockContents(REGION& region) {
    if (region.kind != kTextBlock || !region.contents) {
        return;
    }
    // Counted off first, since the count is taken by going through the contents that the next call
    // frees.
    CountRegion(&region, true);
    FreeRegionContents(region);
}

int DeleteListedSelectedElements(SORTED_DBP_LIST& list) {
    if (list.list.empty() && list.array.empty()) {
        return 0;
    }
    // Sort also fills the lookup that Contains reads; pairs still waiting in the list would
    // otherwise not be found and their elements would be kept.
    list.Sort();
    return DeleteSelectedElementsWhere(
        [&list](const DBP& element) { return list.Contains(element); });
}

int DeleteSelectedElementsWhere(const std::function<bool(const DBP&)>& listed) {
    // ACT_STOP for a block falls to the default case of ActOnRegion, which passes over that block
    // alone and lets the walk continue.
    const bool ok = ForEachSelectedElement(
        [](REGION& region) { return IsBlockKind(region.kind) ? ACT_STOP : ACT_KEEP; },
        [&listed] { return listed(Board().currentDbp) ? ACT_UNDO_DELETE : ACT_KEEP; });
    return ok ? Board().changeCount : -1;
}

} // namespace kv
