#pragma once

#include "board/outlines/outline_marks.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/region_visitors.hpp"
#include "geometry/polygon/level_list.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <span>

namespace kv {

// The outlines of one layer entry as runs of sub-layers of one polarity, in
// drawing order (each run's user tag its first sub-layer number: odd paint,
// even scratch).
struct OUTLINE_LEVELS {
    LEVEL_LIST levels;
    // An entry of more than three sub-layers builds its runs with trees, and
    // its box (empty otherwise) and element count are taken first.
    bool big = false;
    lRECT box = kEmptyRect;
    std::uint32_t expectedCount = 0;
    // False when the walk was stopped; the last run is then missing.
    bool complete = true;
};

// Every element of the entry that gives an area, each step-and-repeat copy
// at its offset, text blocks entered with descend. With a clip frame, groups
// and elements outside it are passed over by their boxes. Leading scratch
// sub-layers are skipped: nothing lies under them to cut.
void BuildLayerEntryOutlines(OUTLINE_LEVELS& out, const LAYER_ENTRY& entry, bool onlyShown,
                             const lRECT* clipFrame, bool descend);

// BuildLayerEntryOutlines of the unselected bank's entry of the layer (all
// elements, no clip, text blocks entered) with the action state and the
// shape-polygon cache clean before and after.
void BuildLayerOutlines(OUTLINE_LEVELS& out, int layer);

// The outlines of the REGIONs the inspector lets in, which also decides how
// step-and-repeat and text blocks are entered (each copy at its offset with
// InspectResp::kEnterEachCopy). Incomplete when it answered kStop.
void CollectRegionOutlines(OUTLINE_LEVELS& out, const LAYER_ENTRY& entry,
                           RegionInspector inspector);

// A bit of the outline-mode word (the operation option word, which
// OperationScope resets to 1): consume the outlined elements, deleting each
// with an undo record, and with them the elements of leading scratch
// sub-layers.
inline constexpr std::uint32_t kOutlineConsume = 0x02;

// The collection through the per-layer loop's sub-layer worker: elements of
// the kinds of kindMask (bit k = REGION kind k, 0..4) whose REGION gives
// polygons, with the area filter when asked. With kOutlineConsume in the
// outline-mode word each outlined element is deleted with an undo record.
// A hidden entry gives an empty, complete collection. Each sub-layer is
// walked from its own bank (changes go to its work bank); the caller runs it
// inside the loop's scope (RunGuardedActionWalk) or clears the action state
// afterwards.
void GenerateElementOutlinesInLayer(OUTLINE_LEVELS& out, LAYER_ENTRY& entry, std::uint32_t kindMask,
                                    bool areaFilter, bool descend);

// How the collection through the per-layer loop walks.
struct OUTLINE_LOOP_WALK {
    // Bit k = REGION kind k, 0..4.
    std::uint32_t kindMask = 0x1F;
    bool areaFilter = false;
    bool descend = false;
    OUTLINE_MARKS marks;
};

// The same over entries of one layer in several banks: their sub-layers
// interleaved by number (for equal numbers in the order of the entries), so
// that a scratch sub-layer of one bank cuts the paint of both.
void GenerateElementOutlinesInEntries(OUTLINE_LEVELS& out, std::span<LAYER_ENTRY* const> entries,
                                      const OUTLINE_LOOP_WALK& walk);

// The per-kind callbacks of the kinds of the mask (bit k = REGION kind k,
// 0..4): each adds the current element's outline, moved by StepCopyOffset and
// marked, to *target, and answers ACT_UNDO_DELETE with kOutlineConsume in
// the outline-mode word, else ACT_KEEP.
KIND_ACTION_TABLE OutlineCallbackTable(std::uint32_t kindMask, GRP_QT*& target,
                                       const OUTLINE_MARKS& marks = {});

// The runs applied to the set in order, paint united in and scratch cut out,
// each run united once; the runs are left empty and the set flattened.
void MergeOutlineLevels(OUTLINE_LEVELS& levels, GRP_QT& set);
// The area of the collection as one list of polygon groups.
GroupListPtr MergeOutlineLevelsToList(OUTLINE_LEVELS& levels);

} // namespace kv
