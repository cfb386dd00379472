/*
 * Moves between two ways of storing one image: a layer whose sub-layers alternate between paint
 * and scratch, and neighbouring layers of one polarity each. Separating gives each polarity run
 * its own layer and shifts the layers above up; combining restacks a range into its lowest layer
 * and closes the gap, and each serves as the undo of the other. A RANGE_PAIR carries the ranges,
 * first layers in one set and last layers in the other. Sub-layers, descriptors and per-layer
 * counters must move together. Combining by board-layer number works differently: layers keep
 * their positions and element undo is recorded.
 */
#include "board/layers/separate_combine.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_backup.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/paint_scratch.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The payload of kind 7 is the set of combined layers, that of kind 8 the pair of range ends. Both
// hold layer numbers as they are after the command.
constexpr int kCombinationUndoKind = 7;
constexpr int kSeparationUndoKind = 8;
constexpr int kLastLayer = 255;

bool Contains(const SET_OF_SMALL_INTS& set, int layer) {
    return set.Intersects(SingleLayerSet(layer));
}

bool IsScratchNumber(std::int32_t number) {
    return (number & 1) == 0;
}

bool HasScratchFlag(const LYDESC& desc) {
    return (desc.cfg.state & kLayerScratch) != 0;
}

void ToggleScratchBit(LYDESC& desc) {
    desc.cfg.state = static_cast<std::uint8_t>(desc.cfg.state ^ kLayerScratch);
}

// Adds the counters of src to those of dst and clears src. With equal layers it would double each
// counter and then zero it, so callers rule that out first.
void MoveLayerCounts(int dst, int src) {
    auto& counts = Board().layerKindCounts;
    auto& to = counts[static_cast<std::size_t>(dst & 0xFF)];
    auto& from = counts[static_cast<std::size_t>(src & 0xFF)];
    for (std::size_t kind = 0; kind < to.size(); ++kind) {
        to[kind] += from[kind];
        from[kind] = 0;
    }
}

// The elements and counters of MoveLayer; allocates nothing.
void MoveLayerElements(int dst, int src) {
    if (dst == src) {
        return;
    }
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        MoveSublayers(BankLayerEntry(bank, dst), BankLayerEntry(bank, src));
    }
    MoveLayerCounts(dst, src);
}

// The scratch flags may differ, because restacking goes by drawn polarity. The negative flag must
// match, since the range ends up with the first layer's descriptor.
bool CombinesWith(int layer, const LAYER_CFG& start) {
    const LAYER_CFG& cfg = LayerDesc(layer).cfg;
    return cfg.bnum == start.bnum && ((cfg.state ^ start.state) & kLayerNegative) == 0 &&
           LayerHasData(layer);
}

// Grows from the layer by `step` while the neighbours combine; a hidden one
// stops the growth and is noted when asked for.
int GrowRange(int layer, int step, int* invisible) {
    // Neighbours are compared with the starting layer, not with each other. From layer 5 with step
    // -1, where 4 and 3 match and 2 does not, the result is 3; without a match it is the layer
    // itself. With `invisible` null, hidden neighbours are taken in.
    const LAYER_CFG start = LayerDesc(layer).cfg;
    int edge = layer;
    for (int next = layer + step; next >= 1 && next <= kLastLayer && CombinesWith(next, start);
         next += step) {
        if (invisible != nullptr && !IsLayerShown(next)) {
            *invisible = next;
            break;
        }
        edge = next;
    }
    return edge;
}

std::vector<IntRange> RangesOf(const RANGE_PAIR& pair) {
    std::vector<IntRange> ranges;
    for (IntRange range{0, 0}; NextRangePair(pair, range);) {
        ranges.push_back(range);
    }
    return ranges;
}

// Calls move(to, from) for each layer between and above the ranges, lowest
// first, as it moves down over the layers the combined ranges give up; the
// total shift, the number of layers given up.
template <typename Move>
int ForEachGapMove(const std::vector<IntRange>& ranges, int top, Move move) {
    // Layers below the first range stay. Ranges 2-4 and 6-7 with top 9 move 5 to 3, 6 to 4, 8 to 5
    // and 9 to 6, a shift of 3. The first layer of a later range moves too, as it holds the
    // combined image. Going lowest first finds each target already vacated.
    int shift = 0;
    int previous = 0;
    for (const IntRange& range : ranges) {
        for (int layer = previous == 0 ? range.first + 1 : previous + 1; layer <= range.first;
             ++layer) {
            move(layer - shift, layer);
        }
        shift += range.last - range.first;
        previous = range.last;
    }
    for (int layer = previous + 1; layer <= top; ++layer) {
        move(layer - shift, layer);
    }
    return shift;
}

// The layer table as the combination leaves it, made before anything moves.
void PlanCombinedTable(LAYER_TABLE& table, const std::vector<IntRange>& ranges, int top,
                       SET_OF_SMALL_INTS& out) {
    const auto reset = [&table](int layer) {
        table[static_cast<std::size_t>(layer)] = DefaultLayerDescriptor(layer);
    };
    const auto move = [&](int dst, int src) {
        if (dst != src) {
            table[static_cast<std::size_t>(dst)] = table[static_cast<std::size_t>(src)];
            reset(src);
        }
    };
    // The absorbed layers fall back to defaults. The first layer loses its scratch flag because
    // RestackRange numbers by drawn polarity, odd for paint, which holds only with the flag clear.
    for (const IntRange& range : ranges) {
        for (int layer = range.first + 1; layer <= range.last; ++layer) {
            reset(layer);
        }
        LYDESC& first = table[static_cast<std::size_t>(range.first)];
        first.cfg.state = static_cast<std::uint8_t>(first.cfg.state & ~kLayerScratch);
    }
    // A range ends up at its first layer less the layers given up below it: ranges 2-4 and 6-7
    // arrive at 2 and 4.
    int before = 0;
    for (const IntRange& range : ranges) {
        out.Set(range.first - before, true);
        before += range.last - range.first;
    }
    const int shift = ForEachGapMove(ranges, top, move);
    for (int layer = top - shift + 1; layer <= top; ++layer) {
        reset(layer);
    }
}

// Every sub-layer of the range, layer by layer from the lowest, onto the top
// of the first layer's work-bank entry by the polarity it draws: runs of one
// drawn polarity share a number. Allocates nothing.
void RestackRange(const IntRange& range) {
    // The first layer is source and target at once, so the stack grows in the work bank and moves
    // back at the end. The scratch flags come from the live table, so the planned one may be
    // swapped in only afterwards.
    LAYER_ENTRY& into = BankLayerEntry(kNewUnselectedBank, range.first);
    for (int layer = range.first; layer <= range.last; ++layer) {
        const bool scratchFlag = HasScratchFlag(LayerDesc(layer));
        LAYER_ENTRY& from = BankLayerEntry(kUnselectedBank, layer);
        while (SUBLAYER* sublayer = from.first) {
            // Paint, then number 1 of a layer with the scratch flag, then paint again become 1, 2
            // and 3, while two paint sub-layers in a row share a number. Only the tail of the
            // stack matters for the next number.
            const bool clear = IsScratchNumber(sublayer->number) != scratchFlag;
            std::int32_t number = clear ? 2 : 1;
            if (into.last != nullptr) {
                number = into.last->number + (IsScratchNumber(into.last->number) == clear ? 0 : 1);
            }
            sublayer->number = number;
            MoveSublayerToEnd(into, sublayer);
        }
        if (layer != range.first) {
            MoveLayerCounts(range.first, layer);
        }
    }
    MoveSublayers(BankLayerEntry(kUnselectedBank, range.first), into);
}

// The layers between and above the ranges move down over the emptied ones.
void CloseRangeGaps(const std::vector<IntRange>& ranges, int top) {
    // Needs the ranges restacked first, so that the absorbed layers are empty and can take the
    // ones above.
    ForEachGapMove(ranges, top, [](int to, int from) { MoveLayerElements(to, from); });
}

std::string RangeText(const IntRange& range) {
    return range.last > range.first ? FormatString("%d-%d", range.first, range.last)
                                    : FormatString("%d", range.first);
}

// Leaves the edit step open; each caller closes it after setting its status message.
void RecordStep(int kind, UNDO_PAYLOAD payload) {
    DocumentService().SetEditStepOpen(true);
    RecordUndoData(kind, std::move(payload));
    Board().dataChanged = 1;
    BoardViewService().JobDataChanged();
}

// The entry's elements recorded for undo, the user's abort read after each:
// one group may hold a whole layer's polygons.
void RecordEntryForUndo(const LAYER_ENTRY& entry, int operation) {
    // Operation 1 is passed for elements about to leave a layer and 0 for those arriving. A block
    // is recorded whole, other regions record by record.
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
            if (IsBlockKind(region->kind)) {
                RecordUndoRegion(region, operation);
                CheckProgressAbort();
                continue;
            }
            for (const ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                RecordUndoElement(operation, region, record);
                CheckProgressAbort();
            }
        }
    }
}

// The first member whose negative or scratch flag differs from the lowest
// member's; 0 when they all agree.
int FirstLayerOfOtherPolarity(const SET_OF_SMALL_INTS& group) {
    const int target = group.First();
    const std::uint8_t polarity = kLayerNegative | kLayerScratch;
    for (int layer = target; group.Next(layer);) {
        if (((LayerDesc(layer).cfg.state ^ LayerDesc(target).cfg.state) & polarity) != 0) {
            return layer;
        }
    }
    return 0;
}

// The members of the group after the lowest move onto it, both banks, with
// undo; the lowest keeps its numbers and the others' go above them. The
// members agree in polarity.
int CombineIntoFirstLayer(const SET_OF_SMALL_INTS& group) {
    // Counters are kept per layer, so elements are subtracted under their old layer and added once
    // they sit under the target in the work banks. Arrivals are recorded after the renumbering,
    // when they have their new numbers, and before the commit, when the target's own elements are
    // not yet among them. The returned count includes the target.
    const int target = group.First();
    for (int layer = target; group.Next(layer);) {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            LAYER_ENTRY& entry = BankLayerEntry(bank, layer);
            RecordEntryForUndo(entry, 1);
            CountLayerEntryElements(entry, true);
            MoveSublayers(BankLayerEntry(WorkBankOf(bank), target), entry);
        }
    }
    RecountBankTopLayers(kAllBanks);
    RenumberWorkBanks();
    for (const std::uint32_t bank : {kNewUnselectedBank, kNewSelectedBank}) {
        LAYER_ENTRY& incoming = BankLayerEntry(bank, target);
        RecordEntryForUndo(incoming, 0);
        CountLayerEntryElements(incoming, false);
    }
    CommitWorkBanks(kUnselectedBank, kSelectedBank, false, false);
    return group.Count();
}

// The shown layers of each board-layer number that several shown layers
// carry, by ascending number.
std::vector<SET_OF_SMALL_INTS> SharedBoardLayerGroups() {
    // The remaining set shrinks by each group, so a layer belongs to one group at most. Layers 1,
    // 2 and 3 on board layers 1, 3 and 1 give the one group of 1 and 3; layer 2 is alone and drops
    // out.
    SET_OF_SMALL_INTS remaining([](int layer) { return layer >= 1 && IsLayerShown(layer); }, 0);
    const SET_OF_SMALL_INTS boards = BoardLayersOfLayers(remaining);
    std::vector<SET_OF_SMALL_INTS> groups;
    for (int board = -1; boards.Next(board);) {
        SET_OF_SMALL_INTS group = remaining;
        group.Filter([board](int layer) { return LayerDesc(layer).cfg.bnum == board; });
        remaining.Subtract(group);
        if (group.HasSeveral()) {
            groups.push_back(group);
        }
    }
    return groups;
}

// Each group combined into its lowest layer in one edit step; a cancel or a
// failure leaves every layer of the groups as it was.
int CombineGroupsIntoFirstLayers(const std::vector<SET_OF_SMALL_INTS>& groups) {
    if (groups.empty()) {
        return 0;
    }
    SET_OF_SMALL_INTS layers;
    for (const SET_OF_SMALL_INTS& group : groups) {
        layers.Union(group);
    }
    EditCommandScope step;
    int combined = 0;
    ChangeLayersWithBackup(step, layers, [&] {
        for (const SET_OF_SMALL_INTS& group : groups) {
            combined += CombineIntoFirstLayer(group);
        }
        return true;
    });
    return combined;
}

// An invalid number returns before the command runs, so no macro statement is recorded by it.
int ValidLayerOr(int layer, int (*command)(int)) {
    if (!IsValidLayerNumber(layer)) {
        return -1;
    }
    return command(layer);
}

} // namespace

// Takes the next first layer above the previous range, then the nearest last layer from there on.
// First layers 3 and 8 with last layers 5 and 9 yield 3-5, 8-9 and then false. Start with an empty
// range or one ending at 0; a first layer without a last layer makes a range of one.
bool NextRangePair(const RANGE_PAIR& pair, IntRange& range) {
    int first = range.IsEmpty() ? 0 : range.last;
    if (!pair[0].Next(first)) {
        return false;
    }
    int last = first - 1;
    range = {first, pair[1].Next(last) ? last : first};
    return true;
}

// Expects dst to be free: sub-layers and counters are added to what it holds, while its descriptor
// is overwritten. The source returns to the default descriptor.
void MoveLayer(int dst, int src) {
    if (dst == src) {
        return;
    }
    MoveLayerElements(dst, src);
    WritableLayerDesc(dst) = LayerDesc(src);
    InitLayerDescriptor(src);
}

// The sub-layers stay where they are, so the caller has to move them itself or the counters no
// longer match the layers.
void MoveLayerDescriptorAndCounts(int dst, int src) {
    if (dst == src) {
        return;
    }
    MoveLayerCounts(dst, src);
    WritableLayerDesc(dst) = LayerDesc(src);
    InitLayerDescriptor(src);
}

void MoveLayerEntryWithUndo(LAYER_ENTRY& dst, LAYER_ENTRY& src) {
    // Groups of one kind and D-code merge on the way, so what came in is
    // known by its records (blocks, which never merge, by themselves); dst's
    // own elements are neither recorded nor counted twice.
    std::unordered_set<const void*> moved;
    // This relies on the move keeping the address of each record, even when the region around it
    // is merged into another.
    for (const SUBLAYER* s = src.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            if (IsBlockKind(region->kind)) {
                moved.insert(region);
            }
            for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                moved.insert(r);
            }
        }
    }
    // The source leaves with undo. The target is uncounted before the move and counted as a whole
    // after it, so its own elements count once although groups may have merged.
    UncountLayerEntryWithUndo(src, true);
    CountLayerEntryElements(dst, true);
    MoveSublayers(dst, src);
    CountLayerEntryElements(dst, false);
    for (const SUBLAYER* s = dst.first; s != nullptr; s = s->next) {
        for (REGION* region = s->chain; region != nullptr; region = region->next) {
            if (moved.contains(region)) {
                RecordUndoRegion(region, 0);
            }
            for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                if (moved.contains(r)) {
                    RecordUndoElement(0, region, r);
                }
            }
        }
    }
    RecountBankTopLayer(*src.bank);
    RecountBankTopLayer(*dst.bank);
}

int CompactLayerRange(const IntRange& range) {
    const int top = HighestUsedLayer();
    // With data in layers 1, 2, 4 and 6 and the range 1-6, free settles on 3; then 4 goes to 3, 6
    // goes to 4, and 2 is returned for the empty layers. From the first gap on, free stays behind
    // the loop, so each target is empty when it is filled. Layers above the range keep their
    // places.
    int free = range.first;
    while (free < top && free != 0 && LayerHasData(free)) {
        ++free;
    }
    if (free == 0 || free >= top || free > range.last) {
        return 0;
    }
    int removed = 0;
    for (int layer = free; layer <= std::min(range.last, kLastLayer); ++layer) {
        if (LayerHasData(layer)) {
            MoveLayer(free++, layer);
        } else {
            ++removed;
            InitLayerDescriptor(layer);
        }
    }
    RecountBankTopLayers(kBoardBanks);
    return removed;
}

int FirstEmptyLayerBelowTop(int from) {
    const int top = HighestUsedLayer();
    for (int layer = std::max(from, 1); layer < top; ++layer) {
        if (!LayerHasData(layer)) {
            return layer;
        }
    }
    return 0;
}

bool AnyAdjacentLayersShareBoardLayer() {
    // Looser than CombinesWith: neither data nor the negative flag is looked at, so true does not
    // promise a range that can be combined.
    for (int layer = HighestUsedLayer(); layer >= 2; --layer) {
        if (IsLayerShown(layer - 1) && IsLayerShown(layer) &&
            LayerDesc(layer - 1).cfg.bnum == LayerDesc(layer).cfg.bnum) {
            return true;
        }
    }
    return false;
}

IntRange FindCombinableRange(int layer, int* invisible) {
    if (invisible != nullptr) {
        *invisible = 0;
    }
    // Passing `invisible` requires the layer to be shown and ends the growth at hidden neighbours;
    // null requires data instead and ignores visibility. A hidden neighbour above is reported in
    // preference to one below.
    if (layer < 1 || layer > kLastLayer ||
        !(invisible != nullptr ? IsLayerShown(layer) : LayerHasData(layer))) {
        return {};
    }
    int below = 0;
    const int first = GrowRange(layer, -1, invisible != nullptr ? &below : nullptr);
    const int last = GrowRange(layer, 1, invisible);
    if (invisible != nullptr && *invisible == 0) {
        *invisible = below;
    }
    return {first, last};
}

bool CombineLayerRanges(const RANGE_PAIR& pair, SET_OF_SMALL_INTS& out) {
    const CBusyScope busy(1);
    try {
        // Restacking reads the unselected bank only, so the selection has to go back there first.
        DeselectAll();
        const int top = HighestUsedLayer();
        // Everything that allocates comes before the first node moves, so a
        // failure leaves each layer with its sub-layers and descriptor.
        const std::vector<IntRange> ranges = RangesOf(pair);
        auto table = std::make_unique<LAYER_TABLE>(Board().layers);
        SET_OF_SMALL_INTS made;
        PlanCombinedTable(*table, ranges, top, made);
        for (const IntRange& range : ranges) {
            RestackRange(range);
        }
        CloseRangeGaps(ranges, top);
        // Swapped in after the moves, because RestackRange still reads the old scratch flags.
        Board().layers.swap(*table);
        out = made;
        if (!ranges.empty()) {
            Board().dataChanged = 1;
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory({}, 0);
        return false;
    }
    RecountBankTopLayers(kAllBanks);
    return true;
}

// Spreads the polarity runs over work-bank layers from `first` upwards. Numbers 2, 3, 4 with first
// 5 fill layers 5, 6 and 7 and return two switches. A result of 0 has two meanings: nothing was
// moved, or a single scratch run went to `first` with its flag toggled. The caller tells them
// apart through StartsWithScratch.
int SeparateLayerInto(int first, int layer, LAYER_TABLE& table) {
    const SUBL_ARRAY array = InitSublayerArray(SingleLayerSet(layer), false);
    if (array.empty()) {
        return 0;
    }
    const bool scratchFirst = IsScratchNumber(array.front()->number);
    const int switches = CountPolaritySwitches(array);
    if (switches == 0 && !scratchFirst) {
        return 0;
    }
    // A copy is needed because the table may be the live one, where writing the runs could
    // overwrite this descriptor.
    LYDESC desc = LayerDesc(layer);
    // Each sub-layer ends up as number 1, so its polarity has to move from the number into the
    // flag; a start on an even number therefore toggles it.
    if (scratchFirst) {
        ToggleScratchBit(desc);
    }
    int target = first;
    bool runScratch = scratchFirst;
    for (SUBLAYER* sublayer : array) {
        // A node joined to the tail before it is freed, so the run is kept
        // by its parity, not by the previous node.
        if (IsScratchNumber(sublayer->number) != runScratch) {
            runScratch = !runScratch;
            ++target;
        }
        sublayer->number = 1;
        MoveSublayerToEnd(BankLayerEntry(kNewUnselectedBank, target), sublayer);
    }
    // Even runs draw like the first one and odd runs the opposite way, so neighbouring layers
    // differ in the scratch flag.
    for (int run = 0; run <= switches; ++run) {
        LYDESC& entry = table[static_cast<std::size_t>(first + run)];
        entry = desc;
        if (run % 2 == 1) {
            ToggleScratchBit(entry);
        }
    }
    // With a planned table the caller is still moving layers and recounts at the end.
    if (&table == &Board().layers) {
        RecountElementCounts();
    }
    return switches;
}

bool SeparateLayers(const SET_OF_SMALL_INTS& layers, RANGE_PAIR& pair) {
    const CBusyScope busy(1);
    DeselectAll();
    const int top = Board().banks[kUnselectedBank].highestUsedLayer;
    int position = 0;
    for (int layer = 1; layer <= top; ++layer) {
        ++position;
        if (Contains(layers, layer)) {
            const int switches = PolaritySwitchCount(layer);
            position += switches;
            if (position > kLastLayer) {
                ReportError(kErrTooManyPolaritySwitches, layer, switches);
                return false;
            }
        }
    }
    try {
        auto table = std::make_unique<LAYER_TABLE>(Board().layers);
        // p is the new place of a layer, ahead of the old one by the switches met so far. With
        // three layers of which 2 holds one switch, 1 stays, 2 fills 2 and 3, and 3 goes to 4. The
        // work bank lets layers move up without landing on one not yet read, and the live table
        // keeps the old descriptors until the swap.
        int p = 0;
        for (int layer = 1; layer <= top; ++layer) {
            ++p;
            if (Contains(layers, layer)) {
                // Asked before the split, which takes the sub-layers out of the layer.
                const bool scratchFirst = StartsWithScratch(layer);
                const int switches = SeparateLayerInto(p, layer, *table);
                if (switches > 0) {
                    pair[0].Set(p, true);
                    p += switches;
                    pair[1].Set(p, true);
                }
                // A lone scratch run reports no switches but has been moved already, so the plain
                // move below must be skipped for it.
                if (switches > 0 || scratchFirst) {
                    continue;
                }
            }
            MoveSublayers(BankLayerEntry(kNewUnselectedBank, p),
                          BankLayerEntry(kUnselectedBank, layer));
            (*table)[static_cast<std::size_t>(p)] = LayerDesc(layer);
        }
        for (int layer = 1; layer <= p; ++layer) {
            std::swap(Board().layers[static_cast<std::size_t>(layer)],
                      (*table)[static_cast<std::size_t>(layer)]);
        }
        // The moves above do not touch the counters, so they are rebuilt here. The recount
        // includes the work banks, where the elements still sit until the merge.
        RecountBankTopLayers(kAllBanks);
        RecountElementCounts();
        MergeBanks(kUnselectedBank, kNewUnselectedBank, false, false);
        Board().dataChanged = 1;
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory({}, 0);
        return false;
    }
    RecountBankTopLayers(kAllBanks);
    return true;
}

int CombineAtLayerCommand(int layer) {
    FileService().RecordMacroStatementCode(kMacroPolarityCombineAtLayer, {layer});
    int invisible = 0;
    const IntRange range = FindCombinableRange(layer, &invisible);
    // The hidden layer is already outside the range; the question only lets the user refuse the
    // smaller combination.
    if (invisible != 0 &&
        !AskContinueFormatted("Layer %d is invisible and will not be combined", invisible)) {
        return -1;
    }
    // A layer that is not shown has nothing to combine.
    if (range.IsEmpty()) {
        return 0;
    }
    // A range of one layer goes through as well: it is restacked by drawn polarity and loses its
    // scratch flag.
    RANGE_PAIR pair;
    pair[0].Set(range.first, true);
    pair[1].Set(range.last, true);
    SET_OF_SMALL_INTS made;
    if (!CombineLayerRanges(pair, made)) {
        return -1;
    }
    const CBusyScope busy(1);
    RecordStep(kCombinationUndoKind, UndoLayerSet{made});
    StatusMessage("Layers %s combined into layer %d", RangeText(range), range.first);
    DocumentService().SetEditStepOpen(false);
    return range.last - range.first + 1;
}

int CombineAllCommand() {
    FileService().RecordMacroStatementCode(kMacroPolarityCombineAll, {});
    const CBusyScope busy(1);
    WorkingStatus("Combining");
    RANGE_PAIR pair;
    std::string texts;
    int count = 0;
    // The search resumes behind each range found, so ranges do not overlap and NextRangePair can
    // read them back in order. With null for the hidden layer, layers with data are combined
    // whether shown or not.
    for (int layer = 1; layer < HighestUsedLayer();) {
        const IntRange range = FindCombinableRange(layer, nullptr);
        if (range.IsEmpty() || range.last == range.first) {
            ++layer;
            continue;
        }
        pair[0].Set(range.first, true);
        pair[1].Set(range.last, true);
        texts += (count++ == 0 ? "" : ", ") + RangeText(range);
        layer = range.last + 1;
    }
    WorkingStatus();
    if (count == 0) {
        return 0;
    }
    SET_OF_SMALL_INTS made;
    if (!CombineLayerRanges(pair, made)) {
        return -1;
    }
    RecordStep(kCombinationUndoKind, UndoLayerSet{made});
    StatusMessage("Combined: %s", texts);
    DocumentService().SetEditStepOpen(false);
    return count;
}

int CombineLayersByBoardNumber(const GuardedRunner& run) {
    FileService().RecordMacroStatementCode(kMacroCombineLayersByBoardNumber, {});
    // Both counts live outside the guarded block, because the error for a mixed group is thrown
    // after earlier groups were combined, and these must still be reported. If the combining
    // itself throws, both stay 0.
    int combined = 0;
    std::size_t groups = 0;
    const bool ok = run([&] {
        const CBusyScope busy(1);
        const std::vector<SET_OF_SMALL_INTS> shared = SharedBoardLayerGroups();
        // The walk ends at a group whose polarities differ; the groups before
        // it are combined. Checking first leaves every member of that group
        // where it was.
        const auto mixed = std::find_if(shared.begin(), shared.end(), [](const auto& group) {
            return FirstLayerOfOtherPolarity(group) != 0;
        });
        combined = CombineGroupsIntoFirstLayers({shared.begin(), mixed});
        groups = static_cast<std::size_t>(mixed - shared.begin());
        if (mixed != shared.end()) {
            ThrowError("Layer %d cannot be combined into layer %d.\nThey have different "
                       "polarities.",
                       FirstLayerOfOtherPolarity(*mixed), mixed->First());
        }
    });
    // Groups of two and three layers report 5 layers combined, 2 resulting. The info box is kept
    // for runs that ended without an error.
    if (groups > 0) {
        StatusMessage("%d layers combined, %d resulting", combined, static_cast<int>(groups));
        DocumentService().NotifyJobChanged(true, true);
    } else if (ok) {
        InfoBox("There were no layers that could be combined");
    }
    return combined;
}

int SeparateLayerCommand(int layer) {
    FileService().RecordMacroStatementCode(kMacroPolaritySeparateLayer, {layer});
    // Read beforehand, because separating turns a scratch start into a flag.
    const bool scratchFirst = StartsWithScratch(layer);
    RANGE_PAIR pair;
    if (!SeparateLayers(SingleLayerSet(layer), pair)) {
        return -1;
    }
    const CBusyScope busy(1);
    IntRange range;
    if (NextRangePair(pair, range)) {
        RecordStep(kSeparationUndoKind, UndoLayerSetPair{pair});
        StatusMessage("Layer %d separated into %s", layer, RangeText(range));
        DocumentService().SetEditStepOpen(false);
        return range.last - range.first + 1;
    }
    if (scratchFirst) {
        // Combining the layer with itself stacks it back by drawn polarity,
        // which undoes the normalisation.
        RecordStep(kSeparationUndoKind,
                   UndoLayerSetPair{{SingleLayerSet(layer), SingleLayerSet(layer)}});
        DocumentService().SetEditStepOpen(false);
    }
    StatusMessage("Normalized layer %d. It is now a %s layer.", layer,
                  HasScratchFlag(LayerDesc(layer)) ? "scratch" : "paint");
    return 1;
}

int SeparateAllCommand() {
    FileService().RecordMacroStatementCode(kMacroPolaritySeparateAll, {});
    WorkingStatus("Separating");
    DeselectAll();
    const int top = Board().banks[kUnselectedBank].highestUsedLayer;
    SET_OF_SMALL_INTS layers;
    int total = 0;
    // A layer with a single scratch run has no switch and is left out, so unlike
    // SeparateLayerCommand this does not normalise it.
    for (int layer = 1; layer <= top; ++layer) {
        const int switches = PolaritySwitchCount(layer);
        if (switches > 0) {
            layers.Set(layer, true);
            total += switches;
        }
    }
    WorkingStatus();
    // Each switch adds one layer: 250 layers with 6 switches would need 256 and are refused before
    // any layer moves.
    if (top + total > kLastLayer) {
        ReportError(kErrTooManyLayers, kLastLayer);
        return -1;
    }
    if (!layers.HasAny()) {
        return 0;
    }
    RANGE_PAIR pair;
    if (!SeparateLayers(layers, pair)) {
        BoardViewService().JobDataChanged();
        return -1;
    }
    const CBusyScope busy(1);
    RecordStep(kSeparationUndoKind, UndoLayerSetPair{pair});
    StatusMessage("Separated %s", FormatLayerSetText(layers, false));
    DocumentService().SetEditStepOpen(false);
    return total;
}

void InstallSeparateCombineUndo() {
    // The layer numbers in the payload describe the board right after the step, so later steps
    // have to be undone first. The set the call fills in is not used here.
    RegisterUndoAction(kSeparationUndoKind, [](const UNDO_PAYLOAD& payload) {
        SET_OF_SMALL_INTS made;
        return UndoActionResult{
            CombineLayerRanges(std::get<UndoLayerSetPair>(payload).sets, made), 0, {}};
    });
    RegisterUndoAction(kCombinationUndoKind, [](const UNDO_PAYLOAD& payload) {
        RANGE_PAIR pair;
        return UndoActionResult{
            SeparateLayers(std::get<UndoLayerSet>(payload).layers, pair), 0, {}};
    });
}

int PolaritySeparateLayer(int layer) {
    return ValidLayerOr(layer, SeparateLayerCommand);
}

int PolaritySeparateAll() {
    return SeparateAllCommand();
}

int PolarityCombineAtLayer(int layer) {
    return ValidLayerOr(layer, CombineAtLayerCommand);
}

int PolarityCombineAll() {
    return CombineAllCommand();
}

} // namespace kv
