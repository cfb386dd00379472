/*
 * Simplifies polygons, and groups with holes, within a tolerance by running the bend, short-edge
 * and arc passes in a fixed order. A group that changed is then normalised, and the largest
 * repaired part replaces its polygon chain in place. Shallow arcs can also be flattened into
 * chords, as a separate operation.
 */
#include "geometry/polygon/simplify.hpp"

#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/list_union.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

namespace {

// Lengths are compared with the tolerance after rounding half away from zero.
bool RoundsWithin(double length, std::uint32_t t) {
    return std::llround(length) <= std::int64_t{t};
}

} // namespace

std::uint32_t SimplifyPolygon(lPOLY& poly, std::uint32_t t) {
    const std::int64_t width = std::int64_t{poly.box.maxx} - poly.box.minx;
    const std::int64_t height = std::int64_t{poly.box.maxy} - poly.box.miny;
    // A polygon whose narrower box side is at most 2t is left as it is: with t 10, a height of 20
    // is skipped and 21 is worked on.
    if (poly.count < 3 || std::min(width, height) <= 2 * std::int64_t{t}) {
        return 0;
    }
    std::uint32_t n = MergeNearlyStraightBends(poly, t);
    // Corners are kept until arcs have been recognised; the second call may drop them.
    n += RemoveShortEdges(poly, t, true, t);
    n += RecogniseArcs(poly, t, height >= width);
    poly.RefitUnevenArcs();
    n += RemoveShortEdges(poly, t, false, t);
    poly.RefitUnevenArcs();
    return n;
}

std::uint32_t SimplifyPolyGroup(lPOLYGROUP& group, std::uint32_t t) {
    if (lPOLYGROUP::IsDegenerate(&group)) {
        return 0;
    }
    std::uint32_t count = SimplifyPolygon(*group.polys, t);
    for (lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
        // Holes go through the passes with orientation 0 and are turned back afterwards, before
        // the group is normalised.
        hole->SetOrientation(0);
        count += SimplifyPolygon(*hole, t);
        hole->SetOrientation(1);
    }
    if (count == 0) {
        return 0;
    }
    const NORMALIZE_OPTIONS options{true, SELF_INTERSECTION_TEST::Tolerant, false,
                                    static_cast<std::int32_t>(t)};
    GroupListPtr repaired = NormalizeGroup(group, options);
    if (repaired == nullptr) {
        return count;
    }
    RemoveDegenerateGroups(repaired);
    KeepLargestPolyGroup(repaired);
    if (repaired == nullptr) {
        return 0;
    }
    FreePolyChain(group.polys);
    // Taking the chain out leaves null behind, so the repaired group does not keep polygons that
    // now belong to this one. The group object itself stays, and so does its link to the next
    // group, which the list walk relies on.
    group.polys = std::exchange(repaired->polys, nullptr);
    return count;
}

void SimplifyPolyGroupList(GroupListPtr& head, std::uint32_t t) {
    for (lPOLYGROUP* group = head.get(); group != nullptr; group = group->next) {
        SimplifyPolyGroup(*group, t);
    }
}

bool ArcsToChordsWithin(lPOLY& poly, std::uint32_t t) {
    if ((poly.flags & PF_ARCS) == 0) {
        return false;
    }
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, false);
    bool changed = false;
    for (lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        if (node->edge.IsArc() && RoundsWithin(node->edge.Height(), t)) {
            node->edge.ArcToChord();
            changed = true;
        }
    }
    if (changed) {
        poly.AssignEdgeList(list, false);
    }
    return changed;
}

} // namespace kv
