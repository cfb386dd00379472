/*
 * Transfers, replicates or swaps whole layers. A swap exchanges the entries in place, while a
 * transfer or replicate works in two stages: elements of the unselected and selected banks go to
 * the matching work banks under the destination's number with shifted levels, and
 * CommitNewElementsSwap then commits them. MoveCopySwapLayer takes one source through both stages,
 * or through the first alone when quiet. MoveSelectedLayers uses quiet calls to gather several
 * layers before a single commit, inside one undo step.
 */
#include "layers/table/layer_transfers.hpp"

#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "layers/table/layer_table_services.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace kv {

namespace {

constexpr int kUndoRemovedEntry = 1;
// Added to either board bank this gives its work bank, so the two work banks must lie as far apart
// as the two board banks.
constexpr std::uint32_t kWorkBankOffset = kNewUnselectedBank - kUnselectedBank;

bool IsTableLayer(int layer) {
    return layer >= 1 && layer <= 255;
}

bool IsScratch(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerScratch) != 0;
}

// A command's one undo step.
class LayerEditStep {
public:
    // Opening and closing are tied to the object's life, so an early return still closes the step;
    // copying is barred because a copy would close it a second time.
    LayerEditStep() { DocumentService().SetEditStepOpen(true); }
    ~LayerEditStep() { DocumentService().SetEditStepOpen(false); }
    LayerEditStep(const LayerEditStep&) = delete;
    LayerEditStep& operator=(const LayerEditStep&) = delete;
};

// A three-way rotation: a's sublayers wait in held while b's move into a. The entries keep their
// own layer and bank numbers, and held borrows a's before receiving anything.
void ExchangeEntries(LAYER_ENTRY& a, LAYER_ENTRY& b) {
    LAYER_ENTRY held;
    held.layer = a.layer;
    held.bank = a.bank;
    MoveSublayers(held, a);
    MoveSublayers(a, b);
    MoveSublayers(b, held);
}

// Copied elements draw one level higher on a destination that holds data
// when exactly one of the two layers is a scratch layer.
int ScratchDiffers(int source, int destination) {
    return LayerHasData(destination) && IsScratch(source) != IsScratch(destination) ? 1 : 0;
}

// The descriptor an empty destination takes from the source: everything
// but the colour.
void TakeDescriptorButColour(int destination, int source) {
    LYDESC& desc = WritableLayerDesc(destination);
    // The assignment below replaces the whole descriptor, so the colour has to be saved first and
    // put back.
    const std::uint8_t color = desc.color;
    desc = LayerDesc(source);
    desc.color = color;
}

// True only when the layer was hidden and is now shown, which tells the caller whether the view is
// affected.
bool ShowLayer(int layer) {
    if ((LayerDesc(layer).cfg.state & kLayerVisible) != 0) {
        return false;
    }
    SetLayerFlagBits(layer, true, kLayerVisible);
    return true;
}

// Relies on each entry's first sublayer having its lowest number. Both banks are looked at, and 0
// means that neither has a sublayer on this layer.
int LowestLevel(int layer) {
    int lowest = 0;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        if (const SUBLAYER* first = BankLayerEntry(bank, layer).first) {
            lowest = lowest == 0 ? first->number : std::min(lowest, first->number);
        }
    }
    return lowest;
}

// The counterpart of LowestLevel, reading each entry's last sublayer; 0 again stands for an empty
// layer.
int HighestLevel(int layer) {
    int highest = 0;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        if (const SUBLAYER* last = BankLayerEntry(bank, layer).last) {
            highest = std::max(highest, last->number);
        }
    }
    return highest;
}

// What is added to the source's levels so that they land on the
// destination's top level when the parity agrees, one above when not, one
// more again for a scratch difference; on an empty layer the lowest starts
// at 1 or 2 by its parity.
int TransferLevelOffset(int source, int destination, int scratchDiffers) {
    const int maxD = HighestLevel(destination);
    const int minS = LowestLevel(source);
    // On an empty destination a lowest level of 5 gives 1 - 5 = -4 and lands on 1, while 6 gives 2
    // - 6 = -4 and lands on 2, so odd stays odd and even stays even.
    if (maxD == 0) {
        return ((minS & 1) != 0 ? 1 : 2) - minS;
    }
    // With a top level of 4, a source starting at 2 gets offset 2 and lands on 4; one starting at
    // 1 gets 4 - 1 + 1 = 4 and lands on 5. A scratch difference would make these 5 and 6.
    return maxD - minS + (((minS ^ maxD) & 1) != 0 ? 1 : 0) + scratchDiffers;
}

void MoveEntryToWorkBank(std::uint32_t bank, int source, int destination, int offset) {
    LAYER_ENTRY& from = BankLayerEntry(bank, source);
    if (from.count == 0) {
        return;
    }
    // The undo record is taken before the levels are renumbered and the entry emptied, so it sees
    // the source as it was.
    RecordUndoLayerEntry(from, kUndoRemovedEntry);
    OffsetSublayerNumbers(from, offset);
    LAYER_ENTRY& into = BankLayerEntry(bank + kWorkBankOffset, destination);
    // The counting calls bracket the move: both entries are counted with true while they still
    // hold their old contents, and the joined destination with false afterwards. Keep that order,
    // or the counters no longer match the entries.
    CountLayerEntryElements(from, true);
    CountLayerEntryElements(into, true);
    MoveSublayers(into, from);
    CountLayerEntryElements(into, false);
    BoardService().SetViewChanged();
    // Both banks are recounted, since one may have lost its highest used layer and the other
    // gained a new one.
    RecountBankTopLayers(BankBit(bank) | BankBit(bank + kWorkBankOffset));
}

// The raise is applied to the copy, so the source keeps its levels.
void CopyEntryToWorkBank(std::uint32_t bank, int source, int destination, int raise) {
    LAYER_ENTRY& into = BankLayerEntry(bank + kWorkBankOffset, destination);
    CopyLayerEntry(into, BankLayerEntry(bank, source));
    OffsetSublayerNumbers(into, raise);
}

bool SwapLayersRecorded(int source, int destination) {
    // Equal layers are refused here because ExchangeLayers answers true for them, which would
    // record a macro statement and an undo for nothing.
    if (source == destination || !SwapLayersKeepColors(source, destination)) {
        return false;
    }
    FileService().RecordMacroStatementCode(
        kMacroLayerMoveCopySwap, {static_cast<int>(LayerMoveOperation::Swap), source, destination});
    RecordUndoData(kLayerSwapUndoKind, UndoLayerPair{source, destination});
    return true;
}

bool ReplicateToWorkBanks(int source, const SET_OF_SMALL_INTS& destinations) {
    const int first = destinations.First();
    // Worked out from the first destination and used for each of them.
    const int raise = ScratchDiffers(source, first);
    // Only a single destination that is both empty and unnamed takes over the source's descriptor;
    // with several, each keeps its own.
    if (destinations.Count() == 1 && !LayerHasData(first) && LayerDesc(first).name.empty()) {
        TakeDescriptorButColour(first, source);
    }
    destinations.ForEach([&](int layer) {
        // The source may lie inside the range: replicating layer 3 onto 1-5 fills 1, 2, 4 and 5.
        if (layer == source || !IsTableLayer(layer)) {
            return;
        }
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            CopyEntryToWorkBank(bank, source, layer, raise);
        }
    });
    return true;
}

bool TransferToWorkBanks(int source, int destination) {
    if (source == destination) {
        return false;
    }
    const int scratchDiffers = ScratchDiffers(source, destination);
    // Unlike a replicate, a transfer overwrites the descriptor of an empty destination even when
    // that layer has a name.
    if (!LayerHasData(destination)) {
        TakeDescriptorButColour(destination, source);
    }
    // The source's name is cleared only after the descriptor was copied; the other way round an
    // empty destination would receive the empty name.
    AssignLayerNameText(WritableLayerDesc(source), "");
    // One offset serves both banks, so selected and unselected elements keep their levels relative
    // to each other. It must be computed before the loop, because the first move already takes
    // sublayers away from the source.
    const int offset = TransferLevelOffset(source, destination, scratchDiffers);
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        MoveEntryToWorkBank(bank, source, destination, offset);
    }
    return true;
}

void RefreshRows(int source, const SET_OF_SMALL_INTS& destinations) {
    LayerTableService().RefreshLayerRow(source);
    destinations.ForEach([](int layer) { LayerTableService().RefreshLayerRow(layer); });
}

const char* MovedVerb(LayerMoveOperation operation) {
    return operation == LayerMoveOperation::Replicate ? "replicated" : "transferred";
}

// Moves or copies into the work banks; false when nothing is to do.
bool FillWorkBanks(LayerMoveOperation operation, int source,
                   const SET_OF_SMALL_INTS& destinations) {
    // An empty source stops here, before a descriptor or name is touched.
    if (!LayerHasData(source)) {
        return false;
    }
    return operation == LayerMoveOperation::Replicate
               ? ReplicateToWorkBanks(source, destinations)
               : TransferToWorkBanks(source, destinations.First());
}

bool CommitMovedLayer(LayerMoveOperation operation, int source,
                      const SET_OF_SMALL_INTS& destinations) {
    // The last argument is true for a replicate, whose source elements stay in place.
    const int committed =
        CommitNewElementsSwap(false, true, operation == LayerMoveOperation::Replicate);
    const std::string verb = FormatString("%s (from layer %d)", MovedVerb(operation), source);
    SetStatusText(CountText(committed, "element", verb.c_str(), false));
    // Each destination gets its own macro statement.
    destinations.ForEach([&](int layer) {
        FileService().RecordMacroStatementCode(kMacroLayerMoveCopySwap,
                                               {static_cast<int>(operation), source, layer});
    });
    return committed != 0;
}

std::string RangeText(const IntRange& range) {
    return range.last > range.first ? FormatString("%d-%d", range.first, range.last)
                                    : FormatString("%d", range.first);
}

SET_OF_SMALL_INTS RangeSet(const IntRange& range) {
    SET_OF_SMALL_INTS set;
    AddRangeToSet(set, range);
    return set;
}

// The refusals of a transfer or replicate of several layers onto the range,
// which a single layer widens to their number; empty when it may go on.
std::string CheckDestinationRange(LayerMoveOperation operation, const std::vector<int>& selected,
                                  IntRange& range) {
    const int n = static_cast<int>(selected.size());
    // A single number is widened to fit: three selected layers and a typed 10 become 10-12. The
    // range is a reference, so the caller sees the widened one. A typed 254 would become 254-256
    // and be refused below.
    if (range.first == range.last) {
        range.last = range.first + n - 1;
    }
    if (range.last > 255) {
        return FormatString("Destination range %s exceeds limits", RangeText(range));
    }
    // A range that is too long passes; the caller fills just its first n layers.
    if (range.last - range.first + 1 < n) {
        return FormatString("Destination range %s is too small", RangeText(range));
    }
    // Overlap is refused for a replicate only; a transfer may shift layers onto one another.
    if (operation == LayerMoveOperation::Replicate &&
        LayerSetFromNumbers(selected).Intersects(RangeSet(range))) {
        return "Cannot replicate. Source and destination overlap";
    }
    return {};
}

} // namespace

bool ExchangeLayers(int a, int b) {
    if (!IsTableLayer(a) || !IsTableLayer(b)) {
        return false;
    }
    // A layer exchanged with itself counts as success with nothing moved.
    if (a == b) {
        return true;
    }
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        ExchangeEntries(BankLayerEntry(bank, a), BankLayerEntry(bank, b));
    }
    std::swap(Board().layerKindCounts[static_cast<std::size_t>(a)],
              Board().layerKindCounts[static_cast<std::size_t>(b)]);
    // The whole descriptors change places, colours included; SwapLayersKeepColors builds on that.
    std::swap(WritableLayerDesc(a), WritableLayerDesc(b));
    return true;
}

bool SwapLayersKeepColors(int a, int b) {
    if (!ExchangeLayers(a, b)) {
        ReportError(kErrNullOperation);
        return false;
    }
    // ExchangeLayers has just moved the colours with the descriptors, so swapping them once more
    // returns each to its number.
    std::swap(WritableLayerDesc(a).color, WritableLayerDesc(b).color);
    RecountBankTopLayers(kBoardBanks);
    SetStatusText(FormatString("Swapped layer %d with layer %d", a, b));
    BoardService().SetViewChanged();
    return true;
}

bool MoveCopySwapLayer(LayerMoveOperation operation, int source,
                       const SET_OF_SMALL_INTS& destinations, bool quiet) {
    // Only the first destination is checked here; a replicate skips unsuitable later ones itself.
    const int first = destinations.First();
    if (!IsTableLayer(source) || !IsTableLayer(first)) {
        return false;
    }
    const CBusyScope busy(1);
    // Both calls are made before the test, so that showing the source does not keep the
    // destination from being shown. The layers stay shown even if the operation then does nothing.
    const bool sourceShown = ShowLayer(source);
    const bool destinationShown = ShowLayer(first);
    if (sourceShown || destinationShown) {
        BoardService().SetViewChanged();
    }
    // A quiet call returns before the step below is opened, since the caller holds its own. A swap
    // has no work-bank stage and is refused in this mode.
    if (quiet) {
        return operation != LayerMoveOperation::Swap &&
               FillWorkBanks(operation, source, destinations);
    }
    const LayerEditStep step;
    if (operation == LayerMoveOperation::Swap) {
        if (!SwapLayersRecorded(source, first)) {
            return false;
        }
    } else if (!FillWorkBanks(operation, source, destinations) ||
               !CommitMovedLayer(operation, source, destinations)) {
        return false;
    }
    // Reached only after a swap or a commit that brought in elements.
    RefreshRows(source, destinations);
    LayerTableService().JobDataChanged();
    return true;
}

// Works like a replicate onto one layer, but records no macro statement, sets no status text and
// leaves the destination's descriptor alone.
void CopyLayerElements(int destination, int source) {
    const LayerEditStep step;
    const int raise = ScratchDiffers(source, destination);
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        CopyEntryToWorkBank(bank, source, destination, raise);
    }
    CommitNewElementsSwap(false, true, true);
    LayerTableService().RefreshLayerRow(destination);
    LayerTableService().RefreshLayerRow(source);
    LayerTableService().JobDataChanged();
}

int SuggestedDestinationLayer(const std::vector<int>& selected) {
    // After a last selected layer 7 this suggests 8; 255 stays 255, and an empty selection gives
    // 1.
    return selected.empty() ? 1 : std::min(selected.back() + 1, 255);
}

LayerSelectionMove MoveSelectedLayers(LayerMoveOperation operation,
                                      const std::vector<int>& selected, IntRange range) {
    LayerSelectionMove result;
    if (selected.empty()) {
        result.error = "You need to select one or more layers first";
        return result;
    }
    if (operation == LayerMoveOperation::Swap) {
        if (selected.size() > 2) {
            result.error = "You need to select one or two layers to swap";
            return result;
        }
        // With one layer selected, the partner is the first number of the typed range.
        const int other = selected.size() == 2 ? selected[1] : range.first;
        if (MoveCopySwapLayer(operation, selected[0], SingleLayerSet(other), false)) {
            result.destinations = SingleLayerSet(other);
        }
        return result;
    }
    // One source may fill the whole range, so this case skips CheckDestinationRange, which pairs
    // each selected layer with one destination.
    if (operation == LayerMoveOperation::Replicate && selected.size() == 1) {
        if (MoveCopySwapLayer(operation, selected[0], RangeSet(range), false)) {
            result.destinations = RangeSet(range);
        }
        return result;
    }
    result.error = CheckDestinationRange(operation, selected, range);
    // A range starting at the first selected layer ends the command without an error text.
    if (!result.error.empty() || selected[0] == range.first) {
        return result;
    }
    const LayerEditStep step;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        // Destinations are consecutive whatever the gaps in the selection: layers 2, 5 and 9 sent
        // to 10-12 land on 10, 11 and 12.
        const int destination = range.first + static_cast<int>(i);
        // Quiet calls keep moved elements in the work banks until the commit. Layers 3 and 4 can
        // therefore go to 4 and 5 without layer 3's elements being carried on to 5.
        if (MoveCopySwapLayer(operation, selected[i], SingleLayerSet(destination), true)) {
            result.destinations.Set(destination, true);
        }
    }
    result.committed =
        CommitNewElementsSwap(false, true, operation == LayerMoveOperation::Replicate);
    const std::string verb = FormatString("%s to %s", MovedVerb(operation),
                                          FormatLayerSetText(result.destinations, false));
    SetStatusText(CountText(result.committed, "element", verb.c_str(), false));
    // Without committed elements no rows are refreshed and the job is not reported as changed.
    if (result.committed != 0) {
        for (const int layer : selected) {
            LayerTableService().RefreshLayerRow(layer);
        }
        result.destinations.ForEach([](int layer) { LayerTableService().RefreshLayerRow(layer); });
        LayerTableService().JobDataChanged();
    }
    return result;
}

void InstallLayerSwapUndo() {
    RegisterUndoAction(kLayerSwapUndoKind, [](const UNDO_PAYLOAD& payload) {
        const auto& pair = std::get<UndoLayerPair>(payload);
        // A swap is its own inverse. The plain swap is called rather than SwapLayersRecorded, so
        // undoing adds no macro statement.
        return UndoActionResult{SwapLayersKeepColors(pair.first, pair.second), 0, {}};
    });
}

} // namespace kv
