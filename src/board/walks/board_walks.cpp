/*
 * Walks the board's groups and records, bank by layer by sub-layer by chain, and answers questions
 * about visibility and properties on the way. Small templates walk layers and sub-layers, and the
 * public functions combine them with a chain walk of the depth they need. A false result from a
 * callback passes up through every level to stop a walk, and the "any" searches invert it to mean
 * found. Callbacks learn their place from shared state: Board().currentDbp for the record,
 * StepCopyOffset for the grid copy and Board().walkStack for the enclosing blocks.
 */
#include "board/walks/board_walks.hpp"

#include "board/store/board_services.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <algorithm>

namespace kv {

SR_PTR LevelOf(const SR_NODE& node) {
    return SR_PTR{node.xCount, node.yCount, node.xStep, node.yStep, {node.blockId, 0}};
}

namespace {

bool VisitRecords(REGION* region, const RegionFilter& filter, const RecordVisit& visit) {
    DBP& current = Board().currentDbp;
    // Set before the filter runs, so the filter can already use the current DBP, with the group's
    // first record in it.
    current = {region, region->records};
    if (filter && !filter(region)) {
        // A rejected group is skipped, not a reason to stop, hence true. The same holds when there
        // is no visit: the filter alone is run on each group.
        return true;
    }
    if (!visit) {
        return true;
    }
    // The link is read after the visit, so a visit must not free or unlink the record it is given.
    for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
        current.element = record;
        if (!visit()) {
            return false;
        }
    }
    return true;
}

template <typename Fn>
bool ForEachLayerOf(const SET_OF_SMALL_INTS& set, int top, Fn fn) {
    // Next gives the members above layer in rising order, so the first one beyond top ends the
    // walk. Starting at 0 means that layer 0 is not visited.
    for (int layer = 0; set.Next(layer) && layer <= top;) {
        if (!fn(layer)) {
            return false;
        }
    }
    return true;
}

template <typename Fn>
bool ForEachChainOfEntry(const LAYER_ENTRY& entry, Fn fn) {
    // The next sub-layer is read after fn returns, so fn must leave the current one in place.
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        if (!fn(sublayer->chain)) {
            return false;
        }
    }
    return true;
}

template <typename Fn>
void ForEachRegionOfEntry(const LAYER_ENTRY& entry, Fn fn) {
    ForEachChainOfEntry(entry, [&fn](REGION* chain) {
        for (REGION* region = chain; region != nullptr; region = region->next) {
            fn(region);
        }
        return true;
    });
}

// Every record, blocks descended into without copy offsets.
bool VisitEveryRecord(REGION* chain, const RecordVisit& fn) {
    for (REGION* region = chain; region != nullptr; region = region->next) {
        // A block's contents are visited once however many copies its grid has, and nested blocks
        // are followed to any depth.
        if (IsBlockKind(region->kind)) {
            if (region->contents && !VisitEveryRecord(region->contents->chain, fn)) {
                return false;
            }
        } else if (!VisitRecords(region, nullptr, fn)) {
            return false;
        }
    }
    return true;
}

// The two board banks can end at different layers; the larger end lets one loop cover both.
int TopBoardLayer() {
    const BOARD_DATABASE& board = Board();
    return std::max(board.banks[kUnselectedBank].highestUsedLayer,
                    board.banks[kSelectedBank].highestUsedLayer);
}

} // namespace

int FindFreeLayerRun(int n) {
    const BOARD_DATABASE& board = Board();
    const int start = std::max(board.banks[kUnselectedBank].highestUsedLayer,
                               board.banks[kSelectedBank].highestUsedLayer) +
                      1;
    // With used layers ending at 10 and 12 and n = 3, the search starts at 13; if layer 14 is
    // taken, 13 and 14 fail and 15 is the answer when 15 to 17 are free. The last start tried is
    // 252, so the run stops short of layer 255.
    for (int first = start; first <= 255 - n; ++first) {
        bool free = true;
        for (int layer = first; layer < first + n && free; ++layer) {
            free = !LayerHasData(layer);
        }
        if (free) {
            return first;
        }
    }
    return 0;
}

SUBLAYER* FindSublayerAtPosition(const POSITION& position) {
    const LAYER_ENTRY& entry =
        Board().banks[position.bank].entries[static_cast<std::size_t>(position.layer & 0xFF)];
    SUBLAYER* sublayer = FindSublayer(entry, position.sublayer);
    // The lookup result is checked against the wanted number before it is returned; without a
    // match the caller gets null.
    return SublayerMatches(sublayer, position.sublayer) ? sublayer : nullptr;
}

// Gives one representative point per element. A missing group or record, an empty shape and a kind
// not listed all give ORIGIN, so that result does not prove that an element exists.
lPOINT GetElementAnchor(const DBP& dbp) {
    if (dbp.region == nullptr || dbp.element == nullptr) {
        return ORIGIN;
    }
    const ELEMENT_RECORD& record = *dbp.element;
    switch (dbp.region->kind) {
    case kFlash:
        return static_cast<const FLASH_RECORD&>(record).point;
    case kStraight: {
        const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(record).segment;
        // The greater end under PointLess is used, so a segment has the same anchor whichever way
        // it was drawn.
        return std::max(s.start, s.end, PointLess);
    }
    case kArc: {
        // Works on a copy, so making the arc absolute before its ends are compared does not alter
        // the record.
        lARC arc = static_cast<const ARC_RECORD&>(record).arc;
        arc.MakeAbsolute();
        return std::max(arc.start, arc.end, PointLess);
    }
    case kRegionKind: {
        const lPOLY* outline = static_cast<const REGION_RECORD&>(record).group.polys;
        // An outline with fewer than two points counts as empty.
        return outline != nullptr && outline->used >= 2 ? outline->PointOf(0) : ORIGIN;
    }
    case kRoutingPath: {
        const ROUTING_PATH& path = static_cast<const ROUTING_PATH_RECORD&>(record).path;
        return path.path.count == 0 ? ORIGIN : path.path.PointOf(0);
    }
    case kComponent: {
        const auto& component = static_cast<const COMPONENT_RECORD&>(record).component;
        return component ? component->center : ORIGIN;
    }
    default:
        return ORIGIN;
    }
}

EL_PROP_LIST* GetElementPropertyList(const DBP& dbp) {
    return dbp.region != nullptr ? GetRecordPropertyList(dbp.region->kind, dbp.element) : nullptr;
}

EL_PROP_LIST* GetCurrentElementProps() {
    return GetElementPropertyList(Board().currentDbp);
}

bool SetPropOfRecord(const DBP& dbp, const EL_PROP& prop) {
    EL_PROP_LIST* list = GetElementPropertyList(dbp);
    if (list == nullptr) {
        return false;
    }
    SetPropInList(*list, prop);
    return true;
}

EL_PROP_LIST* GetDbpPropertyList(const DBP& dbp) {
    // The owner is tested first, so inside a text block the shared list is returned even when the
    // DBP has no record. Changing a property through it affects the whole block.
    if (dbp.region != nullptr && dbp.region->owner != nullptr &&
        dbp.region->owner->type == kTextBlockNode) {
        return &static_cast<TEXT_BLOCK_NODE*>(dbp.region->owner)->props;
    }
    return GetElementPropertyList(dbp);
}

void SetElementFlag(const DBP& dbp, bool on) {
    if (dbp.region == nullptr || dbp.element == nullptr) {
        return;
    }
    // Just bit 0 changes: a word of 6 becomes 7 when on, and 7 goes back to 6 when off. Kinds
    // without a net word are left alone.
    if (std::int32_t* net = GetRecordNetWord(dbp.region->kind, dbp.element)) {
        *net = on ? (*net | 1) : (*net & ~1);
    }
}

bool VisitGridCopies(const SR_NODE& node, const std::function<bool()>& fn) {
    // Remembers the offset at entry and restores it on every way out, including the early return
    // below.
    const StepCopyOffsetScope scope;
    const SR_PTR level = LevelOf(node);
    for (std::int32_t i = node.xCount - 1; i >= 0; --i) {
        for (std::int32_t j = node.yCount - 1; j >= 0; --j) {
            // Each copy is placed from the saved offset and not from the previous copy, so a
            // nested grid starts at its outer copy's position. A grid of 2 columns and 3 rows runs
            // (1,2), (1,1), (1,0), (0,2), (0,1), (0,0).
            StepCopyOffset = SR_PTR::CopyPosition(scope.saved().x, scope.saved().y, i, j, level);
            if (!fn()) {
                return false;
            }
        }
    }
    return true;
}

bool VisitElementsInChain(REGION* chain, const RegionFilter& filter, const RecordVisit& visit,
                          bool descend) {
    for (REGION* region = chain; region != nullptr; region = region->next) {
        // The filter is asked about record-holding groups and not about blocks, so rejecting a
        // kind cannot keep the walk out of a block.
        if (!IsBlockKind(region->kind)) {
            if (!VisitRecords(region, filter, visit)) {
                return false;
            }
        } else if (descend && region->contents) {
            REGION* inner = region->contents->chain;
            const auto visitInner = [&] {
                return VisitElementsInChain(inner, filter, visit, true);
            };
            // A text block has no grid, so its contents are visited once at the offset already in
            // force.
            const bool finished =
                region->kind == kStepRepeat
                    ? VisitGridCopies(static_cast<const SR_NODE&>(*region->contents), visitInner)
                    : visitInner();
            if (!finished) {
                return false;
            }
        }
    }
    return true;
}

// Calls fn on a block before entering it, and enters it once regardless of its copies. A false
// result ends the whole walk and does not merely skip the block's contents.
bool VisitRegionsDeep(REGION* chain, const RegionTest& fn) {
    for (REGION* region = chain; region != nullptr; region = region->next) {
        if (!fn(region)) {
            return false;
        }
        if (IsBlockKind(region->kind) && region->contents &&
            !VisitRegionsDeep(region->contents->chain, fn)) {
            return false;
        }
    }
    return true;
}

// While fn runs, the stack holds the enclosing grids from outermost to innermost. Text blocks are
// handed to fn like plain groups and are not entered.
void ForEachRegionInChain(REGION* chain, const RegionFn& fn) {
    SR_STACK& stack = Board().walkStack;
    for (REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind != kStepRepeat) {
            fn(region);
        } else if (region->contents) {
            const auto& node = static_cast<const SR_NODE&>(*region->contents);
            stack.levels.push_back(LevelOf(node));
            ForEachRegionInChain(node.chain, fn);
            // Removes whatever level is last, so fn must leave the stack as deep as it found it.
            stack.levels.pop_back();
        }
    }
}

// Looks at this chain alone; a match inside a block goes unseen unless fn looks there itself.
bool AnyRegionInChain(REGION* chain, const RegionTest& fn) {
    for (REGION* region = chain; region != nullptr; region = region->next) {
        if (fn(region)) {
            return true;
        }
    }
    return false;
}

bool AnyRegionInChainDeep(REGION* chain, const RegionTest& fn) {
    // Inverting fn makes a match stop the walk, and the outer inversion turns that stop into true.
    // An empty chain gives false.
    return !VisitRegionsDeep(chain, [&fn](REGION* region) { return !fn(region); });
}

bool HasComponentInChain(REGION* chain) {
    for (REGION* region = chain; region != nullptr; region = region->next) {
        // Grids are searched to any depth, but the contents of text blocks are not.
        if (region->kind == kComponent || (region->kind == kStepRepeat && region->contents &&
                                           HasComponentInChain(region->contents->chain))) {
            return true;
        }
    }
    return false;
}

bool HasStepRepeat(REGION* chain, bool anyLevel) {
    for (REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind != kStepRepeat) {
            continue;
        }
        // With anyLevel one grid is enough; without it a grid must hold another grid. A chain
        // whose single grid holds just flashes gives true in the first case and false in the
        // second.
        if (anyLevel || (region->contents && HasStepRepeat(region->contents->chain, true))) {
            return true;
        }
    }
    return false;
}

bool VisitElementsInBankLayers(std::uint32_t bank, const SET_OF_SMALL_INTS& set,
                               const RegionFilter& filter, const RecordVisit& visit, bool descend) {
    const ELEMENT_BANK& b = Board().banks[bank];
    // Layers in the set above this bank's highest used one are not touched.
    return ForEachLayerOf(set, b.highestUsedLayer, [&](int layer) {
        return ForEachChainOfEntry(b.entries[static_cast<std::size_t>(layer)], [&](REGION* chain) {
            return VisitElementsInChain(chain, filter, visit, descend);
        });
    });
}

void ForEachRegionInBankLayers(std::uint32_t bank, const SET_OF_SMALL_INTS& set,
                               const RegionFn& fn) {
    const ELEMENT_BANK& b = Board().banks[bank];
    ForEachLayerOf(set, b.highestUsedLayer, [&](int layer) {
        // The chain walk only adds to the stack, so each layer starts it empty. This also means
        // that the function must not be called from within another stack walk, whose levels would
        // be lost.
        Board().walkStack.levels.clear();
        return ForEachChainOfEntry(b.entries[static_cast<std::size_t>(layer)], [&](REGION* chain) {
            ForEachRegionInChain(chain, fn);
            return true;
        });
    });
}

bool AnyRegionInBankLayers(std::uint32_t bank, const SET_OF_SMALL_INTS& set, const RegionTest& fn) {
    const ELEMENT_BANK& b = Board().banks[bank];
    // There are two inversions: a match makes the inner function return false, which stops the
    // layer loop, and the outer one reports that as true.
    return !ForEachLayerOf(set, b.highestUsedLayer, [&](int layer) {
        return ForEachChainOfEntry(b.entries[static_cast<std::size_t>(layer)],
                                   [&](REGION* chain) { return !AnyRegionInChainDeep(chain, fn); });
    });
}

void ForEachRegionInAllLayers(const RegionFn& fn) {
    const BOARD_DATABASE& board = Board();
    // The limit is read again on every pass, so if fn raises the highest used layer, the new
    // layers are reached too.
    for (int layer = 1; layer <= TopBoardLayer(); ++layer) {
        for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            ForEachRegionOfEntry(board.banks[bank].entries[static_cast<std::size_t>(layer)], fn);
        }
    }
}

void ForEachRegionInLayersFunctor(const SET_OF_SMALL_INTS& set, const RegionFn& fn) {
    const BOARD_DATABASE& board = Board();
    // Here the limit is taken once, before the first call of fn.
    ForEachLayerOf(set, TopBoardLayer(), [&](int layer) {
        for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            ForEachRegionOfEntry(board.banks[bank].entries[static_cast<std::size_t>(layer)], fn);
        }
        return true;
    });
}

bool ForEachElementInLayers(const SET_OF_SMALL_INTS& set, const RecordVisit& fn) {
    const BOARD_DATABASE& board = Board();
    // Begins at the set's own base where the other layer walks begin at 0, and reads the top layer
    // afresh each time.
    for (int layer = set.base; set.Next(layer) && layer <= TopBoardLayer();) {
        for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            const LAYER_ENTRY& entry = board.banks[bank].entries[static_cast<std::size_t>(layer)];
            if (!ForEachChainOfEntry(
                    entry, [&fn](REGION* chain) { return VisitEveryRecord(chain, fn); })) {
                return false;
            }
        }
    }
    return true;
}

bool VisitRegionsDeepInBankLayers(std::uint32_t bank, const SET_OF_SMALL_INTS& set,
                                  const RegionTest& fn) {
    const ELEMENT_BANK& b = Board().banks[bank];
    return ForEachLayerOf(set, b.highestUsedLayer, [&](int layer) {
        return ForEachChainOfEntry(b.entries[static_cast<std::size_t>(layer)],
                                   [&](REGION* chain) { return VisitRegionsDeep(chain, fn); });
    });
}

void ForEachRegionInEntry(const LAYER_ENTRY& entry, const RegionFn& fn) {
    // Drops levels left by an earlier walk; fn would otherwise see them as enclosing blocks.
    Board().walkStack.levels.clear();
    ForEachChainOfEntry(entry, [&fn](REGION* chain) {
        ForEachRegionInChain(chain, fn);
        return true;
    });
}

bool AnyRegionInEntry(const LAYER_ENTRY& entry, const RegionTest& fn) {
    return !ForEachChainOfEntry(entry,
                                [&fn](REGION* chain) { return !AnyRegionInChain(chain, fn); });
}

void ForEachRegionFunctor(const LAYER_ENTRY& entry, const RegionFn& fn) {
    ForEachRegionOfEntry(entry, fn);
}

bool HasComponentInEntry(const LAYER_ENTRY& entry) {
    return !ForEachChainOfEntry(entry, [](REGION* chain) { return !HasComponentInChain(chain); });
}

bool IsBankShown(std::uint32_t bank) {
    // A board bank shows with its work bank.
    const std::uint32_t bit = bank <= kSelectedBank ? WorkBankOf(bank) : bank;
    // The shift binds before the mask, so a bank tests the flag bit of its own number: bit 3 is
    // set in flags of 0x08.
    return (static_cast<std::uint32_t>(BoardViewService().DisplayFlags()) >> bit & 1u) != 0;
}

// Needs both the bank's display flag and the layer's own visible state. An empty entry can still
// be visible, which is where IsLayerEntryShown differs.
bool IsLayerEntryVisible(const LAYER_ENTRY& entry) {
    return IsBankShown(entry.bank->number) &&
           (LayerDesc(static_cast<int>(entry.layer)).cfg.state & kLayerVisible) != 0;
}

bool IsLayerEntryShown(const LAYER_ENTRY& entry) {
    return entry.count != 0 && IsLayerEntryVisible(entry);
}

std::uint8_t KindDisplayBits(std::uint8_t kind) {
    switch (kind) {
    case kFlash:
        return 0x01;
    case kStraight:
    case kArc:
        return 0x02;
    case kRegionKind:
        return 0x10;
    case kRoutingPath:
    case kComponent:
    case kTextBlock:
        // This is 0x01, 0x02 and 0x10 together, so any one of those flags is enough to show these
        // kinds.
        return 0x13;
    default:
        return 0;
    }
}

bool IsElementKindShown(std::uint8_t kind) {
    return (BoardViewService().DisplayFlags() & KindDisplayBits(kind)) != 0;
}

bool IsRegionShown(const REGION* region) {
    const SUBLAYER* sublayer = FindRegionSublayer(region);
    // A group that belongs to no sub-layer counts as hidden.
    if (sublayer == nullptr || !IsLayerEntryVisible(*sublayer->ownerEntry)) {
        return false;
    }
    switch (region->kind) {
    case kStepRepeat:
        // A grid counts as shown once its entry is visible, without a look at its contents. A text
        // block needs at least one shown group.
        return true;
    case kTextBlock:
        return region->contents && AnyRegionInChain(region->contents->chain,
                                                    [](REGION* r) { return IsRegionShown(r); });
    case kNoKind:
        return false;
    case kRegionKind:
    case kRoutingPath:
        return IsElementKindShown(region->kind);
    default:
        // A blank D-code hides these kinds, while regions and routing paths above are judged
        // without it.
        return !BoardDCodes().IsDCodeBlank(region->dcode) && IsElementKindShown(region->kind);
    }
}

bool IsRegionDrawable(const REGION* region) {
    // Grids are ruled out here because IsRegionShown accepts them.
    return region != nullptr && region->kind != kStepRepeat &&
           BoardViewService().PassesDCodeFilter(*region) && IsRegionShown(region);
}

bool IsRegionSelected(const REGION* region) {
    return region != nullptr && GetRegionBank(region) == kSelectedBank;
}

bool IsRegionOnActiveLayer(const REGION* region) {
    // In all-layers mode the group is not looked at.
    return AllLayersMode() || GetRegionLayerNumber(region) == CurrentLayer();
}

} // namespace kv
