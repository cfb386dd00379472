#pragma once

#include "geometry/polygon/edge_list.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// Removes every stretch that two straight edges of the list have in common;
// true when any was found (the list is then rebuilt, arcs after the straight
// edges). A list without overlaps is left in its order.
bool SplitOverlappingEdges(lPOLY_EDGE_LIST& list);

// Every edge of every polygon of the chain, filed over the first polygon's
// box; the tree is emptied first.
void EdgeQuadtreeFromChain(QT1P<lPOLY_EDGE>& tree, const lPOLY* chain);
// The first edge of the tree within 1.0 of the point, null when none.
const lPOLY_EDGE* FindEdgeAtPoint(QT1P<lPOLY_EDGE>& tree, std::int32_t x, std::int32_t y);
// True at the first edge whose box meets the box and that accept takes.
bool SearchEdgeQuadtree(QT1P_NODE<lPOLY_EDGE>* node, const lRECT& box,
                        const std::function<bool(const lPOLY_EDGE&)>& accept);
// Appends a copy of every edge of the tree: a node's own edges, then its
// children 3 to 0.
void EdgeQuadtreeToEdgeList(const QT1P<lPOLY_EDGE>& tree, lPOLY_EDGE_LIST& list);

} // namespace kv
