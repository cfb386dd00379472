/*
 * Walks the board's layers down through banks, sublayers and regions to single records, and offers
 * the records to callbacks chosen by region kind. The callback reads its element from currentDbp
 * and currentElement, and its verdict decides whether the record stays, is refiled or is deleted.
 * Control runs from an entry point through ActionScope, which saves the shared state, and a guard,
 * which keeps or takes back the changes, to ProcessSublayerForAction. ResetElementActionState has
 * to run after the scope opens and before the guard, because the guard judges success by the last
 * error number.
 */
#include "board/walks/action_loop.hpp"

#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/store/board_read_scope.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <cassert>
#include <new>
#include <system_error>

namespace kv {

namespace {

// One walk at a time per store. Everything the walk changes is put back when
// it ends, however it ends; a REGION it interrupted is finished first.
class ActionScope {
public:
    // The old values are copied in the initialisers, before the body changes them. board_ is
    // declared first among the members, so it is bound by the time the others read through it.
    ActionScope()
        : board_(Board()), insertBank_(board_.insertBank), sourceBank_(board_.sourceBank),
          overrideSublayer_(board_.overrideSublayer), allLayersMode_(AllLayersMode()),
          allDCodes_(board_.action.allDCodes), dcodeIndex_(board_.action.dcodeIndex),
          copyOffset_(StepCopyOffset), walkStack_(board_.walkStack.levels.size()) {
        // This applies to VisitActiveLayers too: even the read-only visit needs a writable board,
        // since it opens this scope.
        AssertBoardWritable();
        assert(!board_.action.running && "a walk started inside another walk's callback");
        board_.action.running = true;
        board_.overrideSublayer = nullptr;
        // Must follow the initialisers, as it also clears overrideSublayer, whose old value is by
        // then saved.
        ResetCurrentRegion();
        StartWalkRollback();
    }
    ~ActionScope() {
        // Runs first, while currentRegion still names the interrupted region;
        // ClearElementActionSlot sets it to null, and the pending changes could then no longer be
        // folded into their region.
        FinishCurrentRegion();
        // Also drops the layer hook and the region filter, so both serve one walk only and have to
        // be installed again before the next.
        ClearElementActionSlot();
        board_.insertBank = insertBank_;
        board_.sourceBank = sourceBank_;
        board_.overrideSublayer = overrideSublayer_;
        SetAllLayersMode(allLayersMode_);
        board_.action.allDCodes = allDCodes_;
        board_.action.dcodeIndex = dcodeIndex_;
        StepCopyOffset = copyOffset_;
        // Cuts off the levels that an interrupted walk left on the stack.
        board_.walkStack.levels.resize(walkStack_);
        board_.action.running = false;
    }
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

private:
    BOARD_DATABASE& board_;
    std::uint8_t insertBank_;
    std::uint8_t sourceBank_;
    NODE* overrideSublayer_;
    bool allLayersMode_;
    bool allDCodes_;
    std::uint32_t dcodeIndex_;
    lPOINT copyOffset_;
    std::size_t walkStack_;
};

// A walk that fails, by an exception or a reported error, leaves the board as
// it found it; the REGION it interrupted is finished first.
void AbandonWalk() {
    FinishCurrentRegion();
    // FinishCurrentRegion leaves the following region here. Without the reset, the ActionScope
    // destructor would finish that region as well, though the walk never reached it.
    Board().action.currentRegion = nullptr;
    TakeBackWalk();
}

// Takes the walk back for any exception type and passes the exception on, so the board is restored
// even when GuardedWalk has no handler for it.
template <typename Walk>
bool TakeBackOnException(Walk walk) {
    try {
        return walk();
    } catch (...) {
        AbandonWalk();
        throw;
    }
}

// The loop's own guard: aborts and allocation failures end here.
template <typename Walk>
bool GuardedWalk(Walk walk) {
    try {
        // The walk's own result is dropped on purpose: false may just mean that a verdict stopped
        // the walk early. Success is read from the last error number below.
        TakeBackOnException(walk);
    } catch (const LoopGuardAbort& abort) {
        ReportError(abort.code);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory({}, 0);
    }
    const bool ok = LastErrorNumber() == kErrNone;
    if (ok) {
        // A walk stopped by ACT_STOP also gets here if no error was reported, so the changes made
        // up to the stop are kept.
        KeepWalkChanges();
    } else {
        AbandonWalk();
    }
    return ok;
}

// The walks that handle the program's exceptions themselves.
template <typename Walk>
bool HandledWalk(Walk walk) {
    try {
        return GuardedWalk(walk);
    } catch (const QXT_EXC_BASE& e) {
        // GuardedWalk has already let TakeBackOnException undo the walk when an exception arrives
        // here, so the handlers only have to report it.
        HandleException(e);
    } catch (const std::system_error& e) {
        // Has to stand before the std::exception handler, which is its base class and would
        // otherwise catch it first.
        HandleMfcException(e);
    } catch (const std::exception& e) {
        HandleStdException(e);
    }
    return false;
}

// Three cases: the all-D-codes flag passes everything, a set index passes only regions with that
// index, and kNoDCode leaves the choice to the view. With index 12, an arc region of D-code 12
// passes, while a region of a kind above kArc that is no text block fails whatever its dcode field
// holds.
bool PassesDCodeFilter(const REGION* region) {
    const ACTION_CONTEXT& action = Board().action;
    if (action.allDCodes) {
        return true;
    }
    if (action.dcodeIndex != kNoDCode) {
        return (region->kind <= kArc || region->kind == kTextBlock) &&
               region->dcode == action.dcodeIndex;
    }
    return BoardViewService().PassesDCodeFilter(*region);
}

bool PassesRegionFilter(REGION* region) {
    const ActionRegionFilter& filter = Board().action.regionFilter;
    return !filter || filter(region);
}

// The meaning of false depends on the phase: before a layer it skips that layer, after a layer it
// ends the walk.
bool CallLayerHook(int layer, int phase) {
    const LayerHookFn& hook = Board().action.layerHook;
    return !hook || hook(layer, phase);
}

enum class Verdict { kGoOn, kEnd };

// Carries out the callback's verdict on one record. On kGoOn, link is left at the pointer that
// leads to next, so the following record can be unlinked without a search from the head.
Verdict ApplyVerdict(ACT_V verdict, REGION* region, ELEMENT_RECORD**& link, ELEMENT_RECORD* record,
                     ELEMENT_RECORD* next) {
    BOARD_DATABASE& board = Board();
    switch (verdict) {
    case ACT_KEEP:
        link = &record->next;
        return Verdict::kGoOn;
    case ACT_CHANGED: {
        // Noted before the record is unlinked, while it still sits in its old region.
        NoteWalkRefiled(record, board.currentElement.layer);
        // The callback may have put records into this region, so the remembered link is checked
        // before it is written through.
        link = FindRecordLinkIn(region, link, record);
        *link = record->next;
        record->next = nullptr;
        // Counts the records taken out of this region; FinishRegion later uses the sum to shrink
        // the region.
        ++board.action.pendingChanges;
        // The target follows from currentElement, so a callback that changes the kind, D-code or
        // layer there moves the record to another region.
        REGION* into = OpenRegionForRecord(board.currentElement);
        AddRecordToRegion(into, record);
        // The record came back to its old place in front of next, so link has to step over it. In
        // the other cases link already points at next.
        if (into == region && record->next == next) {
            link = &record->next;
        }
        return Verdict::kGoOn;
    }
    case ACT_UNDO_DELETE:
        // The undo entry has to be made while the record still exists; the deletion below frees
        // it.
        RecordUndoCurrentElement(1);
        [[fallthrough]];
    case ACT_DELETE:
        link = FindRecordLinkIn(region, link, record);
        *link = record->next;
        FreeElementRecord(region->kind, record);
        // The record is freed, so the shared pointer must not keep its address.
        board.currentDbp.element = nullptr;
        ++board.action.pendingChanges;
        // Only deletions from the banks up to kSelectedBank mark the board data as changed here;
        // those from higher banks do not.
        if (board.sourceBank <= kSelectedBank) {
            board.dataChanged = 1;
        }
        return Verdict::kGoOn;
    case ACT_ABORT:
        // The reported error makes GuardedWalk take the whole walk back. ACT_STOP and ACT_ERROR
        // fall to the default, which reports nothing itself, so their earlier changes stay unless
        // an error was already reported.
        ReportError(kErrSilent);
        return Verdict::kEnd;
    default:
        return Verdict::kEnd;
    }
}

bool WalkRecords(REGION* region, const ElementAction& action, AreaTest test) {
    BOARD_DATABASE& board = Board();
    const POSITION position = GetRegionPosition(region);
    ELEMENT_REC& current = board.currentElement;
    ELEMENT_RECORD** link = &region->records;
    for (ELEMENT_RECORD* record = region->records; record != nullptr;) {
        // Read before the action runs, since the verdict may free the record or link it into
        // another region.
        ELEMENT_RECORD* next = record->next;
        board.currentDbp = {region, record};
        // Set again for every record, because the callback may have changed these fields for the
        // one before. The area test also runs only after they are filled in.
        current.kind = region->kind;
        current.dcode = region->dcode;
        current.layer = position.layer;
        current.sublayer = position.sublayer;
        if (!test()) {
            link = &record->next;
        } else if (ApplyVerdict(action(), region, link, record, next) == Verdict::kEnd) {
            return false;
        }
        record = next;
    }
    return true;
}

bool WalkTextBlock(bool areaFilter, const KIND_ACTION_TABLE& table, REGION* block) {
    if ((areaFilter && IsRegionOutsideArea(block)) || !PassesRegionFilter(block) ||
        !block->contents) {
        return true;
    }
    // Descend is false here, so text blocks inside this block are not entered: the walk goes one
    // level deep.
    const bool result = ProcessSublayerForAction(areaFilter, table, *block->contents, false);
    // The inner walk leaves currentRegion null, so the block is named again as the region still to
    // be finished.
    Board().action.currentRegion = block;
    return result;
}

bool WalkRegion(bool areaFilter, const KIND_ACTION_TABLE& table, REGION* region) {
    // The caller lets only kinds up to kComponent through, which keeps this index inside the
    // table.
    const ElementAction& action = table[region->kind];
    if (!action || !PassesDCodeFilter(region) || !IsRegionShown(region)) {
        return true;
    }
    const AreaTest test = ChooseAreaTest(areaFilter, region);
    if (test == nullptr || !PassesRegionFilter(region)) {
        return true;
    }
    return WalkRecords(region, action, test);
}

// Visits without the finishing steps of the changing walk: currentRegion stays null and verdicts
// are dropped. The loops read next after the callback returns, so a callback must not free or
// unlink its record or region.
bool VisitChainReadOnly(bool areaFilter, const KIND_ACTION_TABLE& table, REGION* chain) {
    BOARD_DATABASE& board = Board();
    for (REGION* region = chain; region != nullptr; region = region->next) {
        // Step-and-repeat regions and those with a blank D-code are left out. PassesDCodeFilter is
        // not asked, so the D-code index of the action has no effect on this visit.
        if (region->kind == kStepRepeat || ((region->kind <= kArc || region->kind == kTextBlock) &&
                                            board.dcodes->IsDCodeBlank(region->dcode))) {
            continue;
        }
        if (region->kind == kTextBlock) {
            if (region->contents && !(areaFilter && IsRegionOutsideArea(region)) &&
                PassesRegionFilter(region)) {
                // Goes into nested text blocks to any depth, unlike WalkTextBlock, and needs no
                // descend flag.
                VisitChainReadOnly(areaFilter, table, region->contents->chain);
            }
            continue;
        }
        if (region->kind > kComponent || !table[region->kind] || !IsRegionShown(region)) {
            continue;
        }
        const AreaTest test = ChooseAreaTest(areaFilter, region);
        if (test == nullptr || !PassesRegionFilter(region)) {
            continue;
        }
        const POSITION position = GetRegionPosition(region);
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            board.currentDbp = {region, record};
            board.currentElement.kind = region->kind;
            board.currentElement.dcode = region->dcode;
            board.currentElement.layer = position.layer;
            board.currentElement.sublayer = position.sublayer;
            if (test()) {
                table[region->kind]();
            }
        }
    }
    return true;
}

// Sets the all-layers mode and the all-D-codes flag for one block and restores both at its end.
// Where it stands after an ActionScope it is destroyed first, so both put back the same values.
class LayerModeScope {
public:
    LayerModeScope(bool allLayers, bool allDCodes)
        : allLayers_(AllLayersMode()), allDCodes_(Board().action.allDCodes) {
        SetAllLayersMode(allLayers);
        Board().action.allDCodes = allDCodes;
    }
    ~LayerModeScope() {
        SetAllLayersMode(allLayers_);
        Board().action.allDCodes = allDCodes_;
    }
    LayerModeScope(const LayerModeScope&) = delete;
    LayerModeScope& operator=(const LayerModeScope&) = delete;

private:
    bool allLayers_;
    bool allDCodes_;
};

// Walks one layer of one given bank without asking whether that bank or layer is shown; only the
// entry's own visibility test remains.
bool WalkOneEntry(bool areaFilter, const KIND_ACTION_TABLE& table, std::uint32_t sourceBank,
                  std::uint32_t insertBank, int layer) {
    BOARD_DATABASE& board = Board();
    board.sourceBank = static_cast<std::uint8_t>(sourceBank);
    board.insertBank = static_cast<std::uint8_t>(insertBank);
    // The mask keeps the index within 0 to 255; layer 256, for example, would select entry 0.
    return ProcessLayerEntryWithHooks(
        areaFilter, table, board.banks[sourceBank].entries[static_cast<std::size_t>(layer & 0xFF)],
        false);
}

// Makes the layers of the set current one after another and calls fn for each. A failed call stops
// neither the loop nor the commit; it only turns the result false.
bool LayerOfSetLoop(const std::function<bool()>& fn, int newLayerMode, int start,
                    const LayerPredicate& layerPredicate, bool commit) {
    ACTION_CONTEXT& action = Board().action;
    bool ok = true;
    {
        // The inner block ends this scope before the commit, which therefore runs with the
        // caller's current layer.
        const RestoreCurrentLayerScope restore;
        SetCurrentLayer(0);
        SetAllLayersMode(false);
        const SET_OF_SMALL_INTS layers = layerPredicate
                                             ? SET_OF_SMALL_INTS(layerPredicate, 0)
                                             : SET_OF_SMALL_INTS([](int) { return true; }, 0);
        action.layerNumberBase = start;
        action.destinationLayer = newLayerMode;
        bool first = true;
        for (int layer = 0; layers.Next(layer);) {
            AbortIfCancelled();
            if (first) {
                // Shifts the base so that base plus layer gives start for the first layer. With
                // start 10 and first layer 3 the base is 7, and layer 5 then gives 12.
                action.layerNumberBase -= layer;
                first = false;
            }
            SetCurrentLayer(layer);
            // Narrows the active range to this layer, so a ForEachActiveLayer walk started by fn
            // covers nothing else.
            action.firstActiveLayer = action.lastActiveLayer = layer;
            if (newLayerMode == 0) {
                action.destinationLayer = layer;
            }
            const bool done = fn();
            // fn has already run by now, so an earlier failure does not keep it from being called
            // for later layers.
            ok = ok && done;
            // Destination numbers advance only after a successful call. With newLayerMode 20 the
            // first result goes to 20 and the next to 21, while a failed call leaves its number
            // free for the following layer.
            if (done && newLayerMode != 0 && ++action.destinationLayer > 255) {
                AbortOnError(kErrLayerAbove255);
            }
        }
    }
    if (commit) {
        CommitNewElementsRedraw(newLayerMode == 0, true, true);
    }
    return ok;
}

} // namespace

ActionRegionFilterScope::ActionRegionFilterScope(ActionRegionFilter filter)
    : saved_(Board().action.regionFilter) {
    // Lasts for one walk at most, since the end of an ActionScope empties the filter. Install it
    // again for a second walk.
    Board().action.regionFilter = std::move(filter);
}

ActionRegionFilterScope::~ActionRegionFilterScope() {
    Board().action.regionFilter = std::move(saved_);
}

void AbortJobLongJump(int code) {
    // Leaves by an exception, so destructors on the way run and state is restored. GuardedWalk
    // turns it into a reported error, so call this only beneath a guarded walk.
    throw LoopGuardAbort{code};
}

bool ForEachActiveLayer(const KIND_ACTION_TABLE& table, const ActiveLayerWalk& walk) {
    ACTION_CONTEXT& action = Board().action;
    const std::uint32_t savedIndex = action.dcodeIndex;
    // Number 0 passes every D-code. A negative number clears the flag but skips the lookup below,
    // so the dcodeIndex already set by the caller decides.
    const LayerModeScope modes(true, walk.dcodeNumber == 0);
    if (walk.dcodeNumber > 0) {
        const std::uint32_t index = BoardDCodes().GetDCodeIndex(walk.dcodeNumber);
        // An unknown number must not leave kNoDCode here, because that would hand the choice to
        // the view's filter instead of passing nothing.
        action.dcodeIndex = index != kNoDCode ? index : kAbsentDCodeFilter;
    }
    const bool result =
        RunActiveLayerLoop(walk.areaFilter, table, walk.inPlace, walk.banks, walk.descend);
    action.dcodeIndex = savedIndex;
    return result;
}

bool ForEachActiveLayerWithAction(bool areaFilter, const KIND_ACTION_TABLE& table,
                                  ActionRegionFilter filter, int dcodeNumber) {
    // The filter installed before is swapped into the parameter and dropped on return; it is not
    // put back after the walk.
    Board().action.regionFilter.swap(filter);
    return ForEachActiveLayer(table, {.areaFilter = areaFilter, .dcodeNumber = dcodeNumber});
}

bool ForEachActiveLayerWithActionArg(bool areaFilter, const ElementAction& action,
                                     ActionRegionFilter filter, int dcodeNumber) {
    // One action serves kinds 0 to 4; the empty sixth entry leaves kind 5 out.
    const KIND_ACTION_TABLE table{action, action, action, action, action, nullptr};
    return ForEachActiveLayerWithAction(areaFilter, table, std::move(filter), dcodeNumber);
}

bool RunActiveLayerLoop(bool areaFilter, const KIND_ACTION_TABLE& table, bool inPlace,
                        std::uint32_t bankMask, bool descend) {
    const ActionScope scope;
    ResetElementActionState();
    const ACTION_CONTEXT& action = Board().action;
    return GuardedWalk([&] {
        for (int layer = action.firstActiveLayer; layer <= action.lastActiveLayer; ++layer) {
            // False ends the loop quietly. Whether the walk succeeded is decided by GuardedWalk
            // from the error number, not by this result.
            if (!ProcessLayerForAction(layer, areaFilter, table, inPlace, bankMask, descend)) {
                break;
            }
        }
        return true;
    });
}

bool ForEachLayerOfSet(bool areaFilter, const KIND_ACTION_TABLE& table,
                       const SET_OF_SMALL_INTS& layers) {
    const ActionScope scope;
    ResetElementActionState();
    return GuardedWalk([&] {
        for (int layer = 0; layers.Next(layer);) {
            if (!ProcessLayerForAction(layer, areaFilter, table, false, kBoardBanks, false)) {
                break;
            }
        }
        return true;
    });
}

bool ForEachLayerOfSetInBank(bool areaFilter, const KIND_ACTION_TABLE& table,
                             std::uint32_t sourceBank, std::uint32_t insertBank,
                             const SET_OF_SMALL_INTS& layers) {
    const ActionScope scope;
    // Opened after the scope and before the walk, so neither the layer mode nor a D-code limit of
    // the caller narrows it.
    const LayerModeScope modes(true, true);
    ResetElementActionState();
    return HandledWalk([&] {
        for (int layer = 0; layers.Next(layer);) {
            if (!WalkOneEntry(areaFilter, table, sourceBank, insertBank, layer)) {
                break;
            }
        }
        return true;
    });
}

bool ForEachLayerOfUsedRange(const KIND_ACTION_TABLE& table) {
    SET_OF_SMALL_INTS layers;
    // Layer 0 is left out. A highest used layer of 4 gives the set 1 to 4, and 0 gives an empty
    // set, so nothing is walked.
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        layers.Set(layer, true);
    }
    return ForEachLayerOfSetInBank(false, table, kSelectedBank, kNewSelectedBank, layers);
}

bool ProcessCurrentLayerOfBank(bool areaFilter, const KIND_ACTION_TABLE& table,
                               std::uint32_t sourceBank, std::uint32_t insertBank) {
    const ActionScope scope;
    // Keeps the caller's layer mode and lifts only the D-code limit.
    const LayerModeScope modes(AllLayersMode(), true);
    ResetElementActionState();
    return HandledWalk([&] {
        WalkOneEntry(areaFilter, table, sourceBank, insertBank, CurrentLayer());
        return true;
    });
}

bool RunGuardedActionWalk(const std::function<bool()>& walk) {
    const ActionScope scope;
    ResetElementActionState();
    return GuardedWalk(walk);
}

bool RunHandledActionWalk(const std::function<bool()>& walk) {
    const ActionScope scope;
    ResetElementActionState();
    return HandledWalk(walk);
}

bool WalkRegionRecords(REGION* region, const ElementAction& action) {
    return WalkRecords(region, action, ChooseAreaTest(false, region));
}

bool ProcessLayerForAction(int layer, bool areaFilter, const KIND_ACTION_TABLE& table, bool inPlace,
                           std::uint32_t bankMask, bool descend) {
    BOARD_DATABASE& board = Board();
    // A hidden layer or a refusing hook skips the layer but lets the walk go on. The phase 1 call
    // is then left out too.
    if (!IsLayerShown(layer) || !CallLayerHook(layer, 0)) {
        return true;
    }
    for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        if (!IsBankShown(bank) || (bankMask & BankBit(bank)) == 0) {
            continue;
        }
        board.sourceBank = static_cast<std::uint8_t>(bank);
        // In place, changed records are refiled within the bank being walked; otherwise they go to
        // its work bank.
        board.insertBank = static_cast<std::uint8_t>(inPlace ? bank : WorkBankOf(bank));
        if (!ProcessLayerEntryForAction(areaFilter, table,
                                        board.banks[bank].entries[static_cast<std::size_t>(layer)],
                                        descend)) {
            // Ends the walk without the phase 1 call, so a hook cannot count on getting one for
            // each phase 0.
            return false;
        }
    }
    return CallLayerHook(layer, 1);
}

bool ProcessLayerEntryWithHooks(bool areaFilter, const KIND_ACTION_TABLE& table, LAYER_ENTRY& entry,
                                bool descend) {
    const int layer = static_cast<int>(entry.layer);
    if (!CallLayerHook(layer, 0)) {
        return true;
    }
    if (!ProcessLayerEntryForAction(areaFilter, table, entry, descend)) {
        return false;
    }
    return CallLayerHook(layer, 1);
}

bool ProcessLayerEntryForAction(bool areaFilter, const KIND_ACTION_TABLE& table, LAYER_ENTRY& entry,
                                bool descend) {
    if (entry.count == 0 || !IsLayerEntryVisible(entry)) {
        return true;
    }
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        SUBLAYER* next = sublayer->next;
        if (!ProcessSublayerAt(areaFilter, table, *sublayer, descend)) {
            return false;
        }
        sublayer = next;
    }
    return true;
}

// Walks one chain of regions, for a sublayer or for a text block's contents. Every region reached
// is finished, even when it was skipped or a verdict ended the walk, so pending changes never
// carry over to another region.
bool ProcessSublayerForAction(bool areaFilter, const KIND_ACTION_TABLE& table, NODE& node,
                              bool descend) {
    ACTION_CONTEXT& action = Board().action;
    for (REGION* region = node.chain; region != nullptr;) {
        CheckUserAbort();
        // Marks the region as open, so that an exception in a callback lets AbandonWalk or the
        // ActionScope destructor finish it.
        action.currentRegion = region;
        bool goOn = true;
        if (region->kind == kTextBlock) {
            goOn = !descend || WalkTextBlock(areaFilter, table, region);
        } else if (region->kind <= kComponent) {
            goOn = WalkRegion(areaFilter, table, region);
        }
        // FinishRegion may delete the region, so the next one comes from its result and region
        // must not be read afterwards.
        REGION* next = FinishRegion(region);
        // Already finished; leaving it set would make the scope finish it a second time.
        action.currentRegion = nullptr;
        if (!goOn) {
            return false;
        }
        region = next;
    }
    return true;
}

bool ProcessSublayerAt(bool areaFilter, const KIND_ACTION_TABLE& table, SUBLAYER& sublayer,
                       bool descend) {
    Board().currentElement.sublayer = sublayer.number;
    return ProcessSublayerForAction(areaFilter, table, sublayer, descend);
}

bool VisitActiveLayers(bool areaFilter, const KIND_ACTION_TABLE& table, ActionRegionFilter filter,
                       const LayerPredicate& layerPredicate) {
    const ActionScope scope;
    BOARD_DATABASE& board = Board();
    board.action.regionFilter.swap(filter);
    // Starts as true and is cleared only at the end of the try block, so a handled exception gives
    // a false result.
    bool caught = true;
    try {
        // Goes through a whole bank before the next one, while ProcessLayerForAction takes both
        // banks layer by layer. Layer hooks are not called here.
        for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            if (!IsBankShown(bank)) {
                continue;
            }
            board.sourceBank = static_cast<std::uint8_t>(bank);
            board.insertBank = static_cast<std::uint8_t>(WorkBankOf(bank));
            for (int layer = board.action.firstActiveLayer; layer <= board.action.lastActiveLayer;
                 ++layer) {
                if (!IsLayerShown(layer) || (layerPredicate && !layerPredicate(layer))) {
                    continue;
                }
                const LAYER_ENTRY& entry =
                    board.banks[bank].entries[static_cast<std::size_t>(layer)];
                for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                    board.currentElement.sublayer = s->number;
                    VisitChainReadOnly(areaFilter, table, s->chain);
                }
            }
        }
        caught = false;
    } catch (const QXT_EXC_BASE& e) {
        HandleException(e);
    }
    return !caught && LastErrorNumber() == kErrNone;
}

bool ForEachLayerOfSetCommitted(const std::function<bool()>& fn, int newLayerMode, int start,
                                const LayerPredicate& layerPredicate) {
    return LayerOfSetLoop(fn, newLayerMode, start, layerPredicate, true);
}

bool ForEachLayerOfSetAsCurrent(const std::function<bool()>& fn, int newLayerMode, int start,
                                const LayerPredicate& layerPredicate) {
    return LayerOfSetLoop(fn, newLayerMode, start, layerPredicate, false);
}

// The record must be in the region's list, as the search has no other end. If link is the head and
// a callback puts X in front of the record, *link is X, and the search returns the address of X's
// next.
ELEMENT_RECORD** FindRecordLinkIn(REGION* region, ELEMENT_RECORD** link, ELEMENT_RECORD* record) {
    if (*link == record) {
        return link;
    }
    for (link = &region->records; *link != record; link = &(*link)->next) {
    }
    return link;
}

void FinishCurrentRegion() {
    ACTION_CONTEXT& action = Board().action;
    if (action.currentRegion != nullptr) {
        // Stores the region after the finished one, not null; callers that are done have to clear
        // it.
        action.currentRegion = FinishRegion(action.currentRegion);
    }
}

REGION* FinishRegion(REGION* region) {
    AssertBoardWritable();
    BOARD_DATABASE& board = Board();
    ACTION_CONTEXT& action = board.action;
    const std::uint32_t pending = action.pendingChanges;
    // Moves the pending count into the walk's total and zeroes it, so finishing again cannot count
    // it twice. With 3 pending, a total of 10 becomes 13.
    board.changeCount += static_cast<std::int32_t>(pending);
    action.pendingChanges = 0;
    // A text block that has lost its contents is deleted whatever the pending count is.
    if (region->kind == kTextBlock && !region->contents) {
        return DeleteRegion(region);
    }
    return pending != 0 ? DeleteRegionUncounting(region, static_cast<std::int32_t>(pending))
                        : region->next;
}

void ResetElementActionState() {
    Board().changeCount = 0;
    // An error left from an earlier command would otherwise make GuardedWalk take back a walk that
    // went well.
    SetLastErrorNumber(kErrNone);
    Board().currentElement = ELEMENT_REC{};
}

void ClearElementActionSlot() {
    ACTION_CONTEXT& action = Board().action;
    action.layerHook = nullptr;
    action.regionFilter = nullptr;
    Board().currentElement = ELEMENT_REC{};
    action.currentRegion = nullptr;
}

// Only forgets the region and does not finish it, so pending changes must be folded beforehand.
void ResetCurrentRegion() {
    Board().action.currentRegion = nullptr;
    Board().overrideSublayer = nullptr;
    Board().currentElement = ELEMENT_REC{};
}

int CommitAndReportCount(int mode, bool select, bool report) {
    const int count = CommitNewElementsSwap(select, true, false);
    if (LastErrorNumber() != kErrNone) {
        return -1;
    }
    if (report) {
        // mode only picks the word: negative says deselected, zero and above say selected.
        SetStatusText(CountText(count, "element", mode < 0 ? "deselected" : "selected", false));
    }
    return count;
}

int FinishEditCommand(bool success, const char* noun, const char* verb) {
    // Stays -1 when the command failed, which keeps failure apart from a success that changed 0
    // elements.
    int result = -1;
    if (success) {
        CommitNewElements(true, false);
        result = Board().changeCount;
        ShowCountMessage(result, noun, verb, false);
    } else {
        RestoreWorkBanks();
    }
    ViewService().RedrawViewIfChanged();
    return result;
}

ACT_V DeleteWithUndoCallback() {
    // Deletes nothing itself. ApplyVerdict records the undo entry and frees the record, so the
    // walk's filters alone choose what is deleted.
    return ACT_UNDO_DELETE;
}

} // namespace kv
