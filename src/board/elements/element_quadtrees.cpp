/*
 * Files elements in a point quadtree by anchor and puts element lists into travel order. Inserting
 * and removing each work the anchor out afresh, so an element must be taken out before it moves.
 * The nearest-neighbour order fills a temporary tree and drains it from a corner of the anchors'
 * box, while the strip orders pass the list on directly.
 */
#include "board/elements/element_quadtrees.hpp"

#include "board/elements/element_bbox.hpp"
#include "board/walks/board_walks.hpp"
#include "geometry/search/point_ordering.hpp"
#include "geometry/search/point_tree.hpp"

#include <algorithm>

namespace kv {

namespace {

lRECT AnchorBox(std::span<const DBP> elements) {
    lRECT box = kEmptyRect;
    for (const DBP& element : elements) {
        const lPOINT p = GetElementAnchor(element);
        box.IncludePoint(p.x, p.y);
    }
    return box;
}

// Compares without subtracting, because a difference can leave the 32-bit range: 2000000000
// against -2000000000 would need 4000000000, while the two tests give 1 - 0 = 1.
int CompareCoordinates(std::int32_t a, std::int32_t b) {
    return (a > b) - (a < b);
}

} // namespace

QT1P<DBP> BuildDbpTree(std::span<const DBP> elements) {
    QT1P<DBP> tree;
    AssignDbpTree(tree, elements);
    return tree;
}

void AssignDbpTree(QT1P<DBP>& tree, std::span<const DBP> elements) {
    lRECT box = ElementListBBox(elements, false);
    // Items are filed by anchor, so the frame is widened to take in each anchor, whatever the
    // elements' own box covers.
    box.Include(AnchorBox(elements));
    BuildOrClear(tree, box, static_cast<std::int64_t>(elements.size()), [&] {
        for (const DBP& element : elements) {
            InsertDbpItem(tree, element);
        }
    });
}

void ResetDbpTree(QT1P<DBP>& tree) {
    tree.Reset(kEmptyRect, 0);
}

void InsertDbpItem(QT1P<DBP>& tree, const DBP& element) {
    InsertPointItem(tree, element, GetElementAnchor(element));
}

bool RemoveDbpItem(QT1P<DBP>& tree, const DBP& element) {
    const lPOINT at = GetElementAnchor(element);
    bool removed = false;
    // Accepts the first equal item and refuses the rest, so of several equal entries at the anchor
    // one goes and the others stay.
    auto pick = [&](const DBP& item) {
        if (removed || !(item == element)) {
            return false;
        }
        removed = true;
        return true;
    };
    BBNODE<DBP>* current = nullptr;
    PickAndRemoveItems(tree.root.get(), lRECT{at.x, at.y, at.x, at.y}, pick, current);
    return removed;
}

std::optional<DBP> FindNearestDbp(QT1P<DBP>& tree, lPOINT p, std::optional<std::uint32_t> maximum) {
    if (const BBNODE<DBP>* found = FindNearestItem(tree, p, maximum)) {
        return found->item;
    }
    return std::nullopt;
}

int CompareDbps(const DBP& a, const DBP& b, DbpComparison comparison) {
    const lPOINT p = GetElementAnchor(a);
    const lPOINT q = GetElementAnchor(b);
    switch (comparison) {
    case DbpComparison::kX:
        return CompareCoordinates(p.x, q.x);
    case DbpComparison::kY:
        return CompareCoordinates(p.y, q.y);
    case DbpComparison::kXThenY:
        return p.x != q.x ? CompareCoordinates(p.x, q.x) : CompareCoordinates(p.y, q.y);
    case DbpComparison::kXDescendingThenY:
        // Swapping the arguments reverses the leading coordinate only. For (5, 1) against (3, 9)
        // it compares 3 with 5 and gives -1, so the larger x comes first.
        return p.x != q.x ? CompareCoordinates(q.x, p.x) : CompareCoordinates(p.y, q.y);
    case DbpComparison::kYThenX:
        return p.y != q.y ? CompareCoordinates(p.y, q.y) : CompareCoordinates(p.x, q.x);
    case DbpComparison::kYDescendingThenX:
        return p.y != q.y ? CompareCoordinates(q.y, p.y) : CompareCoordinates(p.x, q.x);
    }
    return 0;
}

void SortDbpList(std::vector<DBP>& elements, DbpComparison comparison) {
    std::stable_sort(elements.begin(), elements.end(),
                     [&](const DBP& a, const DBP& b) { return CompareDbps(a, b, comparison) < 0; });
}

void OrderElements(std::vector<DBP>& elements, int mode, StripTies ties) {
    if (mode == kOrderNearestFromLowerLeft || mode == kOrderNearestFromUpperLeft) {
        OrderElementsNearest(elements, mode);
    } else {
        OrderElementsInStrips(elements, mode, ties);
    }
}

void OrderElementsNearest(std::vector<DBP>& elements, int mode) {
    const lRECT box = AnchorBox(elements);
    QT1P<DBP> tree = BuildDbpTree(elements);
    // Anchors (0, 0) and (10, 4) start the walk at (0, 0), or at (0, 4) from the upper left.
    const lPOINT start{box.minx, mode == kOrderNearestFromUpperLeft ? box.maxy : box.miny};
    elements = DrainNearestFirst(tree, start);
}

void OrderElementsInStrips(std::vector<DBP>& elements, int mode, StripTies ties) {
    const lRECT box = AnchorBox(elements);
    bool columns = false;
    if (mode == kOrderColumns) {
        columns = true;
    } else if (mode == kOrderStripsBySide) {
        // A box 30 wide and 80 high gives columns, a square one rows. The sides are taken in 64
        // bits, since two coordinates can lie further apart than 32 bits hold.
        columns = std::int64_t{box.maxx} - box.minx < std::int64_t{box.maxy} - box.miny;
    }
    OrderItemsInStrips(elements, GetElementAnchor, columns, ties);
}

} // namespace kv
