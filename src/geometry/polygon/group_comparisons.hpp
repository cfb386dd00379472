#pragma once

#include "geometry/records/poly_group.hpp"

namespace kv {

// Two groups of the list share area (touching alone is no intersection).
bool PolyGroupsIntersect(const lPOLYGROUP* head);
// A group of one list shares area with a group of the other.
bool PolyGroupListsIntersect(const lPOLYGROUP* a, const lPOLYGROUP* b);
// Equal numbers of groups, each equal to its partner in place: the same
// words, or the same area covered (their intersection covers both).
bool PolyGroupListsEqual(const lPOLYGROUP* a, const lPOLYGROUP* b);

} // namespace kv
