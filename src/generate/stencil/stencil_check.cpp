/*
 * Compares a stencil layer's openings with the pads beneath them and returns the centres of those
 * that disagree. Both lists are first reduced to groups with exactly one polygon. Each opening is
 * then tested against a quad tree of pads, and after that each pad is looked up in a quad tree of
 * openings, so opening problems precede pad problems in the result.
 */
#include "generate/stencil/stencil_check.hpp"

#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <cmath>
#include <set>

namespace kv {

namespace {

// The groups without holes, copied.
GroupListPtr GroupsWithoutHoles(const lPOLYGROUP* head) {
    GroupListPtr copy = CopyPolyGroupList(head);
    // Dropping groups with no polygon as well lets later code read polys->box without a null
    // check.
    RemovePolyGroupsIf(copy, [](const lPOLYGROUP* g) {
        return g->polys == nullptr || g->polys->next != nullptr;
    });
    return copy;
}

// Adding half the extent to the minimum avoids summing two large coordinates. Integer division
// truncates: 10 to 15 gives 12.
lPOINT BoxCentre(const lRECT& box) {
    return {box.minx + (box.maxx - box.minx) / 2, box.miny + (box.maxy - box.miny) / 2};
}

bool Nested(const lRECT& a, const lRECT& b) {
    return a.IsInside(b) || b.IsInside(a) || a.IsDisjoint(b);
}

// With one touching pad the opening is judged by its position on that pad; with several it has to
// meet each of them, and its offset is not considered.
bool OpeningFits(GRP_QT& pads, lPOLYGROUP* opening, double allowedOffset) {
    std::vector<GRP_QT_ENTRY*> candidates;
    pads.FindInteracting(opening, [&candidates](GRP_QT_ENTRY& entry) {
        entry.trees.Ensure(1);
        if (ClassifyPolyGroupPair(&entry.trees, &CurrentProbe()->trees) != 0) {
            candidates.push_back(&entry);
        }
        // Returning false keeps the search going, so that all touching pads are collected.
        return false;
    });
    const lRECT& box = opening->polys->box;
    const lPOINT c = BoxCentre(box);
    if (candidates.empty()) {
        return false;
    }
    if (candidates.size() == 1) {
        const lRECT& pad = candidates.front()->box;
        if (!pad.ContainsPoint(c)) {
            return false;
        }
        if (Nested(pad, box)) {
            return true;
        }
        const lPOINT d = BoxCentre(pad);
        // The offset is a fraction of the pad's size: centres 10 apart on a pad 100 wide give 0.1,
        // which passes when 0.15 is allowed.
        const double dx = std::abs(static_cast<double>(c.x) - d.x) / (static_cast<double>(pad.maxx) - pad.minx);
        const double dy = std::abs(static_cast<double>(c.y) - d.y) / (static_cast<double>(pad.maxy) - pad.miny);
        return dx <= allowedOffset && dy <= allowedOffset;
    }
    GRP_QT_ENTRY probe(opening, 1);
    for (GRP_QT_ENTRY* candidate : candidates) {
        if (ClassifyPolyGroupPairDetailed(&candidate->trees, &probe.trees, 1) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<lPOINT> FindStencilProblems(const lPOLYGROUP* pads, const lPOLYGROUP* openings,
                                        double allowedOffset) {
    GroupListPtr padList = GroupsWithoutHoles(pads);
    GroupListPtr openingList = GroupsWithoutHoles(openings);
    std::vector<lPOINT> problems;
    // If either list is empty there is nothing to compare, so pads on a layer without openings are
    // not reported.
    if (IsPolyGroupListEmpty(padList.get()) || IsPolyGroupListEmpty(openingList.get())) {
        return problems;
    }
    // The tree gets its own copy because padList is walked again in the second pass.
    GRP_QT padTree(CopyPolyGroupList(padList.get()).release(), true);
    padTree.BuildTree();
    // The comparator is a function pointer, so it must be handed to the constructor; a
    // default-constructed set would call a null one.
    std::set<lPOINT, decltype(&PointLess)> marked(&PointLess);
    for (lPOLYGROUP* g = openingList.get(); g != nullptr; g = g->next) {
        if (!OpeningFits(padTree, g, allowedOffset)) {
            const lPOINT c = BoxCentre(g->polys->box);
            if (marked.insert(c).second) {
                problems.push_back(c);
            }
        }
    }
    GRP_QT openingTree(CopyPolyGroupList(openingList.get()).release(), true);
    openingTree.BuildTree();
    for (lPOLYGROUP* h = padList.get(); h != nullptr; h = h->next) {
        const GRP_QT_ENTRY* hit = openingTree.FindInteracting(h, [](GRP_QT_ENTRY& entry) {
            entry.trees.Ensure(1);
            return ClassifyPolyGroupPair(&entry.trees, &CurrentProbe()->trees) != 0;
        });
        if (hit == nullptr) {
            problems.push_back(BoxCentre(h->polys->box));
        }
    }
    return problems;
}

} // namespace kv
