/*
 * Moves whole layers within 1..255: shifting a run of loaded layers, inserting a selection before
 * a layer, and reordering or renumbering by board layer. A plain shift goes through
 * ShiftLayerRange, which needs an empty destination. Insertion and reordering first take layers
 * out into TakenLayer buffers and put them back at their new places. Room is checked before
 * anything moves, so a refused move or insertion leaves the layers as they were.
 */
#include "layers/table/layer_runs.hpp"

#include "board/edit/work_banks.hpp"
#include "board/layers/layer_reorder.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/separate_combine.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "layers/table/layer_setters.hpp"
#include "layers/table/layer_table_refresh.hpp"
#include "layers/table/layer_table_services.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace kv {

namespace {

constexpr int kTopLayer = 255;

int RunLength(const IntRange& range) {
    return range.last - range.first + 1;
}

// A layer outside 1..255 counts as not empty, which is how MoveLayerBlock refuses to go past
// either end. A range with first above last is empty.
bool AllEmpty(int first, int last) {
    for (int layer = first; layer <= last; ++layer) {
        if (layer < 1 || layer > kTopLayer || LayerHasData(layer)) {
            return false;
        }
    }
    return true;
}

// Clamped first, because AllEmpty would report layers outside 1..255 as loaded.
bool AnyLoaded(const IntRange& range) {
    return !AllEmpty(std::max(range.first, 1), std::min(range.last, kTopLayer));
}

// Free for the push: empty, or about to be emptied by the insertion.
int CountFreeLayers(int from, const IntRange& run) {
    int free = 0;
    for (int layer = from; layer <= kTopLayer; ++layer) {
        free += !LayerHasData(layer) || (layer >= run.first && layer <= run.last) ? 1 : 0;
    }
    return free;
}

int EmptyLayersAfter(int layer) {
    int empty = 0;
    while (layer + empty + 1 <= kTopLayer && !LayerHasData(layer + empty + 1)) {
        ++empty;
    }
    return empty;
}

// From start on, each loaded run moves up over the empty layers after it
// until k places are freed at start.
void PushLoadedRuns(int start, int k) {
    while (k > 0) {
        const IntRange run = LoadedRunFrom(start);
        const int by = std::min(EmptyLayersAfter(run.last), k);
        ShiftLayerRange(run, by);
        k -= by;
        start += by;
    }
}

void ReportLayersMoved(int count) {
    RefreshAfterLayerTableChange();
    SetStatusText(CountText(count, "layer", "moved", false));
}

} // namespace

// The given layer itself is not tested, so the run has at least one layer even when that one is
// empty.
IntRange LoadedRunFrom(int layer) {
    IntRange run{layer, layer};
    while (run.last < kTopLayer && LayerHasData(run.last + 1)) {
        ++run.last;
    }
    return run;
}

bool ShiftLayerRange(const IntRange& range, int n) {
    if (range.first + n < 1 || range.last + n > kTopLayer || range.first + n > kTopLayer ||
        range.last + n < 1) {
        return false;
    }
    if (n > 0) {
        // Going up, the last layer moves first so that no layer lands on one still to be moved:
        // 3..5 by 1 goes 5 to 6, 4 to 5, 3 to 4. Going down needs the opposite order.
        for (int layer = range.last; layer >= range.first; --layer) {
            MoveLayer(layer + n, layer);
        }
    } else if (n < 0) {
        for (int layer = range.first; layer <= range.last; ++layer) {
            MoveLayer(layer + n, layer);
        }
    }
    RecountBankTopLayers(kBoardBanks);
    return true;
}

void ClearLayerRange(const IntRange& range) {
    for (int layer = std::max(range.first, 1); layer <= std::min(range.last, kTopLayer); ++layer) {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            ClearLayerEntryWithUndo(BankLayerEntry(bank, layer), false);
        }
        InitLayerDescriptor(layer);
    }
    RecountBankTopLayers(kBoardBanks);
}

bool CanMoveLayerBlockUp(int layer) {
    return layer > 1 && !LayerHasData(layer - 1);
}

bool CanMoveLayerBlockDown(int layer) {
    // A run ends at 255 or before an empty layer, so ending below 255 already means there is a
    // free place after it.
    return layer >= 1 && LoadedRunFrom(layer).last < kTopLayer;
}

bool MoveLayerBlock(int layer, int n) {
    // Recorded before the checks, so a move by 0 or a refused one is recorded as well.
    FileService().RecordMacroStatementCode(kMacroTransferLoadedLayersRange, {layer, n});
    if (n == 0) {
        return true;
    }
    if (layer < 1 || layer > kTopLayer) {
        return false;
    }
    const IntRange run = LoadedRunFrom(layer);
    // For run 4..6, n = -2 needs layers 2 and 3 empty, and n = 2 needs 7 and 8.
    const bool room =
        n < 0 ? AllEmpty(run.first + n, run.first - 1) : AllEmpty(run.last + 1, run.last + n);
    if (!room || !ShiftLayerRange(run, n)) {
        return false;
    }
    ReportLayersMoved(RunLength(run));
    return true;
}

std::string InsertSelectedLayers(const IntRange& selectedRun, int current) {
    IntRange run = selectedRun;
    if (run.first == current) {
        return {};
    }
    // Empty layers at both ends are dropped, while gaps inside the run stay and are moved with it.
    // A selection without data shrinks to one empty layer, which the next test catches.
    while (!LayerHasData(run.first) && run.first < run.last) {
        ++run.first;
    }
    while (!LayerHasData(run.last) && run.last > run.first) {
        --run.last;
    }
    if (!AnyLoaded(run)) {
        return "No loaded layers in selection";
    }
    const int n = RunLength(run);
    const IntRange target{current, current + n - 1};
    if (target.last > kTopLayer) {
        return FormatString("Not enough room after layer %d", current);
    }
    // The trimmed run has loaded ends, and a target overlapping it would contain one of them. An
    // empty target is therefore clear of the run and a plain shift will do.
    if (!AnyLoaded(target)) {
        ShiftLayerRange(run, current - run.first);
        ReportLayersMoved(n);
        return {};
    }
    int first = current;
    while (!LayerHasData(first)) {
        ++first;
    }
    // The places the target needs from its first loaded layer on. With current 10, n 4 and layer
    // 12 the first loaded one, the target is 10..13 and k is 2.
    const int k = current + n - first;
    if (CountFreeLayers(first, run) < k) {
        return FormatString("Not enough room after layer %d", first);
    }
    std::vector<TakenLayer> saved(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        TakeLayerOut(run.first + i, saved[static_cast<std::size_t>(i)]);
    }
    // Cleared before the push, so that the run's old places count as empty layers to push into, as
    // CountFreeLayers assumed.
    ClearLayerRange(run);
    PushLoadedRuns(first, k);
    for (int i = 0; i < n; ++i) {
        PutLayerIn(current + i, saved[static_cast<std::size_t>(i)]);
    }
    ReportLayersMoved(n);
    return {};
}

int OrderLayersByBoardLayer() {
    FileService().RecordMacroStatementCode(kMacroReorderLayers, {0});
    const int top = HighestUsedLayer();
    std::array<bool, 256> used{};
    std::vector<TakenLayer> saved(static_cast<std::size_t>(top + 1));
    for (int layer = 1; layer <= top; ++layer) {
        // Noted before TakeLayerOut empties the layer; afterwards LayerHasData could no longer
        // tell.
        if (LayerHasData(layer)) {
            used[LayerDesc(layer).cfg.bnum] = true;
        }
        TakeLayerOut(layer, saved[static_cast<std::size_t>(layer)]);
        InitLayerDescriptor(layer);
    }
    int next = 0;
    int moved = 0;
    // Layers sharing a board layer keep their relative order, as they are visited in ascending
    // order. Board numbers 2, 0, 1 on layers 1 to 3 put layer 3 first, layer 1 second and layer 2
    // last, so moved is 3.
    const auto place = [&](int boardLayer) {
        for (int layer = 1; layer <= top; ++layer) {
            TakenLayer& taken = saved[static_cast<std::size_t>(layer)];
            if (taken.desc.cfg.bnum != boardLayer) {
                continue;
            }
            ++next;
            moved += next != layer ? 1 : 0;
            PutLayerIn(next, taken);
        }
    };
    for (int boardLayer = 1; boardLayer <= kTopLayer; ++boardLayer) {
        if (used[static_cast<std::size_t>(boardLayer)]) {
            place(boardLayer);
        }
    }
    if (used[0]) {
        place(0);
    }
    if (moved == 0) {
        InfoBoxText("Layers are already ordered");
        return 0;
    }
    RefreshAfterLayerTableChange();
    InfoBoxText(CountText(moved, "layer", "transferred", false));
    return moved;
}

int RenumberBoardLayers() {
    FileService().RecordMacroStatementCode(kMacroRenumberBoardLayers, {});
    int count = 0;
    for (int layer = kTopLayer; layer >= 1; --layer) {
        // Not recorded one by one, since the single statement above stands for the whole
        // renumbering.
        count += SetLayerBoardNumber(layer, layer, false) ? 1 : 0;
    }
    if (count != 0) {
        LayerTableService().MarkJobModified();
        ViewService().RedrawView();
    }
    SetStatusText(CountText(count, "layer", "renumbered", false));
    return count;
}

} // namespace kv
