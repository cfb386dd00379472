#include "geometry/polygon/interacting_clusters.hpp"

#include "geometry/polygon/list_union.hpp"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Union-find over the groups' indices; the root of a set is its smallest
// index, so that clusters keep the list's order.
class CLUSTER_SETS {
public:
    explicit CLUSTER_SETS(std::size_t n) : parent_(n) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    std::size_t Root(std::size_t i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Root(a);
        b = Root(b);
        if (a != b) {
            parent_[std::max(a, b)] = std::min(a, b);
        }
    }

private:
    std::vector<std::size_t> parent_;
};

const lRECT& OutlineBox(const lPOLYGROUP* group) {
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
    CLUSTER_SETS sets(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const lRECT& a = OutlineBox(groups[order[i]]);
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            const lRECT& b = OutlineBox(groups[order[j]]);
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
        if (cluster->next != nullptr) {
            UnionPolygonList(cluster, false);
        }
        fn(cluster.get());
    }
}

} // namespace kv
