#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <vector>

namespace kv {

struct ELEMENT_RECORD;
struct REGION;

// An element as it was before a callback of the running walk changed it.
struct SAVED_ORIGINAL {
    const ELEMENT_RECORD* live = nullptr;
    ELEMENT_RECORD* copy = nullptr;
    std::uint8_t kind = 0;
    std::uint32_t dcode = 0;
    std::uint32_t bank = 0;
    std::int32_t layer = 0;
    std::int32_t sublayer = 0;
    // Saved from inside a dropped text block, whose own copy brings it back.
    bool inDroppedBlock = false;
};

// A text block as it was before the walk dissolved or deleted it.
struct DROPPED_BLOCK {
    REGION* copy = nullptr;
    std::uint32_t bank = 0;
    std::int32_t layer = 0;
    std::int32_t sublayer = 0;
    // Recorded in the undo step as removed when the walk succeeds.
    bool recordUndo = false;
};

// What the running walk needs to leave the board as it found it when it
// fails: the originals its callbacks saved (they reach the undo step only when
// the walk succeeds, so a failed walk leaves no step behind, and they are kept
// even when undo is off) and the records it re-filed. Owns the copies.
struct WALK_ROLLBACK {
    WALK_ROLLBACK() = default;
    ~WALK_ROLLBACK();
    WALK_ROLLBACK(const WALK_ROLLBACK&) = delete;
    WALK_ROLLBACK& operator=(const WALK_ROLLBACK&) = delete;

    std::vector<SAVED_ORIGINAL> saved;
    std::vector<const ELEMENT_RECORD*> refiled;
    // The blocks dropped and the records re-filed out of them: a failure
    // puts the blocks back whole instead.
    std::vector<DROPPED_BLOCK> droppedBlocks;
    std::vector<const ELEMENT_RECORD*> refiledFromBlocks;
    int blockDepth = 0;
    // The layers where those records are now.
    SET_OF_SMALL_INTS layers;
    // Everything in the work banks at a failure came from this walk.
    bool workBanksWereEmpty = true;
};

void StartWalkRollback();
// A copy of the record as it is now, to be put back at the position if the
// walk fails.
void SaveWalkOriginal(const REGION& region, const ELEMENT_RECORD& record, std::uint32_t bank,
                      std::int32_t layer, std::int32_t sublayer);
void NoteWalkRefiled(const ELEMENT_RECORD* record, std::int32_t layer);

// A text block the walk is about to dissolve or delete: a copy is kept until
// the walk ends, and while the scope lasts what the walk saves or re-files
// comes from inside it. Blocks inside a dropped block ride on its copy.
class DroppedBlockScope {
public:
    DroppedBlockScope(const REGION& block, bool recordUndo);
    ~DroppedBlockScope();
    DroppedBlockScope(const DroppedBlockScope&) = delete;
    DroppedBlockScope& operator=(const DroppedBlockScope&) = delete;
};
// The walk succeeded: the saved originals go to the open undo step.
void KeepWalkChanges();
// The walk failed: the records it changed, re-filed or added are taken out,
// the saved originals and the dropped text blocks go back where they were,
// and whatever else waits in the work banks goes back to the board.
void TakeBackWalk();

} // namespace kv
