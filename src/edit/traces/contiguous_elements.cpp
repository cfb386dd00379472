/*
 * Grows a connected set outward from one element, breadth first. The candidates' boxes go into a
 * quadtree once; a queue then holds outlines whose neighbours are still to be looked up, the
 * start's outline first. Each outline taken from the queue narrows the candidates by box and then
 * by polygon contact, and a new hit joins both the result and the queue. With A touching B and B
 * touching C, a search from A reaches C through B.
 */
#include "edit/traces/contiguous_elements.hpp"

#include "board/elements/element_bbox.hpp"
#include "board/elements/element_outlines.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstddef>
#include <deque>
#include <optional>

namespace kv {

namespace {

GroupListPtr OutlineOf(const DBP& element) {
    // Each element may have its own aperture: the cache never outlives one.
    const ShapeCachePassScope pass;
    return CanElementBePolygon(*element.region) ? ElementToPolyGroups(element) : nullptr;
}

// Tries group against group and stops at the first contact; an empty list on either side meets
// nothing.
bool OutlinesMeet(const lPOLYGROUP* a, const lPOLYGROUP* b) {
    for (; a != nullptr; a = a->next) {
        for (const lPOLYGROUP* g = b; g != nullptr; g = g->next) {
            if (GroupsTouchOrOverlap(*a, *g)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::vector<DBP> CollectContiguousElements(std::span<const DBP> candidates, const DBP& start) {
    QT1P<std::size_t> tree;
    BuildOrClear(tree, ElementListBBox(candidates, true),
                 static_cast<std::int64_t>(candidates.size()), [&] {
                     for (std::size_t i = 0; i < candidates.size(); ++i) {
                         tree.InsertBoxed(i, ElementBBox(candidates[i], true));
                     }
                 });
    // Outlines are built when a search first reaches their element.
    std::vector<std::optional<GroupListPtr>> outlines(candidates.size());
    std::vector<bool> found(candidates.size(), false);
    std::vector<DBP> result;
    std::deque<GroupListPtr> work;
    work.push_back(OutlineOf(start));
    while (!work.empty()) {
        const GroupListPtr current = std::move(work.front());
        work.pop_front();
        if (!current) {
            continue;
        }
        VisitItemsInBox(tree.root.get(), PolyGroupListBBox(current.get()),
                        [&](const BBNODE<std::size_t>& node) {
                            const std::size_t i = node.item;
                            if (found[i]) {
                                return false;
                            }
                            // The optional tells "not built yet" from "built, but without an
                            // outline": a null outline fills the slot too, so it is not worked out
                            // again.
                            if (!outlines[i]) {
                                outlines[i] = OutlineOf(candidates[i]);
                            }
                            if (*outlines[i] && OutlinesMeet(current.get(), outlines[i]->get())) {
                                found[i] = true;
                                result.push_back(candidates[i]);
                                // The queue takes the outline over. The found check above returns
                                // before this moved-out slot could be read again.
                                work.push_back(std::move(*outlines[i]));
                            }
                            return false;
                        });
    }
    return result;
}

} // namespace kv
