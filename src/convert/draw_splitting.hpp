#pragma once

#include "geometry/primitives/clist.hpp"
#include "geometry/search/quadtree.hpp"

#include <span>
#include <vector>

namespace kv {

// Breaks every straight or arc draw of the list that another draw of the
// list crosses at its crossing points. On return elements holds the crossed
// draws (each once, in store order) and result the pieces of exactly those;
// both are empty when nothing crosses. Each piece keeps its element, so the
// caller can give it that element's D-code and attributes.
void SplitAtIntersections(EdgeList& result, CListE<DBP>& elements);
// The same over the draws' edges (MakeElementEdge); the crossed draws are
// returned.
std::vector<DBP> SplitAtIntersections(EdgeList& result, std::span<const EDGE> edges);

// Keeps only the draws that another draw of the list crosses at a point
// other than their own ends, in the order of the tree built over them.
void KeepCrossedElements(CListE<DBP>& elements);

// Moves the start (which 0) or end (1) of the edge to p; an arc keeps its
// circle.
void MoveEdgeEnd(lPOLY_EDGE& edge, int which, lPOINT p);

// The pieces of a cut at the points where b crosses a apart from a's ends,
// appended to out; false (nothing appended) when there is no such point or
// both are full circles about nearly the same centre.
bool SplitEdgeAtCrossings(const EDGE& a, const EDGE& b, EdgeList& out);
// The two pieces of a cut at p; a full circle gives two half circles from p.
void SplitEdgeAtPoint(const EDGE& a, lPOINT p, EdgeList& out);
// The piece of a's element from p to q, in a's direction; an arc piece
// shorter than 6 units becomes its chord.
void MakeEdgePiece(const EDGE& a, lPOINT p, lPOINT q, EdgeList& out);

} // namespace kv
