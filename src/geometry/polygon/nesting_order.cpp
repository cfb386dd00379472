#include "geometry/polygon/nesting_order.hpp"

#include "foundation/numbers/units.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/search/group_trees.hpp"

#include <algorithm>

namespace kv {

namespace {

// A polygon of a group (outline or hole) taken alone meets another group.
bool AnyPolygonMeetsAnotherGroup(const std::vector<lPOLYGROUP*>& groups) {
    for (const lPOLYGROUP* group : groups) {
        for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            const lPOLYGROUP alone(*poly);
            for (const lPOLYGROUP* other : groups) {
                if (other != group && GroupsOverlap(&alone, other)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The other group's outline box holds this outline's box and its outline
// holds this outline's first vertex, boundary included: a group in another's
// hole still waits for it, so that the hole is cleared before it is filled.
bool NestsInOutlineOf(const lPOLYGROUP& group, const lPOLYGROUP& other) {
    const lRECT& box = group.polys->box;
    const lRECT& around = other.polys->box;
    if (box.minx < around.minx || box.miny < around.miny || box.maxx > around.maxx ||
        box.maxy > around.maxy) {
        return false;
    }
    const lPOINT first = group.polys->PointOf(0);
    return other.polys->ContainsPoint(first.x, first.y);
}

std::vector<lPOLYGROUP*> GroupPointers(lPOLYGROUP* head) {
    std::vector<lPOLYGROUP*> pointers;
    for (lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        pointers.push_back(group);
    }
    return pointers;
}

} // namespace

void EmitGroupsByNesting(
    std::span<const lPOLYGROUP* const> groups,
    const std::function<void(const std::vector<lPOLYGROUP*>& batch)>& callback) {
    GroupListPtr list;
    for (const lPOLYGROUP* group : groups) {
        GroupListPtr copy(new lPOLYGROUP(*group));
        NormalizeIfSelfIntersecting(copy, std::max(1, MilsToDbUnits(0.01)), true);
        RemoveDegenerateGroups(copy);
        while (GroupListPtr kept = PopFrontGroup(copy)) {
            kept->next = list.release();
            list.reset(kept.release());
        }
    }
    std::vector<lPOLYGROUP*> waiting = GroupPointers(list.get());
    if (AnyPolygonMeetsAnotherGroup(waiting)) {
        UnionPolygonList(list, true);
        waiting = GroupPointers(list.get());
    }
    while (!waiting.empty()) {
        std::vector<lPOLYGROUP*> batch;
        std::vector<lPOLYGROUP*> inner;
        for (lPOLYGROUP* group : waiting) {
            const bool nested =
                std::any_of(waiting.begin(), waiting.end(), [group](lPOLYGROUP* other) {
                    return other != group && NestsInOutlineOf(*group, *other);
                });
            (nested ? inner : batch).push_back(group);
        }
        if (batch.empty()) {
            batch.swap(inner);
        }
        callback(batch);
        waiting.swap(inner);
    }
}

} // namespace kv
