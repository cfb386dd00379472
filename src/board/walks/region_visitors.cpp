/*
 * Walks chains of REGIONs in two styles. The Visit functions hand element groups to a test and
 * enter blocks by flags given up front; the Inspect functions show the inspector blocks as well,
 * and its answer decides whether and how a block is entered. Both recurse through nested blocks,
 * and a stop inside a block travels back through the return values and ends the whole walk. Shared
 * board state marks an open block: the walk stack for a step-and-repeat entered once, the override
 * sub-layer for a text block.
 */
#include "board/walks/region_visitors.hpp"

#include "board/elements/element_adding.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"

namespace kv {

namespace {

// Elements the callback adds go into the text block while its contents are
// visited.
class OverrideSublayerScope {
public:
    explicit OverrideSublayerScope(NODE* block) : saved_(Board().overrideSublayer) {
        Board().overrideSublayer = block;
    }
    ~OverrideSublayerScope() { Board().overrideSublayer = saved_; }
    OverrideSublayerScope(const OverrideSublayerScope&) = delete;
    OverrideSublayerScope& operator=(const OverrideSublayerScope&) = delete;

private:
    // The former value and not simply null, so that leaving an inner text block makes the outer
    // one the target again.
    NODE* saved_;
};

// The block stays on the walk stack while its contents are visited once.
class WalkStackEntry {
public:
    // Push and pop are tied to the scope, so the stack is level again even when a callback throws.
    explicit WalkStackEntry(const SR_NODE& block) {
        Board().walkStack.levels.push_back(LevelOf(block));
    }
    ~WalkStackEntry() { Board().walkStack.levels.pop_back(); }
    WalkStackEntry(const WalkStackEntry&) = delete;
    WalkStackEntry& operator=(const WalkStackEntry&) = delete;
};

bool VisitStepRepeatBlock(REGION* region, bool onlyShown, bool descend, unsigned mode,
                          const RegionTest& callback) {
    // A block that is not to be entered, or has no contents, answers true so that the walk goes on
    // behind it.
    if ((mode & kEnterStepRepeat) == 0 || !region->contents) {
        return true;
    }
    // The walks here only set this flag; a caller that wants to learn from it has to clear it
    // beforehand.
    Board().visitFlags |= kVisitEnteredStepRepeat;
    // The cast rests on the kind alone: the caller must have checked for kStepRepeat.
    const auto& grid = static_cast<const SR_NODE&>(*region->contents);
    if ((mode & kEachStepCopy) == 0) {
        const WalkStackEntry pushed(grid);
        return VisitRegionChain(grid.chain, onlyShown, descend, kEnterStepRepeat, callback);
    }
    // The mode is passed down, so nested grids are repeated too: a group in a grid of 4 copies
    // inside one of 6 is called 24 times.
    return VisitGridCopies(grid, [&] {
        return VisitRegionChain(grid.chain, onlyShown, descend, kEnterStepRepeat | kEachStepCopy,
                                callback);
    });
}

bool VisitTextBlock(REGION* region, bool onlyShown, unsigned mode, const RegionTest& callback) {
    if (!region->contents) {
        return true;
    }
    Board().visitFlags |= kVisitEnteredTextBlock;
    const OverrideSublayerScope into(region->contents.get());
    // descend is true here because the caller enters text blocks only then; the step-and-repeat
    // mode is handed on unchanged.
    return VisitRegionChain(region->contents->chain, onlyShown, true, mode, callback);
}

bool InspectStepRepeat(REGION* region, InspectResp answer, const RegionInspector& inspector) {
    if (!region->contents) {
        return true;
    }
    const auto& grid = static_cast<const SR_NODE&>(*region->contents);
    if (answer == InspectResp::kEnterEachCopy) {
        return VisitGridCopies(grid, [&] { return InspectRegionChain(grid.chain, inspector); });
    }
    // Any answer but kEnterEachCopy enters once; the caller has already dealt with kStop and
    // kSkip.
    const WalkStackEntry pushed(grid);
    return InspectRegionChain(grid.chain, inspector);
}

} // namespace

bool VisitRegionChain(REGION* chain, bool onlyShown, bool descend, unsigned stepRepeatMode,
                      const RegionTest& callback) {
    for (REGION* region = chain; region != nullptr;) {
        // Read before the callback, which may take this REGION out of the chain.
        REGION* next = region->next;
        bool going = true;
        if (region->kind == kStepRepeat) {
            going = VisitStepRepeatBlock(region, onlyShown, descend, stepRepeatMode, callback);
        } else if (region->kind == kTextBlock) {
            // descend governs text blocks only; step-and-repeat blocks follow the mode bits. The
            // onlyShown test is made on the groups inside, not on the block itself.
            going = !descend || VisitTextBlock(region, onlyShown, stepRepeatMode, callback);
        } else if (region->kind <= kComponent && (!onlyShown || IsRegionShown(region))) {
            SetTallyTarget(region);
            going = callback(region);
        }
        if (!going) {
            return false;
        }
        region = next;
    }
    return true;
}

bool VisitLayerEntryRegions(const LAYER_ENTRY& entry, bool onlyShown, bool enterBlocks,
                            bool includeClear, const RegionTest& callback) {
    if (onlyShown && !IsLayerEntryShown(entry)) {
        return true;
    }
    // An entry without a bank leaves sourceBank as the previous entry set it.
    if (entry.bank != nullptr) {
        Board().sourceBank = static_cast<std::uint8_t>(entry.bank->number);
    }
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        SUBLAYER* next = sublayer->next;
        // enterBlocks opens both sorts of block, but kEachStepCopy is not passed, so
        // step-and-repeat contents are visited once and not per copy.
        if ((includeClear || !IsSublayerClear(sublayer)) &&
            !VisitRegionChain(sublayer->chain, onlyShown, enterBlocks,
                              enterBlocks ? kEnterStepRepeat : 0U, callback)) {
            return false;
        }
        sublayer = next;
    }
    return true;
}

bool ForEachLayerEntryRegion(std::uint32_t bank, bool onlyShown, bool descend,
                             const RegionTest& callback) {
    ELEMENT_BANK& b = Board().banks[bank];
    for (int layer = 1; layer <= b.highestUsedLayer; ++layer) {
        if (!VisitLayerEntryRegions(b.entries[static_cast<std::size_t>(layer)], onlyShown, descend,
                                    true, callback)) {
            return false;
        }
    }
    return true;
}

bool ForEachUnselectedAndSelectedRegion(bool onlyShown, bool descend, const RegionTest& callback) {
    // A stop in the unselected bank short-circuits, and the selected bank is then not walked.
    return ForEachLayerEntryRegion(kUnselectedBank, onlyShown, descend, callback) &&
           ForEachLayerEntryRegion(kSelectedBank, onlyShown, descend, callback);
}

bool VisitLayerSetRegions(const SET_OF_SMALL_INTS& layers, bool onlyShown, bool descend,
                          bool includeClear, const RegionTest& callback) {
    for (int layer = 0; layers.Next(layer);) {
        // Both banks are done for one layer before the next: layers 2 and 5 give 2 unselected, 2
        // selected, 5 unselected, 5 selected.
        for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            if (!VisitLayerEntryRegions(entry, onlyShown, descend, includeClear, callback)) {
                return false;
            }
        }
    }
    return true;
}

bool InspectRegionChain(REGION* chain, RegionInspector inspector) {
    for (REGION* region = chain; region != nullptr;) {
        REGION* next = region->next;
        const InspectResp answer = inspector(region);
        if (answer == InspectResp::kStop) {
            return false;
        }
        bool going = true;
        // For an element group the answer matters only when it is kStop. A text block is entered
        // once with any answer that does not skip or stop.
        if (answer != InspectResp::kSkip && region->kind == kStepRepeat) {
            going = InspectStepRepeat(region, answer, inspector);
        } else if (answer != InspectResp::kSkip && region->kind == kTextBlock && region->contents) {
            const OverrideSublayerScope into(region->contents.get());
            going = InspectRegionChain(region->contents->chain, inspector);
        }
        if (!going) {
            return false;
        }
        region = next;
    }
    return true;
}

bool InspectBankRegions(std::uint32_t bank, RegionInspector inspector) {
    ELEMENT_BANK& b = Board().banks[bank];
    for (int layer = 1; layer <= b.highestUsedLayer; ++layer) {
        // Hidden entries and clear sub-layers are included, and sourceBank is not set, unlike in
        // VisitLayerEntryRegions. The inspector must leave the sub-layer in place, as next is read
        // afterwards.
        for (SUBLAYER* sublayer = b.entries[static_cast<std::size_t>(layer)].first;
             sublayer != nullptr; sublayer = sublayer->next) {
            if (!InspectRegionChain(sublayer->chain, inspector)) {
                return false;
            }
        }
    }
    return true;
}

void ForEachShownSelectedLayerEntry(const std::function<void(LAYER_ENTRY&)>& fn) {
    ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    // Goes from the highest layer down; the bound is read once, so a change fn makes to
    // highestUsedLayer does not disturb the loop.
    for (int layer = bank.highestUsedLayer; layer >= 1; --layer) {
        LAYER_ENTRY& entry = bank.entries[static_cast<std::size_t>(layer)];
        if (entry.count != 0 && IsLayerEntryShown(entry)) {
            fn(entry);
        }
    }
}

std::vector<LAYER_ENTRY*> ListShownSelectedLayerEntries() {
    std::vector<LAYER_ENTRY*> entries;
    ForEachShownSelectedLayerEntry([&](LAYER_ENTRY& entry) { entries.push_back(&entry); });
    // The walk delivers descending layers, so the list is turned round: 7, 4, 1 comes back as 1,
    // 4, 7.
    return {entries.rbegin(), entries.rend()};
}

bool SelectionHasTextBlock() {
    bool found = false;
    ForEachShownSelectedLayerEntry([&](LAYER_ENTRY& entry) {
        // The entry walk cannot be stopped early, so after a hit the found test makes the
        // remaining entries fall through and keeps the result from being overwritten.
        for (const SUBLAYER* s = entry.first; s != nullptr && !found; s = s->next) {
            found = AnyRegionInChain(s->chain,
                                     [](REGION* region) { return region->kind == kTextBlock; });
        }
    });
    return found;
}

} // namespace kv
