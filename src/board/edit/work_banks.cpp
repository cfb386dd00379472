/*
 * Moves elements between the two sides of the board, unselected and selected, and the work banks
 * where new or edited elements wait. A commit runs from CommitWorkBanks through MergeBankLayers to
 * MergeLayerEntry, which joins sublayers of equal number, odd for paint and even for scratch.
 * Since the commits skip a work bank whose highestUsedLayer is 0, code that relinks elements into
 * one must recount the tops first. When memory runs out, RestoreWorkBanks empties the work banks
 * back onto the board. The rest counts, clears and renumbers the same layer entries.
 */
#include "board/edit/work_banks.hpp"

#include "board/edit/region_copies.hpp"
#include "board/edit/region_deletes.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/sublayer_merge.hpp"
#include "board/store/board_read_scope.hpp"
#include "board/store/board_services.hpp"
#include "board/store/chain_links.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"

#include <algorithm>
#include <new>
#include <vector>

namespace kv {

namespace {

// Built on first use, so a hook can be registered even from another file's static initialiser.
std::vector<std::function<void()>>& ClearHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

SET_OF_SMALL_INTS LayersUpTo(int top) {
    SET_OF_SMALL_INTS set;
    for (int layer = 1; layer <= top; ++layer) {
        set.Set(layer, true);
    }
    return set;
}

SUBLAYER* FindExactSublayer(const LAYER_ENTRY& entry, std::int32_t number) {
    for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        if (s->number == number) {
            return s;
        }
    }
    return nullptr;
}

// Takes the node out but frees nothing; ownerEntry keeps pointing at the old entry until the
// caller files or deletes the node.
void UnlinkSublayer(SUBLAYER* sublayer) {
    LAYER_ENTRY& entry = *sublayer->ownerEntry;
    (sublayer->previous != nullptr ? sublayer->previous->next : entry.first) = sublayer->next;
    (sublayer->next != nullptr ? sublayer->next->previous : entry.last) = sublayer->previous;
    sublayer->next = sublayer->previous = nullptr;
    --entry.count;
}

// Links a free SUBLAYER node into the entry in number order.
void InsertSublayer(LAYER_ENTRY& entry, SUBLAYER* sublayer) {
    SUBLAYER* before = entry.first;
    // A node goes behind those with its own number: a 3 put into 1, 3, 5 lands before the 5. With
    // no higher number there it becomes the last.
    while (before != nullptr && before->number <= sublayer->number) {
        before = before->next;
    }
    sublayer->ownerEntry = &entry;
    sublayer->next = before;
    sublayer->previous = before != nullptr ? before->previous : entry.last;
    (sublayer->previous != nullptr ? sublayer->previous->next : entry.first) = sublayer;
    (before != nullptr ? before->previous : entry.last) = sublayer;
    ++entry.count;
}

// The top level of the number's polarity in the entry, or the level that
// would be added for it.
std::int32_t TopLevelOfParity(const LAYER_ENTRY& entry, std::int32_t number) {
    const bool scratch = (number & 1) == 0;
    if (entry.last == nullptr) {
        return scratch ? 2 : 1;
    }
    // With 5 on top, an incoming 3 gets 5 and an incoming 2 gets 6.
    return ((entry.last->number & 1) == 0) == scratch ? entry.last->number : entry.last->number + 1;
}

// Gives the levels new numbers from base up, stepping on only where the polarity differs: from
// base 3, levels 1, 2, 3 become 3, 4, 5, while 1, 3 both become 3. Order and polarity survive, the
// gaps do not.
void RenumberIncoming(LAYER_ENTRY& entry, std::int32_t base) {
    std::int32_t v = base;
    for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        if (((v ^ s->number) & 1) != 0) {
            ++v;
        }
        s->number = v;
    }
}

// Frees the content without adjusting the element counts, so a caller that needs them right must
// uncount first. ForgetCurrentRegion comes before the delete so that the current element does not
// go on naming a freed region.
void FreeEntry(LAYER_ENTRY& entry) {
    while (SUBLAYER* sublayer = entry.first) {
        while (REGION* region = sublayer->chain) {
            sublayer->chain = region->next;
            ForgetCurrentRegion(region);
            FreeRegionContents(*region);
            delete region;
        }
        RemoveSublayer(sublayer);
    }
}

void ClearBankWith(std::uint32_t bank, bool undo) {
    AssertBoardWritable();
    ELEMENT_BANK& store = Board().banks[bank];
    for (; store.highestUsedLayer >= 1; --store.highestUsedLayer) {
        LAYER_ENTRY& entry = store.entries[static_cast<std::size_t>(store.highestUsedLayer)];
        if (entry.count == 0) {
            continue;
        }
        // Recorded and uncounted while the elements still exist; FreeEntry leaves nothing to read.
        if (undo) {
            RecordUndoLayerEntry(entry, 1);
        }
        CountLayerEntryElements(entry, true);
        FreeEntry(entry);
    }
    store.highestUsedLayer = 0;
}

} // namespace

void RenumberWorkBanks() {
    BOARD_DATABASE& board = Board();
    const int top = std::max(board.banks[kNewUnselectedBank].highestUsedLayer,
                             board.banks[kNewSelectedBank].highestUsedLayer);
    for (int layer = 1; layer <= top; ++layer) {
        const LAYER_ENTRY& unselected = BankLayerEntry(kUnselectedBank, layer);
        const LAYER_ENTRY& selected = BankLayerEntry(kSelectedBank, layer);
        std::int32_t base = 1;
        // The higher of the two board tops, or 1 on an empty layer. With tops of 2 and 3 the base
        // is 3: a first incoming paint level joins level 3, a first scratch level goes to 4.
        if (unselected.last != nullptr || selected.last != nullptr) {
            base = std::max(unselected.last != nullptr ? unselected.last->number : 0,
                            selected.last != nullptr ? selected.last->number : 0);
        }
        RenumberIncoming(BankLayerEntry(kNewUnselectedBank, layer), base);
        RenumberIncoming(BankLayerEntry(kNewSelectedBank, layer), base);
    }
}

// Empties the new-unselected bank into target2 and the new-selected bank into target3 and returns
// the number of elements merged. Renumbering has to come first, as it measures the board banks
// before the merge raises them. A failed merge returns -1, which counts as 0 here.
int CommitWorkBanks(int target2, int target3, bool undo, bool renumber) {
    AssertBoardWritable();
    BOARD_DATABASE& board = Board();
    if (renumber) {
        RenumberWorkBanks();
    }
    int count = 0;
    if (board.banks[kNewUnselectedBank].highestUsedLayer >= 1) {
        count += std::max(
            0,
            MergeBankLayers(LayersUpTo(board.banks[kNewUnselectedBank].highestUsedLayer),
                            static_cast<std::uint32_t>(target2), kNewUnselectedBank, undo, false));
    }
    if (board.banks[kNewSelectedBank].highestUsedLayer >= 1) {
        count += std::max(
            0, MergeBankLayers(LayersUpTo(board.banks[kNewSelectedBank].highestUsedLayer),
                               static_cast<std::uint32_t>(target3), kNewSelectedBank, undo, false));
    }
    return count;
}

// select redirects only the new-unselected bank; the new-selected bank goes to the selection
// either way.
int CommitNewElementsTo(bool select, bool undo, bool renumber) {
    return CommitWorkBanks(select ? kSelectedBank : kUnselectedBank, kSelectedBank, undo, renumber);
}

int CommitNewElements(bool redraw, bool renumber) {
    const int count = CommitWorkBanks(kUnselectedBank, kSelectedBank, true, renumber);
    if (count != 0) {
        Board().dataChanged = 1;
        if (redraw) {
            BoardViewService().JobDataChanged();
            BoardViewService().ClearPickedElement();
        }
    }
    return count;
}

int CommitNewElementsRedraw(bool select, bool undo, bool renumber) {
    BoardViewService().DrawPendingElements();
    const int count =
        CommitWorkBanks(select ? kSelectedBank : kUnselectedBank, kSelectedBank, undo, renumber);
    if (count != 0) {
        BoardViewService().JobDataChanged();
        ViewService().RedrawViewIfChanged();
    }
    return count;
}

// With select the two banks cross over: new-unselected becomes selected and new-selected becomes
// unselected. Without it each goes to its own side.
int CommitNewElementsSwap(bool select, bool undo, bool renumber) {
    BoardViewService().DrawPendingElements();
    const int count = CommitWorkBanks(select ? kSelectedBank : kUnselectedBank,
                                      select ? kUnselectedBank : kSelectedBank, undo, renumber);
    ViewService().RedrawViewIfChanged();
    return count;
}

// The step is opened before the merge and closed after it, because MergeLayerEntry records the
// elements as added while it runs.
int CommitNewElementsAsUndoStep(bool select) {
    SetUndoStepOpen(true);
    BoardViewService().DrawPendingElements();
    const int count =
        CommitWorkBanks(select ? kSelectedBank : kUnselectedBank, kSelectedBank, true, false);
    if (count != 0) {
        BoardViewService().JobDataChanged();
        ViewService().RedrawViewIfChanged();
    }
    SetUndoStepOpen(false);
    return count;
}

int CommitNewElementsBySetting(bool renumber) {
    if (BoardSettingsService().SpecialModulesFirstLayer() != 0) {
        return CommitNewElements(true, renumber);
    }
    BoardViewService().DrawPendingElements();
    // Both work banks end up in the selection here, and the view is told even when the count is 0.
    const int count = CommitWorkBanks(kSelectedBank, kSelectedBank, true, renumber);
    BoardViewService().JobDataChanged();
    ViewService().RedrawViewIfChanged();
    return count;
}

int CommitWorkBanksNoUndo() {
    return CommitWorkBanks(kUnselectedBank, kSelectedBank, false, false);
}

// Looks at layers 1 to 255 instead of relying on highestUsedLayer, so elements are found even when
// a failure left that value stale. The subtraction pairs new-unselected with unselected and
// new-selected with selected.
void RestoreWorkBanks() {
    for (std::uint32_t bank = kNewUnselectedBank; bank <= kNewSelectedBank; ++bank) {
        for (int layer = 1; layer <= 255; ++layer) {
            LAYER_ENTRY& entry = BankLayerEntry(bank, layer);
            if (entry.count != 0) {
                MergeLayerEntry(BankLayerEntry(bank - kNewUnselectedBank, layer), entry, false,
                                false);
            }
        }
    }
    RecountBankTopLayers(kAllBanks);
}

int MergeBanks(std::uint32_t target, std::uint32_t source, bool undo, bool keepParity) {
    const int top = Board().banks[source].highestUsedLayer;
    return top == 0 ? 0 : MergeBankLayers(LayersUpTo(top), target, source, undo, keepParity);
}

int MergeBankLayers(const SET_OF_SMALL_INTS& layers, std::uint32_t target, std::uint32_t source,
                    bool undo, bool keepParity) {
    AssertBoardWritable();
    int count = 0;
    try {
        for (int layer = 0; layers.Next(layer);) {
            count += MergeLayerEntry(BankLayerEntry(target, layer), BankLayerEntry(source, layer),
                                     undo, keepParity);
        }
    } catch (const std::bad_alloc&) {
        // ReportOutOfMemory also returns what is left in the work banks to the board. Layers
        // merged before the failure stay merged, and both tops are recounted below in either case.
        ReportOutOfMemory({}, 0);
        count = -1;
    }
    RecountBankTopLayers(BankBit(target) | BankBit(source));
    return count;
}

// Moves the elements of one layer entry into another and leaves the source empty. The count and
// the undo record are taken first, while the source still holds exactly the incoming elements.
// Sublayers are matched by number; with keepParity an incoming one goes to the target's top level
// of its own polarity instead.
int MergeLayerEntry(LAYER_ENTRY& target, LAYER_ENTRY& source, bool undo, bool keepParity) {
    AssertBoardWritable();
    if (source.count == 0) {
        return 0;
    }
    const BankBytesScope keep;
    Board().insertBank = static_cast<std::uint8_t>(target.bank->number);
    const int count = static_cast<int>(CountElementsInEntryUpTo(source, 0xFFFFFFFFU));
    if (undo) {
        RecordUndoLayerEntry(source, 0);
    }
    if (target.count == 0) {
        MoveSublayers(target, source);
        return count;
    }
    while (SUBLAYER* sublayer = source.first) {
        // Worked out anew for each sublayer, as the target grows: with 5 on top, incoming 1, 2, 3
        // go to 5, 6, 7.
        const std::int32_t number =
            keepParity ? TopLevelOfParity(target, sublayer->number) : sublayer->number;
        SUBLAYER* into = FindExactSublayer(target, number);
        if (into == nullptr) {
            UnlinkSublayer(sublayer);
            sublayer->number = number;
            InsertSublayer(target, sublayer);
            continue;
        }
        while (REGION* region = sublayer->chain) {
            sublayer->chain = region->next;
            RelinkRegionInto(*into, region);
        }
        RemoveSublayer(sublayer);
    }
    return count;
}

void MoveSublayers(LAYER_ENTRY& target, LAYER_ENTRY& source) {
    while (SUBLAYER* sublayer = source.first) {
        MoveSublayerToEnd(target, sublayer);
    }
}

// Appends without sorting, so the entry stays in number order only if the target's last number is
// not above this one; an empty target meets that. A sublayer without regions is deleted, and one
// with the same number as the last gives its regions to that level.
void MoveSublayerToEnd(LAYER_ENTRY& target, SUBLAYER* sublayer) {
    AssertBoardWritable();
    UnlinkSublayer(sublayer);
    if (sublayer->chain == nullptr) {
        delete sublayer;
        return;
    }
    if (target.last != nullptr && target.last->number == sublayer->number) {
        while (REGION* region = sublayer->chain) {
            sublayer->chain = region->next;
            RelinkRegionInto(*target.last, region);
        }
        delete sublayer;
        return;
    }
    sublayer->ownerEntry = &target;
    sublayer->previous = target.last;
    (target.last != nullptr ? target.last->next : target.first) = sublayer;
    target.last = sublayer;
    ++target.count;
}

void CopyLayerEntry(LAYER_ENTRY& target, const LAYER_ENTRY& source) {
    AssertBoardWritable();
    for (const SUBLAYER* s = source.first; s != nullptr; s = s->next) {
        // Copies join REGIONs already there, so the node is counted anew whole.
        SUBLAYER* into = FindOrAddSublayer(target, s->number);
        // With 3 elements there and 2 copied in, the counts go down by 3 and then up by 5.
        CountNode(*into, true);
        CopyRegionChain(*into, s->chain);
        CountNode(*into, false);
    }
    RecountBankTopLayer(*target.bank);
}

// Moves one side of the board to the other without an undo record. If the target holds nothing,
// whole sublayers move over and the count is summed from layerKindCounts; otherwise MergeBanks
// joins them level by level.
int SetAllSelected(bool select) {
    BOARD_DATABASE& board = Board();
    BoardViewService().ClearPickedElement();
    const std::uint32_t source = select ? kUnselectedBank : kSelectedBank;
    const std::uint32_t target = select ? kSelectedBank : kUnselectedBank;
    if (board.banks[source].highestUsedLayer == 0) {
        return 0;
    }
    int count = 0;
    if (board.banks[target].highestUsedLayer != 0) {
        count = MergeBanks(target, source, false, false);
    } else {
        const int top = std::max(board.banks[kUnselectedBank].highestUsedLayer,
                                 board.banks[kSelectedBank].highestUsedLayer);
        for (int layer = 1; layer <= top; ++layer) {
            for (const std::uint32_t n : board.layerKindCounts[static_cast<std::size_t>(layer)]) {
                count += static_cast<int>(n);
            }
            MoveSublayers(BankLayerEntry(target, layer), BankLayerEntry(source, layer));
        }
        board.banks[target].highestUsedLayer = board.banks[source].highestUsedLayer;
        board.banks[source].highestUsedLayer = 0;
    }
    if (count != 0) {
        board.dataChanged = 1;
    }
    return count;
}

int DeselectAll() {
    BoardViewService().ClearPickedElement();
    return SetAllSelected(false);
}

// Mode 0 makes the layer the whole selection, a positive mode adds it to the selection and a
// negative one takes it out. The elements pass through the work bank of the side they come from,
// and both commit targets are the same side, so it does not matter which work bank holds them.
void SelectLayerElements(int mode, int layer) {
    BOARD_DATABASE& board = Board();
    board.currentElement = ELEMENT_REC{};
    if (mode == 0) {
        SetAllSelected(false);
    }
    {
        const BankBytesScope keep;
        const std::uint32_t from = mode >= 0 ? kUnselectedBank : kSelectedBank;
        board.sourceBank = static_cast<std::uint8_t>(from);
        board.insertBank = static_cast<std::uint8_t>(WorkBankOf(from));
        MoveSublayers(BankLayerEntry(WorkBankOf(from), layer), BankLayerEntry(from, layer));
        RecountBankTopLayers(kAllBanks);
        CommitWorkBanks(mode >= 0 ? kSelectedBank : kUnselectedBank,
                        mode >= 0 ? kSelectedBank : kUnselectedBank, false, false);
    }
    RecountBankTopLayers(kAllBanks);
    BoardViewService().CommitPendingSelection(mode >= 0);
}

void SelectUnselectedRegions(const std::vector<REGION*>& regions) {
    for (REGION* region : regions) {
        // Taken while the region is still linked in its old place; the layer and level are needed
        // to file it in the work bank.
        const POSITION at = GetRegionPosition(region);
        NODE* owner = region->owner;
        REGION** link = LinkTo(owner->chain, region);
        if (link == nullptr) {
            continue;
        }
        *link = region->next;
        region->next = nullptr;
        RelinkRegionInto(*GetTargetSublayer(kNewSelectedBank, at.layer, at.sublayer), region);
        FreeSublayerIfEmpty(owner);
    }
    if (!regions.empty()) {
        RecountBankTopLayers(BankBit(kUnselectedBank) | BankBit(kNewSelectedBank));
        CommitWorkBanksNoUndo();
    }
}

int SelectLayerSet(const SET_OF_SMALL_INTS& layers, bool showCount) {
    if (!layers.HasAny()) {
        return -1;
    }
    // The commit reads the error number: one left by an earlier command must
    // not fail this one.
    SetLastErrorNumber(kErrNone);
    // Puts earlier selected elements of these layers back among the unselected ones, where the
    // loop below picks them up too.
    DeselectAll();
    // The swapping commit sends the new-unselected bank to the selection.
    for (int layer = 0; layers.Next(layer);) {
        MoveSublayers(BankLayerEntry(kNewUnselectedBank, layer),
                      BankLayerEntry(kUnselectedBank, layer));
    }
    RecountBankTopLayers(BankBit(kUnselectedBank) | BankBit(kNewUnselectedBank));
    return CommitAndReportCount(0, true, showCount);
}

int MoveLayerSelection(int layer) {
    int count = 0;
    try {
        count = MergeLayerEntry(BankLayerEntry(kUnselectedBank, layer),
                                BankLayerEntry(kSelectedBank, layer), false, false);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory({}, 0);
    }
    if (count != 0) {
        Board().dataChanged = 1;
        RecountBankTopLayers(kBoardBanks);
    }
    return count;
}

// Leaves the counts alone: call it only for an entry already uncounted, as ClearLayerEntryWithUndo
// does.
void ClearLayerEntry(LAYER_ENTRY& entry) {
    FreeEntry(entry);
}

int ClearLayerEntryWithUndo(LAYER_ENTRY& entry, bool undo) {
    const int removed = UncountLayerEntryWithUndo(entry, undo);
    ClearLayerEntry(entry);
    return removed;
}

int ClearBoardLayerWithUndo(int layer) {
    return ClearLayerEntryWithUndo(BankLayerEntry(kUnselectedBank, layer), true) +
           ClearLayerEntryWithUndo(BankLayerEntry(kSelectedBank, layer), true);
}

// Takes the entry's elements out of the counts and returns how many there were, but leaves them
// linked, so the caller has to free them next. Uncounting adds up negatively in the tally: 12
// elements give -12, returned as 12.
int UncountLayerEntryWithUndo(LAYER_ENTRY& entry, bool undo) {
    if (entry.count == 0) {
        return 0;
    }
    if (undo) {
        RecordUndoLayerEntry(entry, 1);
    }
    Board().tally.total = 0;
    CountLayerEntryElements(entry, true);
    return SaturateToInt32(-Board().tally.total);
}

int DeleteSelectedInLayers(const std::function<bool(int)>& acceptLayer) {
    ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    int deleted = 0;
    for (int layer = bank.highestUsedLayer; layer >= 1; --layer) {
        LAYER_ENTRY& entry = bank.entries[static_cast<std::size_t>(layer)];
        if (entry.count != 0 && (!acceptLayer || acceptLayer(layer))) {
            deleted += ClearLayerEntryWithUndo(entry, true);
        }
    }
    // Layers the test refused may remain, so the top is searched again rather than set to 0.
    RecountBankTopLayer(bank);
    BoardViewService().ClearPickedElement();
    return deleted;
}

void ClearBank(std::uint32_t bank, bool undo) {
    ClearBankWith(bank, undo);
}

void ClearBankNoUndo(std::uint32_t bank) {
    ClearBankWith(bank, false);
}

void ClearAllBanks() {
    for (std::uint32_t bank = kBankCount; bank-- > 0;) {
        ClearBankNoUndo(bank);
    }
}

// Empties the board and its tables without an undo record. With keepSettings the layer descriptors
// and tool use counts stay, and dataChanged is not set here. The hooks run once the elements,
// tables and undo steps are gone, so they find an empty board.
void ClearDatabase(bool quiet, bool keepSettings) {
    BOARD_DATABASE& board = Board();
    board.keepSettings = keepSettings;
    const CBusyScope busy(1);
    if (!quiet) {
        WorkingStatus("Clearing database");
    }
    ClearAllBanks();
    board.currentElement = ELEMENT_REC{};
    board.currentDbp = {nullptr, nullptr};
    board.properties.ClearPropertyTable();
    board.dcodes->ClearDCodeTable();
    InitNCToolTable(board.tools);
    board.dcodes->toolChainHeads.fill(0);
    if (!keepSettings) {
        board.tools.useCount.fill(0);
    }
    for (auto& counts : board.layerKindCounts) {
        counts.fill(0);
    }
    board.regionComponentCount = 0;
    board.nextFreeLayer = 1;
    board.dataExtents = lRECT{0, 0, 0, 0};
    ClearUndo();
    for (const std::function<void()>& hook : ClearHooks()) {
        hook();
    }
    if (!keepSettings) {
        for (int layer = 255; layer >= 1; --layer) {
            InitLayerDescriptor(layer);
        }
        board.dataChanged = 1;
    }
    if (!quiet) {
        WorkingStatus();
    }
}

// Hooks run in the order registered, at each later ClearDatabase, so whatever one captures has to
// live as long.
void RegisterClearHook(std::function<void()> hook) {
    ClearHooks().push_back(std::move(hook));
}

void RecountBankTopLayers(std::uint32_t bankMask) {
    for (std::uint32_t bank = kUnselectedBank; bank < kBankCount; ++bank) {
        if ((bankMask & BankBit(bank)) != 0) {
            RecountBankTopLayer(Board().banks[bank]);
        }
    }
}

// Only raises the value, without a search; after a removal a recount is needed instead.
void RaiseBankTopLayer(const POSITION& position) {
    ELEMENT_BANK& bank = Board().banks[BankIndex(position.bank)];
    bank.highestUsedLayer = std::max(bank.highestUsedLayer, position.layer);
}

void PruneEmptySublayers() {
    for (std::uint32_t bank = kBankCount; bank-- > 0;) {
        for (int layer = 255; layer >= 1; --layer) {
            PruneEmptyListNodes(BankLayerEntry(bank, layer));
        }
    }
}

void PruneEmptyListNodes(LAYER_ENTRY& entry) {
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        SUBLAYER* next = sublayer->next;
        if (sublayer->chain == nullptr) {
            RemoveSublayer(sublayer);
        }
        sublayer = next;
    }
}

// An even k keeps the polarity of the levels, an odd one flips it: 1, 2 moved by 2 become 3, 4,
// but moved by 1 they become 2, 3.
void OffsetSublayerNumbers(LAYER_ENTRY& entry, std::int32_t k) {
    for (SUBLAYER* s = entry.first; s != nullptr && k != 0; s = s->next) {
        s->number += k;
    }
}

// Numbers the levels from start up, stepping on at a change of polarity, and says whether a number
// changed. From 1, levels 3, 4, 6, 7 become 1, 2, 2, 3: neighbours of one polarity share a number
// but are not joined here.
bool RenumberSublayersFrom(LAYER_ENTRY& entry, std::int32_t start) {
    bool changed = false;
    std::int32_t v = start;
    for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        if (((v ^ s->number) & 1) != 0) {
            ++v;
        }
        changed = changed || s->number != v;
        s->number = v;
    }
    return changed;
}

// Levels 1, 3, 4, 5 give 2. The search ends at limit, so a limit of 1 is enough to learn whether
// both polarities occur.
int CountParitySwitches(const LAYER_ENTRY& entry, int limit) {
    int switches = 0;
    for (const SUBLAYER* s = entry.first; s != nullptr && s->next != nullptr && switches < limit;
         s = s->next) {
        switches += ((s->number ^ s->next->number) & 1) != 0 ? 1 : 0;
    }
    return switches;
}

// Closes the gaps in a layer's level numbers over both board banks together, so that selected and
// unselected levels keep their order against each other. Like neighbours are merged within each
// bank first; then selected 3, 6 and unselected 4, 7 become 1, 2 and 2, 3.
bool CompactSublayerNumbers(int layer) {
    const bool selectedMerged =
        MergeAdjacentSameParitySublayers(BankLayerEntry(kSelectedBank, layer));
    const bool unselectedMerged =
        MergeAdjacentSameParitySublayers(BankLayerEntry(kUnselectedBank, layer));
    std::vector<SUBLAYER*> all;
    for (const std::uint32_t bank : {1U, 0U}) {
        for (SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            all.push_back(s);
        }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const SUBLAYER* a, const SUBLAYER* b) { return a->number < b->number; });
    bool changed = selectedMerged || unselectedMerged;
    std::int32_t running = 0;
    for (SUBLAYER* s : all) {
        // A running value of 0 marks the first level, which gets 1 or 2 by its polarity; no level
        // is numbered 0.
        const std::int32_t number = running == 0
                                        ? ((s->number & 1) != 0 ? 1 : 2)
                                        : running + (((running ^ s->number) & 1) != 0 ? 1 : 0);
        changed = changed || number != s->number;
        s->number = number;
        running = number;
    }
    return changed;
}

bool CompactAllSublayerNumbers() {
    bool changed = false;
    for (int layer = 1; layer <= 255; ++layer) {
        if (LayerHasData(layer)) {
            // The call stands left of the ||, or layers after the first change would be skipped.
            changed = CompactSublayerNumbers(layer) || changed;
        }
    }
    return changed;
}

// The work banks are put back before the error is reported, so no element is still waiting in them
// by then. A size wins over a message; with neither, the plain memory error is reported.
void ReportOutOfMemory(std::string_view message, std::uint32_t size) {
    Board().dataChanged = 1;
    RestoreWorkBanks();
    if (size != 0) {
        ReportError(kErrAllocationFailed, SizeText(size));
    } else if (message.empty()) {
        ReportError(kErrInsufficientMemory);
    } else {
        ReportError(kErrMessageText, std::string(message));
    }
}

} // namespace kv
