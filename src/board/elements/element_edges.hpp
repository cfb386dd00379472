#pragma once

#include "geometry/primitives/endpoint_table.hpp"
#include "geometry/search/edge.hpp"
#include "geometry/search/quadtree.hpp"

#include <span>

namespace kv {

// The end-point record of an element: a flash's position as the first point,
// a straight draw's ends as the two points, zero points for other kinds; the
// record pointer set and every other field zero.
ENDPOINT_REC EndpointFromElement(const DBP& element);
// The edge of a draw: a straight draw's segment (flags 0), an arc as stored
// (arc and normalised flags); the no-point ends for other kinds. It carries
// the element and a zero spare word.
EDGE MakeElementEdge(const DBP& element);
// One edge per element, in order.
EdgeList BuildDrawEdgeList(std::span<const DBP> elements);
// The group directly in a sub-layer that holds the group: the outermost
// block around it, or the group itself when it is not inside a block.
REGION* FindOutermostBlockNode(REGION* region);

} // namespace kv
