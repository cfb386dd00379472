/*
 * Compares polygon groups by the area they cover rather than by their vertices. Pairs are first
 * sifted by cheap tests on boxes, records or areas, and only the remaining ones go through a
 * Boolean intersection whose area decides. The list functions walk the chains and apply these pair
 * tests.
 */
#include "geometry/polygon/group_comparisons.hpp"

#include "geometry/polygon/poly_boolean.hpp"

#include <cmath>

namespace kv {

namespace {

// Areas closer than this (square database units) are one area: the
// Boolean result rounds its new vertices to the grid.
constexpr double kAreaTolerance = 4.0;

bool GroupsShareArea(const lPOLYGROUP& a, const lPOLYGROUP& b) {
    if (PolyGroupListBBox(&a).IsDisjoint(PolyGroupListBBox(&b))) {
        return false;
    }
    const GroupListPtr common = IntersectGroups(a, b);
    // Overlap of up to 4 square units counts as touching, so a strip 1 by 4 is not shared area.
    return PolyGroupListArea(common.get()) > kAreaTolerance;
}

bool GroupsCoverSameArea(const lPOLYGROUP& a, const lPOLYGROUP& b) {
    if (a == b) {
        return true;
    }
    if (a.polys == nullptr || b.polys == nullptr) {
        return false;
    }
    const double areaA = PolyGroupArea(&a);
    const double areaB = PolyGroupArea(&b);
    if (std::abs(areaA - areaB) > kAreaTolerance) {
        return false;
    }
    const GroupListPtr common = IntersectGroups(a, b);
    // Equal areas alone prove nothing, as the groups may lie apart. Areas 100 and 102 with 97 in
    // common are equal; with nothing in common they are not.
    return std::abs(PolyGroupListArea(common.get()) - areaA) <= kAreaTolerance;
}

} // namespace

bool PolyGroupsIntersect(const lPOLYGROUP* head) {
    for (const lPOLYGROUP* a = head; a != nullptr; a = a->next) {
        // Starting after a tests each pair once and no group against itself.
        for (const lPOLYGROUP* b = a->next; b != nullptr; b = b->next) {
            if (a->polys != nullptr && b->polys != nullptr && GroupsShareArea(*a, *b)) {
                return true;
            }
        }
    }
    return false;
}

bool PolyGroupListsIntersect(const lPOLYGROUP* a, const lPOLYGROUP* b) {
    for (; a != nullptr; a = a->next) {
        for (const lPOLYGROUP* other = b; other != nullptr; other = other->next) {
            if (a->polys != nullptr && other->polys != nullptr && GroupsShareArea(*a, *other)) {
                return true;
            }
        }
    }
    return false;
}

bool PolyGroupListsEqual(const lPOLYGROUP* a, const lPOLYGROUP* b) {
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if (!GroupsCoverSameArea(*a, *b)) {
            return false;
        }
    }
    // Both chains must run out together; two empty lists are equal.
    return a == nullptr && b == nullptr;
}

} // namespace kv
