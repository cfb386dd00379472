#pragma once

// The area a layer entry of paint sub-layers covers, worked out the plain
// way: every element's own outline, united. What the outline pass gives must
// cover the same, whatever it takes in place of groups of elements.
#include "board/outlines/layer_outline_sets.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/region_visitors.hpp"
#include "geometry/polygon/polygon_set.hpp"

namespace kv {

inline void UniteEachElementOutline(GRP_QT& set, const LAYER_ENTRY& entry) {
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        VisitRegionChain(
            sublayer->chain, false, true, kEnterStepRepeat | kEachStepCopy,
            [&set](REGION* region) { return AddRegionOutlinesToSet(set, *region, nullptr); });
    }
    set.UnionAll();
    set.FlattenTree();
}

} // namespace kv
