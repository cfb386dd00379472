/*
 * Answers winding queries on a group's edge trees, giving zero when no group is set.
 */
#include "geometry/polygon/winding_sums.hpp"

#include "geometry/search/point_location.hpp"

namespace kv {

std::int32_t WindingSumAt(GROUP_EDGE_TREES& g, double x, double y) {
    return g.group == nullptr ? 0 : g.WindingNumberD(x, y);
}

std::int32_t WindingCountAt(GROUP_EDGE_TREES& g, double x, double y, std::int32_t& nearEdges) {
    nearEdges = 0;
    if (g.group == nullptr) {
        return 0;
    }
    const std::int32_t w = g.WindingNumberCountingD(x, y);
    // The call takes no argument, so it has to follow the counting query whose contacts it
    // reports.
    nearEdges = BoundaryContacts();
    return w;
}

} // namespace kv
