#pragma once

#include "geometry/records/poly_group.hpp"

namespace kv {

// How GroupPolygons decides that one contour lies inside another, and what
// becomes of the holes of one outline that overlap each other.
enum class GROUPING_MODE : int {
    CoversMostOf = 0,           // containment by covered area; holes kept as they are
    LooseSplitHoles = 1,        // loose containment; a hole crossing another becomes a group
    StrictSplitHoles = 2,       // strict containment; as LooseSplitHoles
    LooseMergeHoles = 3,        // loose containment; overlapping holes united
    StrictMergeHoles = 4,       // strict containment; as LooseMergeHoles
    MergeHolesKeepOverlaps = 5, // as LooseMergeHoles, islands and overlaps kept as groups
};

// Sorts loose contours into outlines, their holes and the islands inside
// those holes, in place. Warning 70 for merged holes unless quiet.
void GroupPolygons(GroupListPtr& list, GROUPING_MODE mode, bool quiet);

// Cleans the edges, drops coincident duplicates (30 units), then groups as
// LooseMergeHoles, quietly.
void CleanAndGroupPolygons(GroupListPtr& list);

} // namespace kv
