#include "board/edit/element_moves.hpp"
#include "board/edit/region_copies.hpp"
#include "board/edit/step_repeat_blocks.hpp"
#include "board/edit/undo.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/group_ids.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/busy_scope.hpp"

#include <new>
#include <vector>

namespace kv {

namespace {

constexpr int kUndoAdded = 0;
constexpr int kUndoRemoved = 1;

REGION* CopiesOfBlock(const SR_NODE& grid, bool keepFirstOnly, std::int32_t id);

// Blocks of the id among the copies expanded in the chain as well, so that
// one undo step records the blocks it took and the elements it left, never a
// block it made and took again.
void ExpandNestedBlocks(REGION*& chain, bool keepFirstOnly, std::int32_t id) {
    for (REGION** link = &chain; *link != nullptr;) {
        REGION* nested = *link;
        if (!IsStepRepeatBlock(nested, id)) {
            link = &nested->next;
            continue;
        }
        REGION* inner =
            CopiesOfBlock(static_cast<const SR_NODE&>(*nested->contents), keepFirstOnly, id);
        *link = nested->next;
        FreeRegionContents(*nested);
        delete nested;
        if (inner == nullptr) {
            continue;
        }
        REGION* tail = inner;
        while (tail->next != nullptr) {
            tail = tail->next;
        }
        tail->next = *link;
        *link = inner;
        link = &tail->next;
    }
}

// The block's contents copied once per copy, moved by the copy's offset, as
// one chain; copied nested blocks get fresh ids unless keepFirstOnly, and
// those of the id are expanded too.
REGION* CopiesOfBlock(const SR_NODE& grid, bool keepFirstOnly, std::int32_t id) {
    NODE copies;
    copies.type = kSublayerNode;
    const std::int32_t nx = keepFirstOnly ? 1 : grid.xCount;
    const std::int32_t ny = keepFirstOnly ? 1 : grid.yCount;
    const lPOINT savedOffset = Board().moveOffset;
    for (std::int32_t i = nx - 1; i >= 0; --i) {
        for (std::int32_t j = ny - 1; j >= 0; --j) {
            NODE copy;
            copy.type = kSublayerNode;
            CopyRegionChain(copy, grid.chain);
            Board().moveOffset = {SaturateToInt32(std::int64_t{i} * grid.xStep),
                                  SaturateToInt32(std::int64_t{j} * grid.yStep)};
            TranslateRegionChain(copy);
            while (REGION* region = copy.chain) {
                copy.chain = region->next;
                if (region->kind == kStepRepeat && !keepFirstOnly) {
                    static_cast<SR_NODE&>(*region->contents).blockId = NextGroupId();
                }
                region->next = copies.chain;
                copies.chain = region;
            }
        }
    }
    Board().moveOffset = savedOffset;
    REGION* chain = copies.chain;
    copies.chain = nullptr;
    ExpandNestedBlocks(chain, keepFirstOnly, id);
    return chain;
}

// Files the copies in the sub-layer, each joining a group of its kind and
// D-code there: the undo step then finds the copies it records as added
// where it looks for them.
void FileCopies(SUBLAYER& sublayer, REGION* chain, bool noUndo) {
    while (REGION* region = chain) {
        chain = region->next;
        region->next = nullptr;
        region->owner = &sublayer;
        CountRegion(region, false);
        if (!noUndo) {
            RecordUndoRegion(region, kUndoAdded);
        }
        RelinkRegionInto(sublayer, region);
    }
}

// The blocks of that id directly in the sub-layer's chain. Copies of nested
// blocks join the chain ahead of where the walk is and are not visited again.
bool ExplodeInSublayer(SUBLAYER& sublayer, std::int32_t id, bool keepFirstOnly, bool noUndo) {
    bool expanded = false;
    for (REGION** link = &sublayer.chain; *link != nullptr;) {
        REGION* block = *link;
        if (!IsStepRepeatBlock(block, id)) {
            link = &block->next;
            continue;
        }
        if (!noUndo) {
            RecordUndoRegion(block, kUndoRemoved);
        }
        REGION* chain =
            CopiesOfBlock(static_cast<const SR_NODE&>(*block->contents), keepFirstOnly, id);
        CountRegion(block, true);
        REGION* const after = block->next;
        *link = after;
        FreeRegionContents(*block);
        delete block;
        FileCopies(sublayer, chain, noUndo);
        // Copies linked at the head may stand before the link's place.
        for (link = &sublayer.chain; *link != after;) {
            link = &(*link)->next;
        }
        expanded = true;
    }
    return expanded;
}

} // namespace

bool ExplodeStepAndRepeat(std::int32_t id, bool keepFirstOnly, bool noUndo, ExplodeReach reach) {
    const CBusyScope busy(1);
    BOARD_DATABASE& board = Board();
    const int top = HighestUsedLayer();
    bool expanded = false;
    try {
        for (int layer = top; layer >= 1; --layer) {
            for (ELEMENT_BANK& bank : board.banks) {
                LAYER_ENTRY& entry = bank.entries[static_cast<std::size_t>(layer)];
                if (entry.count == 0 ||
                    (reach == ExplodeReach::ShownLayers && !IsLayerEntryShown(entry))) {
                    continue;
                }
                for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                    expanded = ExplodeInSublayer(*s, id, keepFirstOnly, noUndo) || expanded;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return expanded;
    }
    return expanded;
}

} // namespace kv
