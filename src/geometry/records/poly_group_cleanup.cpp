/*
 * Cleans and normalizes groups, where the first polygon is the outline and the rest are holes.
 * Both paths work on the polygons in place and then prune, so a lost outline empties its group,
 * and only the list version also unlinks emptied groups.
 */
#include "geometry/records/poly_group.hpp"

#include <utility>

namespace kv {

namespace {

// Cleans the outline (refitting uneven arcs), then the holes.
bool CleanGroup(lPOLYGROUP& group) {
    if (group.polys == nullptr) {
        return false;
    }
    bool changed = group.polys->Clean(true);
    // The call stands left of || so that it still runs when changed is already true.
    changed = group.polys->RefitUnevenArcs() || changed;
    if (lPOLY::IsDegenerate(group.polys)) {
        FreePolyChain(std::exchange(group.polys, nullptr));
        return true;
    }
    bool holeLost = false;
    for (lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
        changed = hole->Clean(true) || changed;
        holeLost = holeLost || lPOLY::IsDegenerate(hole);
    }
    // Pruning waits until the loop ends because it deletes holes the loop walks over.
    if (holeLost) {
        PrunePolyGroup(group);
    }
    return changed;
}

} // namespace

bool lPOLYGROUP::Normalize(std::uint32_t options, std::uint32_t mode) {
    bool changed = false;
    for (lPOLY* poly = polys; poly != nullptr; poly = poly->next) {
        changed = poly->Normalize(options, mode) || changed;
    }
    if (changed) {
        PrunePolyGroup(*this);
    }
    return changed;
}

bool lPOLYGROUP::NormalizeDefault() {
    return Normalize(2, 1);
}

bool lPOLYGROUP::Clean() {
    return CleanGroup(*this);
}

bool CleanPolyGroupList(lPOLYGROUP*& head) {
    bool changed = false;
    for (lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        changed = CleanGroup(*group) || changed;
    }
    RemoveDegenerateGroups(head);
    return changed;
}

} // namespace kv
