/*
 * Copies the elements of chosen layers before a command changes them and puts them back if the
 * command fails. The constructor fills one list of copies per board bank, and restoring clears the
 * live entries and moves the copies in. The wrapper function ties this to an undo step: back up,
 * run the change, then either keep the result or restore and drop the step.
 */
#include "board/layers/layer_backup.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/region_copies.hpp"
#include "board/edit/work_banks.hpp"
#include "board/layers/paint_scratch.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/progress.hpp"

#include <vector>

namespace kv {

namespace {

template <typename T>
std::vector<T*> ChainOf(T* head) {
    std::vector<T*> chain;
    for (T* item = head; item != nullptr; item = item->next) {
        chain.push_back(item);
    }
    return chain;
}

// Groups and records are linked at the head of their chains, so each chain is
// copied from its end to keep its order. The abort is read after every
// record: one group may hold a whole layer's polygons.
void CopyEntryInto(LAYER_DATA& copy, const LAYER_ENTRY& entry) {
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        SUBLAYER* into = FindOrAddSublayer(copy, sublayer->number);
        const std::vector<REGION*> regions = ChainOf(sublayer->chain);
        for (auto region = regions.rbegin(); region != regions.rend(); ++region) {
            const REGION& source = **region;
            // Block kinds are copied whole in one call. Other regions are rebuilt record by
            // record, which gives the abort check its chance between records.
            if (IsBlockKind(source.kind)) {
                CopyRegionInto(*into, &source);
                CheckProgressAbort();
                continue;
            }
            REGION* target = InitRegion(source.kind, source.dcode);
            LinkRegionAtHead(*into, target);
            target->box = source.box;
            const std::vector<ELEMENT_RECORD*> records = ChainOf(source.records);
            // Records A, B, C are copied as C, B, A; each goes in at the head, so the copy reads
            // A, B, C again.
            for (auto record = records.rbegin(); record != records.rend(); ++record) {
                CopyRecordInto(*target, **record);
                CheckProgressAbort();
            }
        }
    }
}

void PutBack(std::uint32_t bank, LAYER_DATA_LIST& copies) {
    for (LAYER_DATA& copy : copies) {
        LAYER_ENTRY& entry = BankLayerEntry(bank, static_cast<int>(copy.layer));
        // Cleared first, so that nothing the failed change left on the layer stays beside the
        // copies.
        ClearLayerEntry(entry);
        MoveSublayers(entry, copy);
    }
}

} // namespace

LayerBackup::LayerBackup(const SET_OF_SMALL_INTS& layers) {
    for (int layer = 0; layers.Next(layer);) {
        const auto number = static_cast<std::uint32_t>(layer);
        CopyEntryInto(unselected_.emplace_back(number), BankLayerEntry(kUnselectedBank, layer));
        CopyEntryInto(selected_.emplace_back(number), BankLayerEntry(kSelectedBank, layer));
    }
}

void LayerBackup::Restore() {
    // A change may stop after filing new elements in the work banks but before committing them.
    // These are emptied for every layer, not just the backed-up ones.
    for (const std::uint32_t bank : {kNewUnselectedBank, kNewSelectedBank}) {
        for (int layer = 1; layer <= 255; ++layer) {
            ClearLayerEntry(BankLayerEntry(bank, layer));
        }
    }
    PutBack(kUnselectedBank, unselected_);
    PutBack(kSelectedBank, selected_);
    // The entries were replaced directly, so the top layers and counters still describe the failed
    // change until they are recounted.
    RecountBankTopLayers(kAllBanks);
    RecountElementCounts();
}

bool ChangeLayersWithBackup(EditCommandScope& step, const SET_OF_SMALL_INTS& layers,
                            const std::function<bool()>& change) {
    // Made outside the try block: an abort while copying leaves with the layers untouched and
    // nothing to put back.
    LayerBackup backup(layers);
    const auto putBack = [&] {
        backup.Restore();
        step.Drop();
    };
    bool done = false;
    try {
        done = change();
    } catch (...) {
        putBack();
        throw;
    }
    if (!done) {
        putBack();
    }
    return done;
}

} // namespace kv
