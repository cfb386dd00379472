#pragma once

#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// Polygon flag of a contour chosen for the level being grouped, and of a hole
// that crosses another hole of its outline; clear outside GroupPolygons.
inline constexpr std::uint32_t PF_GROUPING_MARK = 0x00800000;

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
// those holes, in place; a group that already has holes counts as one contour
// (its outline). Every contour keeps its direction; merged holes come from the
// union and run as outlines do. Warning 70 for merged holes unless quiet. A
// list of fewer than two groups is left alone; on an exception the list is as
// it was.
void GroupPolygons(GroupListPtr& list, GROUPING_MODE mode, bool quiet);

// Cleans the edges, drops coincident duplicates (30 units), then groups as
// LooseMergeHoles, quietly.
void CleanAndGroupPolygons(GroupListPtr& list);

} // namespace kv
