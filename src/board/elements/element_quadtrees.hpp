#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/search/point_ordering.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv {

// Element trees filed by anchor (GetElementAnchor), for nearest searches and
// travel orderings; they hold references into the store and go stale when
// the elements move or go.

// Frame: the elements' box; depth from their count.
QT1P<DBP> BuildDbpTree(std::span<const DBP> elements);
void AssignDbpTree(QT1P<DBP>& tree, std::span<const DBP> elements);
void ResetDbpTree(QT1P<DBP>& tree);
void InsertDbpItem(QT1P<DBP>& tree, const DBP& element);
// False when the tree does not hold the element at its anchor.
bool RemoveDbpItem(QT1P<DBP>& tree, const DBP& element);
std::optional<DBP> FindNearestDbp(QT1P<DBP>& tree, lPOINT p,
                                  std::optional<std::uint32_t> maximum = {});

// Orders of the anchors: -1, 0 or 1.
enum class DbpComparison { kX, kY, kXThenY, kXDescendingThenY, kYThenX, kYDescendingThenX };
int CompareDbps(const DBP& a, const DBP& b, DbpComparison comparison);
// By the anchors; elements that compare equal keep their order.
void SortDbpList(std::vector<DBP>& elements, DbpComparison comparison);

// Travel order modes of the element orderings.
enum ElementOrderMode : int {
    kOrderNearestFromLowerLeft = 0,
    kOrderStripsBySide = 1,
    kOrderRows = 2,
    kOrderColumns = 3,
    kOrderNearestFromUpperLeft = 4,
};
// Modes 0 and 4 order by nearest neighbour, the others in strips.
void OrderElements(std::vector<DBP>& elements, int mode, StripTies ties = StripTies::kWithRun);
void OrderElementsNearest(std::vector<DBP>& elements, int mode);
void OrderElementsInStrips(std::vector<DBP>& elements, int mode,
                           StripTies ties = StripTies::kWithRun);

} // namespace kv
