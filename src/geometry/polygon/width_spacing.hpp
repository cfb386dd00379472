#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/search/edge_tree.hpp"

#include <cstdint>
#include <functional>

namespace kv {

struct lPOLY;
struct lPOLYGROUP;

// The width of a circle (its horizontal diameter) or a rectangle (across its
// shorter side, through the centre); false for any other shape.
bool PolygonWidthQuick(const lPOLY& poly, END_PTS& segment);

// The shortest segment across the inside that starts at a concave corner or
// on a concave arc and is shorter than the limit; kNoPair when there is none.
END_PTS ConcaveCornerWidth(const lPOLY& poly, std::uint32_t limit);

// A segment across the polygon at the narrowest place of its medial axis;
// kNoPair when the axis has no inner point. Throws VORONOI_KIT_ERROR for a
// boundary that crosses itself.
END_PTS PolygonWidthFallback(const lPOLY& poly);

// The width when it is below the limit, with its length and segment left in
// the search words (SearchBest, SearchBestPair); else the limit.
std::uint32_t PolygonWidthBelow(const lPOLY& poly, std::uint32_t limit);

// The smallest distance between two different polygons of the tree, with its
// segment, also left in the search words; 0xFFFFFFFF when the tree holds
// fewer than two polygons.
std::uint32_t TreeSpacing(const PKPOLY_QT& tree);

// The narrowest place of the group: between the outline and its holes, or,
// with spacing, between any two of its polygons; across the material at
// each hole; and the outline's width. The distance and its segment are left
// in the search words; 0xFFFFFFFF when nothing was measured.
std::uint32_t MinimumWidthOrSpacing(const lPOLYGROUP& group, bool spacing);

// True at the first entry the predicate accepts: the node's entries in order,
// then the children 3 to 0, each with its own copy of the predicate.
bool AnyInPolyTree(const QT1P_NODE<pkPOLY_PG>* node,
                   std::function<bool(const pkPOLY_PG&)> predicate);

} // namespace kv
