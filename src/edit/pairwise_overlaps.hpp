#pragma once

#include "geometry/records/poly_group.hpp"

namespace kv {

// The selected polygons of one layer collected so far, in visiting order.
struct OVERLAP_CONTEXT {
    int layer = 0;
    GroupListPtr groups;
    lPOLYGROUP* tail = nullptr;

    void Append(GroupListPtr pieces);
};

// Replaces the context's polygons by the areas where two of them overlap and
// files those as polygon elements of its layer in work bank 3; a polygon that
// overlaps no other gives nothing. The context is left empty.
void FlushLayerOverlaps(OVERLAP_CONTEXT& context);

// "Replace polygons with pairwise overlaps" (the automation method
// ReplaceSelectedPolygonsWithOverlaps): the selected polygons of each layer
// become the areas where they overlap one another, selected, in one edit
// step; other selected elements stay. The number of polygons committed, -1
// when the user declined or the command failed (the board then as it was).
int ReplaceWithPairwiseOverlaps();

} // namespace kv
