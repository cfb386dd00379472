/*
 * Moves a layer to another number and shifts the layers between by one place to close the gap. A
 * layer travels as its descriptor, its kind counts and its sub-layers in both board banks, taken
 * out into a holder and put in elsewhere. The undo action replays the same move from a stored pair
 * of numbers.
 */
#include "board/layers/layer_reorder.hpp"

#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/element_banks.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace kv {

namespace {

constexpr int kHighestReorderLayer = 255;

bool IsReorderLayer(int layer) {
    return layer >= 1 && layer <= kHighestReorderLayer;
}

std::size_t Slot(int layer) {
    return static_cast<std::size_t>(layer);
}

// The layer's whole place moved onto an emptied one.
void MoveWhole(int to, int from) {
    TakenLayer taken;
    TakeLayerOut(from, taken);
    PutLayerIn(to, taken);
}

} // namespace

void TakeLayerOut(int layer, TakenLayer& taken) {
    taken.desc = LayerDesc(layer);
    std::swap(taken.counts, Board().layerKindCounts[Slot(layer)]);
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        LAYER_ENTRY& entry = BankLayerEntry(bank, layer);
        LAYER_ENTRY& holder = taken.entries[bank];
        holder.layer = entry.layer;
        holder.bank = entry.bank;
        MoveSublayers(holder, entry);
    }
}

// Expects a place whose elements were already taken out, and empties the holder's sub-layers into
// it.
void PutLayerIn(int layer, TakenLayer& taken) {
    WritableLayerDesc(layer) = std::move(taken.desc);
    std::swap(taken.counts, Board().layerKindCounts[Slot(layer)]);
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        MoveSublayers(BankLayerEntry(bank, layer), taken.entries[bank]);
    }
}

bool MoveLayerEntryTo(int to, int from) {
    if (!IsReorderLayer(to) || !IsReorderLayer(from)) {
        return false;
    }
    if (to == from) {
        return true;
    }
    TakenLayer taken;
    TakeLayerOut(from, taken);
    const int step = to > from ? 1 : -1;
    // Each step fills the place emptied just before. Moving 2 to 5 shifts 3 to 2, 4 to 3 and 5 to
    // 4, leaving 5 free for the held layer; moving 5 to 2 runs downwards.
    for (int layer = from; layer != to; layer += step) {
        MoveWhole(layer, layer + step);
    }
    PutLayerIn(to, taken);
    RecountBankTopLayers(kBoardBanks);
    return true;
}

void InstallLayerReorderUndo() {
    RegisterUndoAction(kLayerReorderUndoKind, [](const UNDO_PAYLOAD& payload) {
        // The pair is read as destination, then source, so undoing a move from 2 to 5 needs the
        // pair 2, 5.
        const auto& pair = std::get<UndoLayerPair>(payload);
        return UndoActionResult{MoveLayerEntryTo(pair.first, pair.second), 0, {}};
    });
}

} // namespace kv
