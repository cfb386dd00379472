#pragma once

#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// Whether an arc rising less than 6 above its chord becomes that chord. The
// Boolean engine keeps the arcs of its operands, however shallow their pieces,
// and cuts a fold between kept arcs only where it would cut their chords'.
enum class FLAT_ARCS { ToChords, Keep };

// Mode 0: no pinch-point handling; 1: edges at a vertex that occurs more than
// once are left alone; 2: such vertices are only noted.
bool CleanPolygonEdges(lPOLY& poly, std::uint32_t mode, std::uint32_t t,
                       FLAT_ARCS flatArcs = FLAT_ARCS::ToChords);
bool CleanPolyGroupEdges(lPOLYGROUP& group, std::uint32_t mode, std::uint32_t t);
bool CleanPolyGroupListEdges(lPOLYGROUP*& head, std::uint32_t mode, std::uint32_t t);
inline bool CleanPolyGroupListEdges(GroupListPtr& head, std::uint32_t mode, std::uint32_t t) {
    return CleanPolyGroupListEdges(LENT_HEAD(head), mode, t);
}
// `repeated` holds the vertex points that occur more than once, sorted; may be null.
bool CleanEdgesPass(lPOLY_EDGE_LIST& list, const std::vector<lPOINT>* repeated, std::uint32_t mode,
                    std::uint32_t t, FLAT_ARCS flatArcs = FLAT_ARCS::ToChords);

} // namespace kv
