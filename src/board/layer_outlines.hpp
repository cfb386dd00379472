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

// The runs applied to the set in order, paint united in and scratch cut out,
// each run united once; the runs are left empty and the set flattened.
void MergeOutlineLevels(OUTLINE_LEVELS& levels, GRP_QT& set);

} // namespace kv
