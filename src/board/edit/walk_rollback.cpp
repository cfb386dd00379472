/*
 * Remembers what the running walk changes, so that the walk either succeeds as a whole or leaves
 * the board as it was. StartWalkRollback must come first; while the walk runs, SaveWalkOriginal,
 * NoteWalkRefiled and DroppedBlockScope collect copies and record addresses in the board's
 * rollback state. The walk then ends in KeepWalkChanges, which passes the copies on to the undo
 * step, or in TakeBackWalk, which drops the changed records and links the copies in their place.
 * Both ends empty the state.
 */
#include "board/edit/walk_rollback.hpp"

#include "board/edit/region_copies.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/traversal.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace kv {

namespace {

using RECORD_SET = std::unordered_set<const ELEMENT_RECORD*>;

void FreeBlockCopy(DROPPED_BLOCK& dropped) {
    if (dropped.copy != nullptr) {
        FreeRegionContents(*dropped.copy);
        delete dropped.copy;
        dropped.copy = nullptr;
    }
}

void FreeCopies(WALK_ROLLBACK& rollback) {
    for (SAVED_ORIGINAL& saved : rollback.saved) {
        if (saved.copy != nullptr) {
            FreeElementRecord(saved.kind, saved.copy);
        }
    }
    for (DROPPED_BLOCK& dropped : rollback.droppedBlocks) {
        FreeBlockCopy(dropped);
    }
    rollback.saved.clear();
    rollback.refiled.clear();
    rollback.droppedBlocks.clear();
    rollback.refiledFromBlocks.clear();
    rollback.layers = SET_OF_SMALL_INTS();
}

// Frees the records the test picks and returns how many went. After a removal the link stays where
// it is, since it now holds the next record, which has to be tested too.
template <typename Drop>
std::int32_t DropRecords(REGION& region, const Drop& drop) {
    std::int32_t dropped = 0;
    for (ELEMENT_RECORD** link = &region.records; *link != nullptr;) {
        if (drop(*link)) {
            *link = FreeElementRecord(region.kind, *link);
            ++dropped;
        } else {
            link = &(*link)->next;
        }
    }
    return dropped;
}

template <typename Drop>
void DropFromEntry(LAYER_ENTRY& entry, const Drop& drop) {
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        SUBLAYER* next = sublayer->next;
        for (REGION* region = sublayer->chain; region != nullptr;) {
            // Block regions are passed over: their records are not tested, and a dropped block
            // comes back from its copy. DeleteRegionUncounting takes the number dropped here and
            // hands back the next region.
            const std::int32_t dropped = IsBlockKind(region->kind) ? 0 : DropRecords(*region, drop);
            region = dropped != 0 ? DeleteRegionUncounting(region, dropped) : region->next;
        }
        sublayer = next;
    }
}

template <typename Drop>
void DropFromBank(std::uint32_t bank, const SET_OF_SMALL_INTS& layers, const Drop& drop) {
    ELEMENT_BANK& store = Board().banks[bank];
    // Stops at the bank's top layer: with layers 3 and 40 noted and a top of 12, only layer 3 is
    // searched.
    for (int layer = 0; layers.Next(layer) && layer <= store.highestUsedLayer;) {
        DropFromEntry(store.entries[static_cast<std::size_t>(layer)], drop);
    }
}

// The saved original goes back, counted, at the position it was saved from.
void PutBack(SAVED_ORIGINAL& saved) {
    ELEMENT_BANK& bank = Board().banks[saved.bank];
    SUBLAYER* sublayer = FindOrAddSublayer(
        bank.entries[static_cast<std::size_t>(saved.layer & 0xFF)], saved.sublayer);
    REGION* region = FindRegionInSublayer(sublayer->chain, saved.kind, saved.dcode);
    if (region == nullptr) {
        region = InitRegion(saved.kind, saved.dcode);
        LinkRegionAtHead(*sublayer, region);
    }
    bank.highestUsedLayer = std::max(bank.highestUsedLayer, saved.layer);
    AddRecordToRegion(region, saved.copy);
    // The region owns the record now; a pointer left here would have FreeCopies free it a second
    // time.
    saved.copy = nullptr;
}

// The block's copy goes back, counted, where the block was.
void PutBackBlock(DROPPED_BLOCK& dropped) {
    ELEMENT_BANK& bank = Board().banks[dropped.bank];
    SUBLAYER* sublayer = FindOrAddSublayer(
        bank.entries[static_cast<std::size_t>(dropped.layer & 0xFF)], dropped.sublayer);
    REGION* block = std::exchange(dropped.copy, nullptr);
    LinkRegionAtHead(*sublayer, block);
    CountRegion(block, false);
    bank.highestUsedLayer = std::max(bank.highestUsedLayer, dropped.layer);
}

} // namespace

WALK_ROLLBACK::~WALK_ROLLBACK() {
    FreeCopies(*this);
}

void StartWalkRollback() {
    const BOARD_DATABASE& board = Board();
    WALK_ROLLBACK& rollback = Board().action.rollback;
    FreeCopies(rollback);
    // Read before the walk files anything: only if both work banks start empty may TakeBackWalk
    // treat an unknown record in them as the walk's own.
    rollback.workBanksWereEmpty = board.banks[kNewUnselectedBank].highestUsedLayer == 0 &&
                                  board.banks[kNewSelectedBank].highestUsedLayer == 0;
}

void SaveWalkOriginal(const REGION& region, const ELEMENT_RECORD& record, std::uint32_t bank,
                      std::int32_t layer, std::int32_t sublayer) {
    WALK_ROLLBACK& rollback = Board().action.rollback;
    // Room is made before the copy, so that push_back does not reallocate and cannot throw while
    // nothing yet owns the copy. The room asked for starts at 64 and then doubles.
    if (rollback.saved.size() == rollback.saved.capacity()) {
        rollback.saved.reserve(std::max<std::size_t>(64, rollback.saved.size() * 2));
    }
    ELEMENT_RECORD* copy = CopyElementRecord(region.kind, record);
    if (copy == nullptr) {
        return;
    }
    rollback.layers.Set(layer & 0xFF, true);
    rollback.saved.push_back(
        {&record, copy, region.kind, region.dcode, bank, layer, sublayer, rollback.blockDepth > 0});
}

void NoteWalkRefiled(const ELEMENT_RECORD* record, std::int32_t layer) {
    WALK_ROLLBACK& rollback = Board().action.rollback;
    (rollback.blockDepth > 0 ? rollback.refiledFromBlocks : rollback.refiled).push_back(record);
    rollback.layers.Set(layer & 0xFF, true);
}

DroppedBlockScope::DroppedBlockScope(const REGION& block, bool recordUndo) {
    WALK_ROLLBACK& rollback = Board().action.rollback;
    if (rollback.blockDepth == 0) {
        const POSITION position = GetRegionPosition(&block);
        NODE holder;
        DROPPED_BLOCK dropped{CopyRegionInto(holder, &block), position.bank, position.layer,
                              position.sublayer, recordUndo};
        // The copy was made in a holder local to this block, so its links are cut before the
        // holder goes.
        dropped.copy->next = nullptr;
        dropped.copy->owner = nullptr;
        dropped.copy->flag = block.flag;
        try {
            rollback.droppedBlocks.push_back(dropped);
        } catch (...) {
            FreeBlockCopy(dropped);
            throw;
        }
        rollback.layers.Set(position.layer & 0xFF, true);
    }
    // Raised last: if the copy or push_back throws, the destructor does not run, and the depth
    // must be unchanged.
    ++rollback.blockDepth;
}

DroppedBlockScope::~DroppedBlockScope() {
    --Board().action.rollback.blockDepth;
}

void KeepWalkChanges() {
    WALK_ROLLBACK& rollback = Board().action.rollback;
    for (SAVED_ORIGINAL& saved : rollback.saved) {
        if (saved.inDroppedBlock) {
            continue;
        }
        ELEMENT_RECORD* copy = saved.copy;
        // Cleared before the hand-over, as RecordUndoSavedCopy takes the copy over and FreeCopies
        // below must not free it.
        saved.copy = nullptr;
        RecordUndoSavedCopy({saved.bank, saved.layer, saved.sublayer}, saved.kind, saved.dcode,
                            copy);
    }
    for (const DROPPED_BLOCK& dropped : rollback.droppedBlocks) {
        if (dropped.recordUndo) {
            RecordUndoRemovedBlock({dropped.bank, dropped.layer, dropped.sublayer}, dropped.copy);
        }
    }
    FreeCopies(rollback);
}

// The order matters: records are dropped while the work banks are still apart from the board,
// since after RestoreWorkBanks the walk's additions could no longer be told from older elements.
// The copies are linked in last.
void TakeBackWalk() {
    BOARD_DATABASE& board = Board();
    WALK_ROLLBACK& rollback = board.action.rollback;
    RECORD_SET saved;
    for (const SAVED_ORIGINAL& original : rollback.saved) {
        if (!original.inDroppedBlock) {
            saved.insert(original.live);
        }
    }
    const RECORD_SET refiled(rollback.refiled.begin(), rollback.refiled.end());
    const RECORD_SET fromBlocks(rollback.refiledFromBlocks.begin(),
                                rollback.refiledFromBlocks.end());
    const bool ownsWorkBanks = rollback.workBanksWereEmpty;
    for (std::uint32_t bank = kNewUnselectedBank; bank <= kNewSelectedBank; ++bank) {
        // A record goes if its original was saved, if it came out of a dropped block, or if the
        // banks started empty and the walk did not note it as re-filed, which makes it new.
        // Re-filed records without a saved original stay and return to the board below.
        DropFromBank(bank, rollback.layers, [&](const ELEMENT_RECORD* r) {
            return saved.count(r) != 0 || fromBlocks.count(r) != 0 ||
                   (ownsWorkBanks && refiled.count(r) == 0);
        });
    }
    if (!saved.empty()) {
        for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            DropFromBank(bank, rollback.layers,
                         [&](const ELEMENT_RECORD* r) { return saved.count(r) != 0; });
        }
    }
    RestoreWorkBanks();
    RECORD_SET restored;
    for (SAVED_ORIGINAL& original : rollback.saved) {
        // A record changed twice may have been saved twice. Only the first copy, the oldest state,
        // goes back; later ones are freed by FreeCopies.
        if (!original.inDroppedBlock && restored.insert(original.live).second) {
            PutBack(original);
        }
    }
    for (DROPPED_BLOCK& dropped : rollback.droppedBlocks) {
        PutBackBlock(dropped);
    }
    FreeCopies(rollback);
    RecountBankTopLayers(kAllBanks);
}

} // namespace kv
