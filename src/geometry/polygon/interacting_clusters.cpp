/*
 * Splits a list of groups into clusters of meeting outline boxes and passes each cluster to a
 * callback. Groups are first cut loose from the list and known by their index there; a sweep over
 * the boxes sorted by minx joins indices in a disjoint set, and each index's root then picks the
 * chain its group is linked to. Ownership moves from the list to one pointer per group, then to
 * one chain per cluster.
 */
#include "geometry/polygon/interacting_clusters.hpp"

#include "foundation/containers/disjoint_sets.hpp"
#include "geometry/polygon/list_union.hpp"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace kv {

namespace {

const lRECT& OutlineBox(const lPOLYGROUP* group) {
    // Static, so that the reference returned for a group without outlines stays valid.
    static constexpr lRECT kNone{0, 0, -1, -1};
    return group->polys != nullptr ? group->polys->box : kNone;
}

} // namespace

void ForEachInteractingCluster(GroupListPtr list,
                               const std::function<void(const lPOLYGROUP* cluster)>& fn) {
    std::vector<lPOLYGROUP*> groups;
    while (list) {
        lPOLYGROUP* group = list.release();
        list.reset(std::exchange(group->next, nullptr));
        groups.push_back(group);
    }
    std::vector<GroupListPtr> owned;
    owned.reserve(groups.size());
    for (lPOLYGROUP* group : groups) {
        owned.emplace_back(group);
    }
    // A sweep along x: only groups whose x ranges meet are compared.
    std::vector<std::size_t> order(groups.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&groups](std::size_t a, std::size_t b) {
        return OutlineBox(groups[a]).minx < OutlineBox(groups[b]).minx;
    });
    // A set's root is its smallest index, so clusters keep the list's order.
    DISJOINT_SETS sets(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const lRECT& a = OutlineBox(groups[order[i]]);
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            const lRECT& b = OutlineBox(groups[order[j]]);
            // The order ascends in minx, so no later box can reach a either. Touching counts as
            // meeting: with a.maxx 10, a box starting at 10 is still compared and one starting at
            // 11 ends the scan.
            if (b.minx > a.maxx) {
                break;
            }
            if (b.miny <= a.maxy && a.miny <= b.maxy) {
                sets.Join(order[i], order[j]);
            }
        }
    }
    // Each cluster's groups linked in list order behind its root.
    std::vector<GroupListPtr> clusters(groups.size());
    std::vector<lPOLYGROUP*> tails(groups.size(), nullptr);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::size_t root = sets.Root(i);
        lPOLYGROUP* group = owned[i].release();
        if (tails[root] == nullptr) {
            clusters[root].reset(group);
        } else {
            tails[root]->next = group;
        }
        tails[root] = group;
    }
    for (GroupListPtr& cluster : clusters) {
        if (!cluster) {
            continue;
        }
        // A group alone in its cluster goes to fn as it came, without a union pass.
        if (cluster->next != nullptr) {
            UnionPolygonList(cluster, false);
        }
        // fn only borrows the cluster; the vector frees it when this function returns.
        fn(cluster.get());
    }
}

} // namespace kv
