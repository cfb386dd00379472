#pragma once

#include "geometry/records/poly_group.hpp"

#include <vector>

namespace kv {

// Many cutters taken out of one polygon in a single pass: the polygon is
// intersected with a frame whose holes are the cutters.

// The outlines of the groups (their holes left out), united.
GroupListPtr UnitedOutlines(const std::vector<const lPOLYGROUP*>& groups);

// Moves the groups that hold holes off the list.
GroupListPtr TakeHoledGroups(GroupListPtr& list);

// The hole-free cutters' outlines (taken) as the holes of one frame around
// them and the polygon.
GroupListPtr CutterFrame(const lPOLY& around, GroupListPtr cutters);

} // namespace kv
