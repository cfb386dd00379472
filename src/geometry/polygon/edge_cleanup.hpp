#pragma once

#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// Mode 0: no pinch-point handling; 1: edges at a vertex that occurs more than
// once are left alone; 2: such vertices are only noted.
bool CleanPolygonEdges(lPOLY& poly, std::uint32_t mode, std::uint32_t t);
bool CleanPolyGroupEdges(lPOLYGROUP& group, std::uint32_t mode, std::uint32_t t);
bool CleanPolyGroupListEdges(lPOLYGROUP*& head, std::uint32_t mode, std::uint32_t t);
inline bool CleanPolyGroupListEdges(GroupListPtr& head, std::uint32_t mode, std::uint32_t t) {
    return CleanPolyGroupListEdges(LENT_HEAD(head), mode, t);
}
// `repeated` holds the vertex points that occur more than once, sorted; may be null.
bool CleanEdgesPass(lPOLY_EDGE_LIST& list, const std::vector<lPOINT>* repeated, std::uint32_t mode,
                    std::uint32_t t);

} // namespace kv
