#pragma once

#include "board/board_storage.hpp"
#include "geometry/polygon/level_list.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

// The outlines of one layer entry as runs of sub-layers of one polarity, in
// drawing order (each run's user tag its first sub-layer number: odd paint,
// even scratch).
struct OUTLINE_LEVELS {
    LEVEL_LIST levels;
    // An entry of more than three sub-layers builds its runs with trees.
    bool big = false;
    // False when the walk was stopped; the last run is then missing.
    bool complete = true;
};

// Every element of the entry that gives an area, each step-and-repeat copy
// at its offset, text blocks entered with descend. With a clip frame, groups
// and elements outside it are passed over by their boxes. Leading scratch
// sub-layers are skipped: nothing lies under them to cut.
void BuildLayerEntryOutlines(OUTLINE_LEVELS& out, const LAYER_ENTRY& entry, bool onlyShown,
                             const lRECT* clipFrame, bool descend);

// A bit of the outline-mode word (the operation option word, which
// OperationScope resets to 1): consume the outlined elements, deleting each
// with an undo record, and with them the elements of leading scratch
// sub-layers.
inline constexpr std::uint32_t kOutlineConsume = 0x02;

// The collection through the per-layer loop's sub-layer worker: elements of
// the kinds of kindMask (bit k = REGION kind k, 0..4) whose REGION gives
// polygons, with the area filter when asked. With kOutlineConsume in the
// outline-mode word each outlined element is deleted with an undo record.
// A hidden entry gives an empty, complete collection. The caller sets the
// source and insert banks and clears the action state afterwards.
void GenerateElementOutlinesInLayer(OUTLINE_LEVELS& out, LAYER_ENTRY& entry, std::uint32_t kindMask,
                                    bool areaFilter, bool descend);

// The runs applied to the set in order, paint united in and scratch cut out,
// each run united once; the runs are left empty and the set flattened.
void MergeOutlineLevels(OUTLINE_LEVELS& levels, GRP_QT& set);

} // namespace kv
