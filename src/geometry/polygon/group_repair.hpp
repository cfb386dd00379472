#pragma once

#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// Clean groups covering the area of a group whose boundary meets itself; empty
// when the outline repairs to nothing. The group is only read. With repair the
// edge-sense repair runs first, else the split at self-contacts.
GroupListPtr RepairSelfIntersectingGroup(const lPOLYGROUP& group, bool repair,
                                         std::int32_t distance);

// Replaces a one-group list (no holes) by its repaired groups; leaves it as it
// was when nothing could be done.
void RepairPolyGroup(GroupListPtr& list, bool repair, std::int32_t distance);

// An outline box outside the storable range, or a flat two-vertex outline.
bool IsUnusableGroup(const lPOLYGROUP* group);

// Drops degenerate holes and holes that coincide, within the tolerance, with
// an earlier one.
void RemoveDuplicateHoles(lPOLYGROUP& group, std::int32_t tolerance);

} // namespace kv
