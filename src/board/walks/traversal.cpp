/*
 * Counts and visits the elements of the board's banks, going from layer entry to sublayer chain to
 * REGION and into nested blocks. The counting half passes a copy factor downwards, so that a
 * record inside step-and-repeat blocks weighs as many times as it is repeated, and ends either in
 * the board's running tally or in counts per kind. The limited counts stop as soon as a caller's
 * limit is reached. The visiting half hands over chains, REGIONs or records, in places through
 * Board().currentDbp, and the last functions replay a REGION once per copy by moving
 * StepCopyOffset.
 */
#include "board/walks/traversal.hpp"

#include "board/elements/element_adding.hpp"
#include "board/store/board_services.hpp"
#include "foundation/containers/chains.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <algorithm>

namespace kv {

namespace {

std::uint32_t RecordCount(const REGION& region) {
    return static_cast<std::uint32_t>(CountListNodes(region.records));
}

// Keeps the add cursor's tally target while a counting walk borrows it; the
// running total keeps what the walk added.
class TallyScope {
public:
    TallyScope() : saved_(Board().tally) {}
    ~TallyScope() {
        // The total is taken out first because restoring the saved tally overwrites it along with
        // the target.
        const std::int64_t total = Board().tally.total;
        Board().tally = saved_;
        Board().tally.total = total;
    }
    TallyScope(const TallyScope&) = delete;
    TallyScope& operator=(const TallyScope&) = delete;

private:
    ELEMENT_TALLY saved_;
};

// Declared ahead because the two templates call each other: a chain counts its REGIONs, and a
// block counts its inner chain.
template <typename Action>
void CountChain(REGION* chain, std::uint32_t copies, Action& action);

// Handles this REGION alone and does not follow its next pointer. A step-and-repeat block raises
// the copy factor for its contents, a text block passes it on unchanged, and a REGION without
// records does not reach the action.
template <typename Action>
void CountOneRegion(REGION* region, std::uint32_t copies, Action& action) {
    if (region->kind == kStepRepeat) {
        if (region->contents) {
            const auto& node = static_cast<const SR_NODE&>(*region->contents);
            CountChain(node.chain, MultiplyCopies(copies, GridCopies(node)), action);
        }
    } else if (region->kind == kTextBlock) {
        if (region->contents) {
            CountChain(region->contents->chain, copies, action);
        }
    } else if (region->records != nullptr) {
        action(region, RecordCount(*region), copies);
    }
}

template <typename Action>
void CountChain(REGION* chain, std::uint32_t copies, Action& action) {
    for (REGION* region = chain; region != nullptr; region = region->next) {
        CountOneRegion(region, copies, action);
    }
}

void AddRegionToCounters(REGION* region, std::int64_t n, std::uint32_t copies) {
    SetTallyTarget(region);
    Board().tally.copies = copies;
    AddToTally(static_cast<std::int32_t>(n));
}

struct TallyAction {
    bool remove;
    void operator()(REGION* region, std::uint32_t n, std::uint32_t copies) const {
        // Widened before the sign is changed: negating the unsigned 5 directly would give
        // 4294967291 instead of -5.
        const std::int64_t signedCount = remove ? -std::int64_t{n} : std::int64_t{n};
        AddRegionToCounters(region, signedCount, copies);
    }
};

// Five records under a copy factor of 3 add 15 to their kind. The shown test is made on the REGION
// that holds the records; the walk makes no such test on the blocks it passes through.
struct KindAction {
    bool onlyShown;
    KindCounts counts{};
    void operator()(REGION* region, std::uint32_t n, std::uint32_t copies) {
        if (!onlyShown || IsRegionShown(region)) {
            counts[region->kind] += n * copies;
        }
    }
};

// The predicate takes no arguments and finds its record in Board().currentDbp, which still names
// the stopping record after a false. The next pointer is read after the predicate returns, so the
// predicate must not free the current record or REGION.
bool VisitRecordsWhile(REGION* chain, const RecordVisit& predicate) {
    DBP& current = Board().currentDbp;
    for (REGION* region = chain; region != nullptr; region = region->next) {
        if (IsBlockKind(region->kind)) {
            if (region->contents && !VisitRecordsWhile(region->contents->chain, predicate)) {
                return false;
            }
            continue;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            current = {region, record};
            if (!predicate()) {
                return false;
            }
        }
    }
    return true;
}

// Both banks of one layer are finished before the next layer starts, unselected first. A false
// from fn ends all three loops at once.
template <typename Fn>
bool ForEachChainOfLayers(const SET_OF_SMALL_INTS& layers, Fn fn) {
    for (int layer = 0; layers.Next(layer);) {
        for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                if (!fn(s->chain)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Each level adds its own shift to the base from the level before, and fn runs once the last level
// has set StepCopyOffset. An empty nest runs fn once with the offset untouched, while a grid with
// a zero count runs it not at all.
void VisitNestLevel(const std::vector<const SR_NODE*>& nest, std::size_t level, lPOINT base,
                    const std::function<void()>& fn) {
    if (level == nest.size()) {
        fn();
        return;
    }
    const SR_NODE& node = *nest[level];
    for (std::int32_t i = 0; i < node.xCount; ++i) {
        for (std::int32_t k = 0; k < node.yCount; ++k) {
            // Odd columns run backwards, so neighbouring copies follow each other. With 2 columns
            // and 3 rows, j goes 0, 1, 2 and then 2, 1, 0; with steps of 100 and 50, the fourth
            // copy lies at 100, 100 from the base.
            const std::int32_t j = i % 2 == 0 ? k : node.yCount - 1 - k;
            const lPOINT offset = base + lPOINT{i * node.xStep, j * node.yStep};
            StepCopyOffset = offset;
            VisitNestLevel(nest, level + 1, offset, fn);
        }
    }
}

} // namespace

// The factor passed in covers just the blocks around the REGION. If it is a step-and-repeat block
// itself, CountOneRegion applies its own grid, so that grid is not multiplied in twice.
void CountRegion(REGION* region, bool remove) {
    const TallyScope keep;
    TallyAction action{remove};
    CountOneRegion(region, CopiesAroundRegion(region), action);
}

void CountNode(NODE& node, bool remove) {
    const TallyScope keep;
    TallyAction action{remove};
    std::uint32_t copies = 1;
    if (node.ownerRegion != nullptr) {
        copies = CopiesAroundRegion(node.ownerRegion);
        // CopiesAroundRegion starts above the owner REGION and therefore misses this node's own
        // grid, which has to be added here because CountChain begins directly at the contents.
        if (node.type == kStepRepeatNode) {
            copies = MultiplyCopies(copies, GridCopies(static_cast<const SR_NODE&>(node)));
        }
    }
    CountChain(node.chain, copies, action);
}

void CountLayerEntryElements(LAYER_ENTRY& entry, bool remove) {
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        CountNode(*sublayer, remove);
    }
}

void RecountBank(std::uint32_t bank, bool remove) {
    ELEMENT_BANK& store = Board().banks[bank];
    // Entry 0 is left out, and stopping there also keeps the unsigned index from wrapping round.
    for (std::size_t layer = 255; layer >= 1; --layer) {
        CountLayerEntryElements(store.entries[layer], remove);
    }
    RecountBankTopLayer(store);
}

// Climbs from node to owning REGION until it meets a sublayer or runs out of owners. Text block
// nodes on the way are passed without changing the factor; a REGION with no owner gives 1.
std::uint32_t CopiesAroundRegion(const REGION* region) {
    std::uint32_t copies = 1;
    for (const NODE* node = region->owner; node != nullptr && node->type != kSublayerNode;
         node = node->ownerRegion != nullptr ? node->ownerRegion->owner : nullptr) {
        if (node->type == kStepRepeatNode) {
            copies = MultiplyCopies(copies, GridCopies(static_cast<const SR_NODE&>(*node)));
        }
    }
    return copies;
}

// Works on its own counts and leaves the board's tally alone, so no TallyScope is needed. The
// factor starts at 1 because a sublayer chain is the outermost level.
KindCounts GetLayerEntryKindCounts(const LAYER_ENTRY& entry, bool onlyShown) {
    KindAction action{onlyShown};
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        CountChain(sublayer->chain, 1, action);
    }
    return action.counts;
}

// The mask keeps the index within 0 to 255; layer 257, for example, reads entry 1.
KindCounts GetBankLayerKindCounts(int layer, bool onlyShown) {
    return GetLayerEntryKindCounts(
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer & 0xFF)], onlyShown);
}

KindCounts GetLayerKindCounts(int layer, bool onlyShown) {
    KindCounts counts = GetBankLayerKindCounts(layer, onlyShown);
    const KindCounts selected = GetLayerEntryKindCounts(
        Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer & 0xFF)], onlyShown);
    for (std::size_t k = 0; k < counts.size(); ++k) {
        counts[k] += selected[k];
    }
    return counts;
}

// Follows first children down until a REGION that is no block is found. Siblings and copies are
// ignored, and a descent that ends on null gives 0.
std::uint32_t CountRegionRecordsFirst(const REGION* region) {
    while (region != nullptr && IsBlockKind(region->kind)) {
        region = GetCompositeFirstChild(region);
    }
    return region != nullptr ? RecordCount(*region) : 0;
}

std::uint32_t CountChainRecords(const NODE& node) {
    std::uint32_t n = 0;
    for (const REGION* region = node.chain; region != nullptr; region = region->next) {
        n += region->kind <= kComponent ? RecordCount(*region) : 0;
    }
    return n;
}

// The limit says when to stop, not the largest answer: with a limit of 10 and 8 counted so far, a
// REGION of 5 records gives 13. Callers should compare with "at least the limit". The loop
// condition keeps count below limit inside the body, so limit - count cannot wrap.
std::uint32_t CountElementsInChainUpTo(const NODE& node, std::uint32_t limit) {
    std::uint32_t count = 0;
    for (const REGION* region = node.chain; region != nullptr && count < limit;
         region = region->next) {
        if (region->kind == kStepRepeat) {
            const auto& grid = static_cast<const SR_NODE&>(*region->contents);
            count +=
                MultiplyCopies(CountElementsInChainUpTo(grid, limit - count), GridCopies(grid));
        } else if (region->kind == kTextBlock) {
            if (region->contents) {
                const auto& block = static_cast<const TEXT_BLOCK_NODE&>(*region->contents);
                // A block whose font is a text font counts as one element whatever it holds; other
                // text blocks count by their contents.
                count += BoardSettingsService().IsTextFontName(block.fontName)
                             ? 1
                             : CountElementsInChainUpTo(block, limit - count);
            }
        } else {
            count += RecordCount(*region);
        }
    }
    return count;
}

std::uint32_t CountElementsInEntryUpTo(const LAYER_ENTRY& entry, std::uint32_t limit) {
    std::uint32_t count = 0;
    for (const SUBLAYER* s = entry.first; s != nullptr && count < limit; s = s->next) {
        count += CountElementsInChainUpTo(*s, limit - count);
    }
    return count;
}

std::uint32_t CountElementsInLayersUpTo(std::uint32_t bank, const SET_OF_SMALL_INTS& layers,
                                        std::uint32_t limit) {
    const ELEMENT_BANK& store = Board().banks[bank];
    std::uint32_t count = 0;
    // A layer above the highest used one ends the loop instead of being skipped, which relies on
    // Next giving the layers in rising order.
    for (int layer = 0; layers.Next(layer) && layer <= store.highestUsedLayer && count < limit;) {
        count +=
            CountElementsInEntryUpTo(store.entries[static_cast<std::size_t>(layer)], limit - count);
    }
    return count;
}

std::uint32_t CountSelectedThenUnselectedUpTo(const SET_OF_SMALL_INTS& layers,
                                              std::uint32_t limit) {
    const std::uint32_t selected = CountElementsInLayersUpTo(kSelectedBank, layers, limit);
    // The unselected bank is counted only when the selected one falls short, which also keeps the
    // subtraction from going below zero.
    return selected >= limit
               ? selected
               : selected + CountElementsInLayersUpTo(kUnselectedBank, layers, limit - selected);
}

bool VisitRegionsInAllLayers(std::uint32_t bank, const RegionFilter& filter,
                             const RecordVisit& visit, bool descend) {
    const ELEMENT_BANK& store = Board().banks[bank];
    for (int layer = 1; layer <= store.highestUsedLayer; ++layer) {
        const LAYER_ENTRY& entry = store.entries[static_cast<std::size_t>(layer)];
        for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            if (!VisitElementsInChain(s->chain, filter, visit, descend)) {
                return false;
            }
        }
    }
    return true;
}

bool VisitRegionsInLayers(const SET_OF_SMALL_INTS& layers, const RegionFilter& filter,
                          const RecordVisit& visit, bool descend) {
    return ForEachChainOfLayers(
        layers, [&](REGION* chain) { return VisitElementsInChain(chain, filter, visit, descend); });
}

// The sense is turned round twice: a true from AnyRegionInChain becomes a false that ends the
// walk, and the outer negation makes it true again. So true means the walk was ended early, the
// opposite of VisitRegionsInLayers.
bool ForEachRegionInLayersWhile(const SET_OF_SMALL_INTS& layers, const RegionTest& fn) {
    return !ForEachChainOfLayers(layers,
                                 [&](REGION* chain) { return !AnyRegionInChain(chain, fn); });
}

void ForEachRegionInLayers(const SET_OF_SMALL_INTS& layers, const RegionFn& fn) {
    // Starts with an empty stack, so that levels left by an earlier walk are not taken for blocks
    // around these chains.
    Board().walkStack.levels.clear();
    ForEachChainOfLayers(layers, [&](REGION* chain) {
        ForEachRegionInChain(chain, fn);
        return true;
    });
}

// Here the bank is the outer loop: all layers of the unselected bank come before the first of the
// selected one, unlike in ForEachChainOfLayers.
bool VisitAllRecordsWhile(const SET_OF_SMALL_INTS& layers, const RecordVisit& predicate) {
    for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        for (int layer = 0; layers.Next(layer);) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                if (!VisitRecordsWhile(s->chain, predicate)) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool VisitLayersWithDataWhile(const RecordVisit& predicate) {
    return VisitAllRecordsWhile(SET_OF_SMALL_INTS(LayerHasData, 0), predicate);
}

void VisitRegionRecords(REGION* region, const std::array<RecordCallback, 5>& callbacks) {
    // The kind is compared before it is used as an index into the callbacks; an empty slot skips
    // the REGION.
    if (region->kind > kRoutingPath || !callbacks[region->kind]) {
        return;
    }
    for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
        callbacks[region->kind](record, region);
    }
}

void ClearNetsInLayers(const SET_OF_SMALL_INTS& layers) {
    // The visitor answers true for each record, so the walk runs to its end. Contents of a
    // step-and-repeat block are stored once, and one write therefore serves all its copies.
    VisitAllRecordsWhile(layers, [] {
        const DBP& current = Board().currentDbp;
        if (std::int32_t* net = GetRecordNetWord(current.region->kind, current.element)) {
            *net = kNoNet;
        }
        return true;
    });
}

// The nearest block comes first. The climb ends at the first owner that is not a step-and-repeat
// node, so a REGION lying directly in a text block gets an empty nest.
std::vector<const SR_NODE*> CollectStepRepeatNest(const REGION* region) {
    std::vector<const SR_NODE*> nest;
    for (const NODE* node = region->owner; node != nullptr && node->type == kStepRepeatNode;
         node = node->ownerRegion != nullptr ? node->ownerRegion->owner : nullptr) {
        nest.push_back(static_cast<const SR_NODE*>(node));
    }
    return nest;
}

void ForEachStepRepeatCopy(const std::vector<const SR_NODE*>& nest,
                           const std::function<void()>& fn) {
    const StepCopyOffsetScope restore;
    // The copies are laid out from the offset in force on entry, so a caller's own shift is added
    // to each of them.
    VisitNestLevel(nest, 0, restore.saved(), fn);
}

void ForEachCopyOfRegion(const REGION* region, const std::function<void()>& fn) {
    // Copies are measured from zero here, and the offset the caller had before is not put back
    // afterwards.
    StepCopyOffset = {0, 0};
    const std::vector<const SR_NODE*> nest = CollectStepRepeatNest(region);
    if (nest.empty()) {
        fn();
    } else {
        ForEachStepRepeatCopy(nest, fn);
    }
}

} // namespace kv
