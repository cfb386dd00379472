#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

// The polygon tree of a raster extraction: a node holds polygon items and
// four child nodes; an item is one area as its outline contours and its hole
// contours, points in database units. One root holding every item is a
// valid tree.
using REX_CONTOUR = std::vector<lPOINT>;

struct REX_POLY_ITEM {
    std::vector<REX_CONTOUR> outlines;
    std::vector<REX_CONTOUR> holes;
};

struct REX_TREE_NODE {
    std::vector<REX_POLY_ITEM> items;
    std::array<std::unique_ptr<REX_TREE_NODE>, 4> children;
};

using RexTreePtr = std::unique_ptr<REX_TREE_NODE>;

// Takes ownership of each group handed to it.
using RexGroupSink = std::function<void(GroupListPtr group)>;

// A polygon of one plain vertex per point, normalised; null when that leaves
// it degenerate.
PolyChainPtr ContourToPolygon(const REX_CONTOUR& contour);

// The groups of a contour list. Without islands (outlines) they replace out;
// with islands (holes) each becomes a hole of out's first group and each
// hole of its own (an island inside it) a group at the head of islands.
void ContoursToGroups(const std::vector<REX_CONTOUR>& contours, GroupListPtr& out,
                      GroupListPtr* islands);

// Every item of the tree as groups with their holes, handed to the sink one
// by one; the number handed over. An item whose outlines all vanish gives
// nothing, its holes neither.
int RexTreeToGroups(const REX_TREE_NODE* node, const RexGroupSink& sink);

// Every contour of the tree, outlines and holes alike, as a group of its own
// at the head of out.
void RexTreeToGroupList(const REX_TREE_NODE* node, GroupListPtr& out);

} // namespace kv
