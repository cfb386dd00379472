#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/clist.hpp"
#include "geometry/search/quadtree.hpp"

#include <memory>
#include <vector>

namespace kv {

// Draws and arcs gathered as loose edges, each copy of a step-and-repeat block
// at its offset. With outlineDCodeOnly only groups whose D-code has the
// zero-size fill shape count.
struct OUTLINE_SEGMENTS {
    CListE<lPOLY_EDGE> edges;
    bool outlineDCodeOnly = false;
};

// Straight draws become segment edges, arcs one arc edge per quadrant piece;
// other kinds add nothing. Always true, so that a walk goes on.
bool CollectOutlineSegments(const REGION* region, OUTLINE_SEGMENTS& segments);
// Banks 0 and 1 of the layer, every sub-layer; false when the walk ran out of
// memory or was cancelled (reported).
bool CollectOutlineSegmentsOfLayer(int layer, OUTLINE_SEGMENTS& segments);

// The current flash's point at the current copy's offset.
void CollectFlashPoint(std::vector<lPOINT>& points);
// Every flash of the paint sub-layers of the layers in banks 0 and 1, every
// step-and-repeat copy included.
QT1P<lPOINT> BuildFlashPointTree(const SET_OF_SMALL_INTS& layers);

// A copy of the outline of the region element of the set's first layer when
// that layer holds exactly one; else the largest closed outline that the draws
// of the board-outline layers make (ends within three mils joined), when its
// inscribed circle covers at least 5 % of it. Null for an empty set and when
// there is no such outline.
std::unique_ptr<lPOLY> BoardOutlinePolygon(const SET_OF_SMALL_INTS& layers);

} // namespace kv
