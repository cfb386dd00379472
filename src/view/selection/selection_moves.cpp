/*
 * Moves elements between the selected and unselected banks in two stages: a walk relinks the
 * accepted records into a pending bank, then CommitPendingSelection merges that bank into its
 * final one. SelectMatchingElements runs both stages and sets the status text. Records are
 * relinked, not copied, so REGION boxes are kept up along the way, and emptied REGIONs are freed
 * only once a sub-layer's walk is over.
 */
#include "view/selection/selection_moves.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/renderer.hpp"
#include "view/selection/selection_texts.hpp"

#include <algorithm>

namespace kv::view {

namespace {

// What one REGION's walk did to it.
struct REGION_LOSS {
    bool lostSome = false;
    bool emptied = false;
};

// Walks by the address of the link, so taking out a record needs no previous pointer: after
// RelinkRecord the same link already holds the next record. The destination is opened at the first
// accepted record, so a REGION without a match leaves no empty one in the destination bank.
REGION_LOSS MoveAcceptedRecords(REGION& region, REGION*& destination, std::uint32_t bank,
                                const ELEMENT_FILTER& elementFilter) {
    REGION_LOSS loss;
    ELEMENT_RECORD** link = &region.records;
    while (*link != nullptr) {
        if (!elementFilter(DBP{&region, *link})) {
            link = &(*link)->next;
            continue;
        }
        if (destination == nullptr) {
            destination = OpenDestinationRegion(region, bank);
        }
        RelinkRecord(link, region, *destination);
        loss.lostSome = true;
    }
    loss.emptied = loss.lostSome && region.records == nullptr;
    // Losing a record may shrink the box, which takes a new measurement of the records that stay.
    // An emptied REGION needs none, as the caller frees it.
    if (loss.lostSome && !loss.emptied) {
        RecomputeRegionBox(region);
    }
    return loss;
}

} // namespace

REGION* OpenDestinationRegion(const REGION& source, std::uint32_t bank) {
    const POSITION position = GetRegionPosition(&source);
    SUBLAYER* sublayer = FindOrAddSublayer(
        Board().banks[bank].entries[static_cast<std::size_t>(position.layer)], position.sublayer);
    REGION* region = source.kind == kTextBlock
                         ? nullptr
                         : FindRegionInSublayer(sublayer->chain, source.kind, source.dcode);
    if (region == nullptr) {
        region = InitRegion(source.kind, source.dcode);
        LinkRegionAtHead(*sublayer, region);
        // MoveMatchingElements stops at a bank's highest used layer, so a REGION linked above that
        // layer would be missed if the figure were not raised here.
        RaiseBankTopLayer({bank, position.layer, position.sublayer});
    }
    return region;
}

// Filing at the head reverses the order: records A, B and C taken in turn end up as C, B, A. Only
// the destination's box is updated; the source's is left to the caller.
void RelinkRecord(ELEMENT_RECORD** link, const REGION& source, REGION& destination) {
    ELEMENT_RECORD* record = *link;
    *link = record->next;
    record->next = destination.records;
    destination.records = record;
    destination.box.Include(RecordBox(source.kind, *record));
}

bool FreeEmptyRegions(SUBLAYER& sublayer) {
    REGION** link = &sublayer.chain;
    while (*link != nullptr) {
        REGION* region = *link;
        const bool empty = IsBlockKind(region->kind)
                               ? region->contents == nullptr || region->contents->chain == nullptr
                               : region->records == nullptr;
        if (!empty) {
            link = &region->next;
            continue;
        }
        *link = region->next;
        // Has to come before the delete, while the pointer still names a live REGION.
        ForgetCurrentRegion(region);
        FreeRegionContents(*region);
        delete region;
    }
    return sublayer.chain == nullptr;
}

void MoveMatchingInSublayer(SUBLAYER& sublayer, std::uint32_t destination,
                            const REGION_FILTER& regionFilter,
                            const ELEMENT_FILTER& elementFilter) {
    bool emptied = false;
    for (REGION* region = sublayer.chain; region != nullptr; region = region->next) {
        if (IsBlockKind(region->kind) || !regionFilter(region)) {
            continue;
        }
        REGION* target = nullptr;
        emptied |= MoveAcceptedRecords(*region, target, destination, elementFilter).emptied;
    }
    if (!emptied) {
        return;
    }
    // Waits until the loop is done, because the loop reads the next pointer of REGIONs that are
    // deleted here. PruneEmptySublayers may then free the sub-layer itself, so it must not be
    // touched after that.
    FreeEmptyRegions(sublayer);
    PruneEmptySublayers();
    RecountBankTopLayers(kAllBanks);
}

void MoveMatchingInLayer(LAYER_ENTRY& entry, std::uint32_t destination,
                         const REGION_FILTER& regionFilter, const ELEMENT_FILTER& elementFilter) {
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        // The pass may free this sub-layer; its successor stays.
        SUBLAYER* next = sublayer->next;
        MoveMatchingInSublayer(*sublayer, destination, regionFilter, elementFilter);
        sublayer = next;
    }
}

void MoveMatchingElements(std::uint32_t source, std::uint32_t destination,
                          const REGION_FILTER& regionFilter, const ELEMENT_FILTER& elementFilter) {
    ELEMENT_BANK& bank = Board().banks[source];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        MoveMatchingInLayer(bank.entries[static_cast<std::size_t>(layer)], destination,
                            regionFilter, elementFilter);
    }
}

int CommitPendingSelection(bool select) {
    int merged = 0;
    if (select) {
        // Drawn before the merge, while the new elements still lie apart in their own bank.
        TheRenderer().DrawPendingSelection(true);
        merged = MergeBanks(kSelectedBank, kNewUnselectedBank, false, false);
    } else {
        merged = MergeBanks(kUnselectedBank, kNewSelectedBank, false, false);
        if (merged == 0) {
            return 0;
        }
        TheView().viewChanged = true;
    }
    if (merged != 0) {
        ViewService().RedrawViewIfChanged();
    }
    return merged;
}

int SelectMatchingElements(int mode, const REGION_FILTER& regionFilter,
                           const ELEMENT_FILTER& elementFilter) {
    const bool select = mode >= 0;
    const std::uint32_t source = select ? kUnselectedBank : kSelectedBank;
    // Clearing first puts the elements already selected back into the bank the walk reads, so the
    // filters judge them again like the others.
    if (mode == 0) {
        SetAllSelected(false);
    }
    // Adding 2 names the pending bank: selecting moves from bank 0 to 2, which the commit merges
    // into 1; removing moves from 1 to 3, which it merges into 0.
    MoveMatchingElements(source, source + 2, regionFilter, elementFilter);
    const int count = CommitPendingSelection(select);
    SetStatusText(DescribeSelectionChange(CurrentJob(), mode, count, {.updatePicked = true}));
    return count;
}

} // namespace kv::view
