/*
 * Creates, changes, expands and selects step-and-repeat blocks, regions whose contents are an
 * SR_NODE grid. Blocks on different layers belong together by sharing a block id, so the
 * operations walk the layers of a bank and act on that id. Creation moves the selected elements
 * into new blocks, which are either kept or at once expanded into copies. Editing runs inside an
 * EditCommandScope, and the two undo actions registered at the end find the blocks again by the id
 * stored in their records.
 */
#include "generate/step/step_repeat_run.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/group_ids.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "generate/step/step_repeat_memory.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace kv {

namespace {

constexpr const char* kNotFoundText = "Can't find step-and-repeat";
// These codes tie an undo record to its handler: the creation and change codes are registered in
// InstallStepRepeatUndo, so a record and its registration must use the same one.
constexpr int kUndoCreated = 2;
constexpr int kUndoChanged = 3;
constexpr int kUndoRemoved = 1;

// 0 counts as positive: the images then lie side by side to the right.
std::int32_t GrownBy(std::int32_t step, std::int64_t size) {
    // The size is added away from zero: with a size of 500, a step of 100 becomes 600 and -100
    // becomes -600. The sum is made in 64 bits and then clamped.
    return step < 0 ? ClampToCoordinateRange(step - size) : ClampToCoordinateRange(step + size);
}

MacroPoint StepPoint(const SR_PARAMS& params) {
    return {params.stepX, params.stepY};
}

// Every top-level block of the bank's layers 1..highest used, switched-on
// layers only when asked; fn answers false to stop.
void ForEachBlock(std::uint32_t bank, bool shownOnly, const std::function<bool(REGION*)>& fn) {
    for (int layer = Board().banks[bank].highestUsedLayer; layer >= 1; --layer) {
        const LAYER_ENTRY& entry = BankLayerEntry(bank, layer);
        if (shownOnly && !IsLayerEntryVisible(entry)) {
            continue;
        }
        for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                // Blocks without contents are passed over, which lets callbacks use GridOf
                // directly. The next pointer is read after the callback, so a callback must not
                // relink the block.
                if (r->kind == kStepRepeat && r->contents && !fn(r)) {
                    return;
                }
            }
        }
    }
}

SR_NODE& GridOf(REGION* block) {
    return static_cast<SR_NODE&>(*block->contents);
}

// Gives every block of the id in the bank the parameters and their id,
// recounting the copies its elements stand for.
void SetBlocksOfId(std::uint32_t bank, bool shownOnly, std::int32_t id, const SR_PARAMS& params) {
    ForEachBlock(bank, shownOnly, [&](REGION* block) {
        SR_NODE& grid = GridOf(block);
        if (grid.blockId == id) {
            // The old share must come off the totals while the grid still holds the old counts; it
            // is added back below with the new ones. Changing the counts first would take off a
            // wrong amount.
            CountRegion(block, true);
            grid.xCount = params.nx;
            grid.yCount = params.ny;
            grid.xStep = params.stepX;
            grid.yStep = params.stepY;
            grid.blockId = params.id;
            CountRegion(block, false);
        }
        return true;
    });
}

std::int32_t SelectedBlocksId() {
    // Gives -1 when the selection is empty, holds anything but blocks, or mixes ids.
    const SR_NODE* grid = GetSelectedStepAndRepeat(nullptr, true);
    return grid != nullptr ? grid->blockId : -1;
}

// The selected elements of one switched-on layer moved into new blocks, one
// in place of each sub-layer's chain, recorded as removed when the blocks
// become copies; the number of elements moved.
std::uint32_t StepLayer(int layer, const SR_PARAMS& params, bool recordRemoved) {
    LAYER_ENTRY& selected = BankLayerEntry(kSelectedBank, layer);
    if (!IsLayerEntryVisible(selected)) {
        return 0;
    }
    std::uint32_t moved = 0;
    for (SUBLAYER* s = selected.first; s != nullptr; s = s->next) {
        if (s->chain == nullptr) {
            continue;
        }
        moved += CountElementsInChainUpTo(*s, UINT32_MAX);
        // Taken off the totals while the chain still hangs on the sub-layer; the elements return
        // to them through the filled block below.
        CountNode(*s, true);
        REGION* chain = s->chain;
        // Detached before the block is made, so that the block takes the chain's place instead of
        // joining it.
        s->chain = nullptr;
        REGION* block = MakeStepRepeatRegion(*s, params);
        while (REGION* region = chain) {
            if (recordRemoved) {
                // The record is made while the element still points to its old sub-layer and has
                // not yet been relinked into the block.
                region->owner = s;
                RecordUndoRegion(region, kUndoRemoved);
            }
            // The successor must be read before the relinking overwrites it. Linking at the head
            // reverses the order: A, B, C end as C, B, A.
            chain = region->next;
            LinkRegionAtHead(*block->contents, region);
        }
        // Counted only now, when the block holds all its elements.
        CountRegion(block, false);
    }
    return moved;
}

// Expands the blocks of the id until none is left; false when a pass failed
// before any was expanded.
bool ExpandAll(std::int32_t id, bool keepFirstOnly, bool noUndo,
               ExplodeReach reach = ExplodeReach::ShownLayers) {
    bool any = false;
    while (ExplodeStepAndRepeat(id, keepFirstOnly, noUndo, reach)) {
        any = true;
    }
    return any;
}

UndoActionResult UndoCreation(const UNDO_PAYLOAD& payload) {
    // Keeping only the first image brings back the elements as they were before stepping. All
    // layers are searched, since some may have been switched off in the meantime, and nothing is
    // recorded because this is itself an undo.
    ExpandAll(std::get<UndoStepRepeatNumber>(payload).number, true, true, ExplodeReach::AllLayers);
    BoardViewService().JobDataChanged();
    return {};
}

// The blocks of the new id get their old parameters and id again, wherever
// they are now: the selection may have changed since.
UndoActionResult RestoreStepAndRepeatParams(const UNDO_PAYLOAD& payload) {
    const auto& words = std::get<UndoStepRepeatParams>(payload).words;
    const SR_PARAMS old{words[5], words[6], words[7], words[8], words[9]};
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        // Hidden layers are included here, unlike in a change of the selected blocks.
        SetBlocksOfId(bank, false, words[4], old);
    }
    BoardViewService().JobDataChanged();
    return {true, 0, DescribeStepAndRepeat(old)};
}

} // namespace

lRECT SelectionBoxForStep(StepMode mode) {
    return GetBankExtent(kSelectedBank, mode != StepMode::Centres, false, true, nullptr);
}

SR_PARAMS DisplacementForStep(const SR_PARAMS& params, StepMode mode, const lRECT& box) {
    SR_PARAMS grown = params;
    // Corresponding takes the step as the distance from image to image. In the other modes it is
    // the space between images, so the box size is added: a box 1000 wide with step 200 gives
    // 1200. An empty box has no size to add.
    if (mode != StepMode::Corresponding && !box.IsInverted()) {
        grown.stepX = GrownBy(params.stepX, std::int64_t{box.maxx} - box.minx);
        grown.stepY = GrownBy(params.stepY, std::int64_t{box.maxy} - box.miny);
    }
    return grown;
}

std::int32_t CreateStepAndRepeat(const SR_PARAMS& given, StepMode mode, bool makeCopies) {
    const CBusyScope busy(1);
    // Stored before the checks, so parameters that are refused below are remembered too.
    GetStepAndRepeatParams() = given;
    const lRECT box = SelectionBoxForStep(mode);
    SR_PARAMS params = DisplacementForStep(given, mode, box);
    // The limits are tested on the grown steps, since those place the images.
    if (!StepRepeatWithinLimits(params, box)) {
        return kStepRepeatOutOfRange;
    }
    // With no displacement at all the images would lie exactly on one another, so the user has to
    // agree.
    if (params.stepX == 0 && params.stepY == 0 &&
        !AskWarning(kWarnStepRepeatDisplacementZero, kAskYesDefault)) {
        return kStepRepeatDeclined;
    }
    params.id = NextGroupId();
    // The macro stores the steps as given together with the mode, not the grown ones; a replay
    // grows them by the box of its own selection.
    FileService().RecordMacroStatementCode(
        kMacroStepAndRepeatSelected,
        {given.nx, given.ny, StepPoint(given), static_cast<std::int32_t>(mode)});
    std::uint32_t stepped = 0;
    EditCommandScope scope;
    scope.Run([&] {
        // Kept blocks need just this record, as undoing expands them by id. For copies StepLayer
        // records the removed elements instead.
        if (!makeCopies) {
            RecordUndoData(kUndoCreated, UndoStepRepeatNumber{params.id});
        }
        SET_OF_SMALL_INTS layers;
        for (int layer = Board().banks[kSelectedBank].highestUsedLayer; layer >= 1; --layer) {
            const std::uint32_t moved = StepLayer(layer, params, makeCopies);
            // Only layers where something moved are merged afterwards.
            if (moved != 0) {
                layers.Set(layer, true);
                stepped += moved;
            }
        }
        // The new blocks are all the stepped layers' selection now: copies
        // are made there, then they go to the unselected elements, as new
        // elements of the undo step; kept blocks are taken back by the
        // creation's own undo.
        if (makeCopies) {
            ExpandAll(params.id, false, true);
        }
        if (MergeBankLayers(layers, kUnselectedBank, kSelectedBank, makeCopies, false) > 0) {
            Board().dataChanged = 1;
        }
        RecountBankTopLayers(kBoardBanks);
        return true;
    });
    ShowCountMessage(static_cast<int>(stepped), "element", "step-and-repeated", false);
    // An empty selection passes the checks above and ends here with nothing stepped.
    return stepped == 0 ? kStepRepeatNothing : params.id;
}

// Answers only when everything selected is a block of one id. A single plain element or a second
// id gives null, and hidden layers count as well. The box is left untouched on failure and is
// extended, not replaced, on success, so the caller must pass it initialised.
const SR_NODE* GetSelectedStepAndRepeat(lRECT* box, bool withApertures) {
    const SR_NODE* first = nullptr;
    bool mixed = false;
    lRECT extent = kEmptyRect;
    const ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer && !mixed; ++layer) {
        for (const SUBLAYER* s = BankLayerEntry(kSelectedBank, layer).first; s != nullptr && !mixed;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                const auto* grid = r->kind == kStepRepeat
                                       ? static_cast<const SR_NODE*>(r->contents.get())
                                       : nullptr;
                // A region that is no block, or has no contents, leaves grid null and settles the
                // answer at once.
                if (grid == nullptr || (first != nullptr && grid->blockId != first->blockId)) {
                    mixed = true;
                    break;
                }
                first = first != nullptr ? first : grid;
                extent.Include(GetRegionExtent(r, withApertures, false));
            }
        }
    }
    if (mixed || first == nullptr) {
        return nullptr;
    }
    if (box != nullptr) {
        box->Include(extent);
    }
    return first;
}

bool ChangeStepAndRepeat(const SR_PARAMS& params, std::int32_t newId, std::int32_t which) {
    std::optional<SR_PARAMS> old;
    // A negative number means the selected blocks, a positive one is a block id, and 0 finds
    // nothing and ends with the status text.
    if (which < 0) {
        if (const SR_NODE* grid = GetSelectedStepAndRepeat(nullptr, true)) {
            old = ParamsOf(*grid);
        }
    } else if (which > 0) {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            ForEachBlock(bank, false, [&](REGION* block) {
                if (GridOf(block).blockId == which) {
                    old = ParamsOf(GridOf(block));
                }
                // Stops the walk at the first match, as blocks of one id share their parameters.
                return !old;
            });
        }
    }
    if (!old) {
        SetStatusText(kNotFoundText);
        return false;
    }
    SR_PARAMS changed = params;
    changed.id = newId;
    // The empty box limits the check to the counts and the reach of the copies; the extent of the
    // blocks is not considered.
    if (!StepRepeatWithinLimits(changed, kEmptyRect)) {
        return false;
    }
    FileService().RecordMacroStatementCode(kMacroStepAndRepeatChange,
                                           {params.nx, params.ny, StepPoint(params), old->id});
    EditCommandScope scope;
    return scope.Run([&] {
        SetBlocksOfId(which < 0 ? kSelectedBank : kUnselectedBank, which < 0, old->id, changed);
        // Words 0 to 4 hold the new parameters and 5 to 9 the old ones, each as counts, steps, id.
        // RestoreStepAndRepeatParams reads them by index, so the order must stay the same in both
        // places.
        RecordUndoData(
            kUndoChanged,
            UndoStepRepeatParams{{changed.nx, changed.ny, changed.stepX, changed.stepY, changed.id,
                                  old->nx, old->ny, old->stepX, old->stepY, old->id}});
        Board().dataChanged = 1;
        BoardViewService().JobDataChanged();
        StatusMessage("Step-and-repeat changed to %s", DescribeStepAndRepeat(changed));
        return true;
    });
}

bool UngroupStepAndRepeat(std::int32_t id) {
    // Replaces a negative id by that of the selection, and leaves before anything is recorded when
    // there is none. The macro below therefore holds a real id.
    if (id < 0 && (id = SelectedBlocksId()) < 0) {
        return false;
    }
    FileService().RecordMacroStatementCode(kMacroStepAndRepeatUngroup, {id});
    EditCommandScope scope;
    return scope.Run([&] {
        Board().dataChanged = 1;
        WorkingStatus("Ungrouping step-and-repeat blocks");
        // Every image becomes real elements, and the expansion is recorded for undo.
        ExpandAll(id, false, false);
        BoardViewService().JobDataChanged();
        ShowDone();
        return true;
    });
}

void RemoveStepAndRepeat(std::int32_t id) {
    if (id < 0) {
        const SR_NODE* grid = GetSelectedStepAndRepeat(nullptr, true);
        if (grid == nullptr) {
            return;
        }
        id = grid->blockId;
        // The parameters must be read before the expansion below, which does away with the grid.
        // Only a removal from the selection adds to the recent list.
        PushRecentStepAndRepeat(ParamsOf(*grid));
    }
    FileService().RecordMacroStatementCode(kMacroStepAndRepeatOneUp, {id});
    EditCommandScope scope;
    scope.Run([&] {
        // Unlike ungrouping, this keeps the first image alone and drops the others.
        ExpandAll(id, true, false);
        Board().dataChanged = 1;
        SetStatusText("Step-and-repeat undone");
        BoardViewService().JobDataChanged();
        return true;
    });
}

// Looks through both banks whether or not the layer is switched on; blocks sharing an id yield one
// entry.
SET_OF_INTS StepRepeatIdsOnLayer(int layer) {
    SET_OF_INTS ids;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kStepRepeat && r->contents) {
                    IntSetAdd(ids, GridOf(r).blockId);
                }
            }
        }
    }
    return ids;
}

std::optional<SELECTED_STEP_REPEAT> SelectStepAndRepeatBlocks(std::int32_t id) {
    std::optional<SELECTED_STEP_REPEAT> found;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        ForEachBlock(bank, true, [&](REGION* block) {
            const SR_NODE& grid = GridOf(block);
            // A negative id takes that of the first shown block met, searching the unselected bank
            // first and each bank from its highest layer down. The variable is captured by
            // reference, so the rest of the walk matches this id.
            if (id < 0 && !found) {
                id = grid.blockId;
            }
            if (grid.blockId == id) {
                // The first block supplies the parameters, while layers and box gather from all
                // matching blocks, those already selected included.
                if (!found) {
                    found = SELECTED_STEP_REPEAT{ParamsOf(grid), {}, kEmptyRect};
                }
                found->layers.Set(GetRegionLayerNumber(block), true);
                found->box.Include(GetRegionExtent(block, true, false));
            }
            return true;
        });
    }
    if (!found) {
        return found;
    }
    // The blocks are collected first and selected afterwards, because selecting moves them to the
    // other bank and would change the chains during the walk.
    std::vector<REGION*> unselected;
    ForEachBlock(kUnselectedBank, true, [&](REGION* block) {
        if (GridOf(block).blockId == id) {
            unselected.push_back(block);
        }
        return true;
    });
    SelectUnselectedRegions(unselected);
    BoardViewService().JobDataChanged();
    return found;
}

// Has to run before a creation or change record is undone, since the handlers are found through
// this registration.
void InstallStepRepeatUndo() {
    RegisterUndoAction(kUndoCreated, UndoCreation);
    RegisterUndoAction(kUndoChanged, RestoreStepAndRepeatParams);
}

} // namespace kv
