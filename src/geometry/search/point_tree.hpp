#pragma once

#include "geometry/primitives/simple_pad.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kv {

// A point tree files each item at its position: a box of one point.
template <typename T>
lPOINT ItemPosition(const BBNODE<T>& node) {
    return {node.box.minx, node.box.miny};
}

template <typename T>
void InsertPointItem(QT1P<T>& tree, T item, lPOINT position) {
    tree.InsertBoxed(std::move(item), lRECT{position.x, position.y, position.x, position.y});
}

// Offered each candidate with its distance; false refuses it.
template <typename T>
using PointAcceptance = std::function<bool(const BBNODE<T>&, std::uint32_t)>;

// The distance of a nearest search: the straight line, or the larger of the
// x and y differences (a machine moving both axes at once).
enum class PointMetric : std::uint8_t { kEuclidean, kChebyshev };

// Which of two items at the same distance a nearest search keeps.
enum class NearestTie : std::uint8_t {
    // WinsNearestTie; cells at the best distance are not searched.
    kAboveThenRight,
    // The one more nearly straight above or below the query point (the
    // smaller |dx| / |dy|), whatever the order found; cells at the best
    // distance are searched too.
    kMoreNearlyVertical,
};

// Rounded half away from zero for the straight line.
std::uint32_t MetricDistance(PointMetric metric, lPOINT a, lPOINT b);
// 0 for a point inside the box, else to its nearer side or corner.
std::uint32_t MetricDistanceToBox(PointMetric metric, const lRECT& box, lPOINT p);

// The state of one nearest search: the best distance starts at the maximum.
template <typename T>
struct POINT_SEARCH {
    lPOINT query{0, 0};
    std::uint32_t best = 0xFFFFFFFFU;
    BBNODE<T>* item = nullptr;
    PointAcceptance<T> accept;
    PointMetric metric = PointMetric::kEuclidean;
    NearestTie tie = NearestTie::kAboveThenRight;
};

// At an equal distance from the query point an item above it beats one level
// with it, which beats one below; level items prefer the right. The offsets
// are from the query point.
bool WinsNearestTie(lPOINT offset, lPOINT bestOffset);
// Whether a newcomer at the best distance replaces the best, by the rule.
bool WinsTie(NearestTie tie, lPOINT offset, lPOINT bestOffset);

// The nearest item below the node: nodes at the best distance or farther are
// skipped, candidates farther than it or refused by the acceptance test too.
// True once an item at distance 0 is found, which ends the search.
template <typename T>
bool PointTreeNearestSearch(QT1P_NODE<T>& node, POINT_SEARCH<T>& search) {
    const lPOINT q = search.query;
    const std::uint32_t frameDistance = MetricDistanceToBox(search.metric, node.frame, q);
    if (frameDistance > search.best ||
        (frameDistance == search.best && search.tie == NearestTie::kAboveThenRight)) {
        return false;
    }
    if (node.bucket) {
        for (BBNODE<T>& candidate : node.bucket->items) {
            const lPOINT at = ItemPosition(candidate);
            const std::uint32_t d = MetricDistance(search.metric, q, at);
            if (d > search.best || (search.accept && !search.accept(candidate, d))) {
                continue;
            }
            if (d == search.best && search.item != nullptr &&
                !WinsTie(search.tie, at - q, ItemPosition(*search.item) - q)) {
                continue;
            }
            search.best = d;
            search.item = &candidate;
            if (d == 0) {
                return true;
            }
        }
    }
    if (!node.children) {
        return false;
    }
    QTMAIN frame;
    frame.SetFrame(node.frame);
    const int first = frame.QuadrantOfPoint(q.x, q.y);
    for (int i = 0; i < 4; ++i) {
        if (QT1P_NODE<T>* child = node.Child((first + i) % 4);
            child != nullptr && PointTreeNearestSearch(*child, search)) {
            return true;
        }
    }
    return false;
}

// The nearest item to the point within the maximum distance, or null.
template <typename T>
BBNODE<T>* FindNearestItem(QT1P<T>& tree, lPOINT p, std::optional<std::uint32_t> maximum = {},
                           PointAcceptance<T> accept = {}) {
    POINT_SEARCH<T> search{p, maximum.value_or(0xFFFFFFFFU), nullptr, std::move(accept)};
    if (tree.root) {
        PointTreeNearestSearch(*tree.root, search);
    }
    return search.item;
}

// Unlinks the item the tree holds at that address; emptied leaves, children
// and child arrays go. False when the tree does not hold it.
template <typename T>
bool RemoveTreeItem(QT1P<T>& tree, const BBNODE<T>& item) {
    // The item's own box dies with it.
    const lRECT box = item.box;
    const T* const target = &item.item;
    bool removed = false;
    auto pick = [&](const T& payload) {
        if (removed || &payload != target) {
            return false;
        }
        removed = true;
        return true;
    };
    BBNODE<T>* current = nullptr;
    PickAndRemoveItems(tree.root.get(), box, pick, current);
    return removed;
}

template <typename T>
bool TreeHoldsItems(const QT1P<T>& tree) {
    return tree.root && !tree.root->IsEmpty();
}

// Takes the items out of the tree nearest first, each search starting at the
// last item taken, beginning at the start point.
template <typename T>
std::vector<T> DrainNearestFirst(QT1P<T>& tree, lPOINT start) {
    std::vector<T> order;
    lPOINT current = start;
    while (TreeHoldsItems(tree)) {
        BBNODE<T>* next = FindNearestItem(tree, current);
        current = ItemPosition(*next);
        order.push_back(next->item);
        RemoveTreeItem(tree, *next);
    }
    return order;
}

QT1P<lPOINT> BuildPointTree(std::span<const lPOINT> points);
std::optional<lPOINT> FindNearestPoint(QT1P<lPOINT>& tree, lPOINT p,
                                       std::optional<std::uint32_t> maximum = {});
// False when the tree holds no such point.
bool RemovePointFromTree(QT1P<lPOINT>& tree, lPOINT p);
// fn for every point inside the box, borders included.
void VisitPointTreeInBox(QT1P<lPOINT>& tree, const lRECT& box,
                         const std::function<void(lPOINT)>& fn);
// Some point lies in the pad's box and, for round pads, within its radius.
bool PointTreeHasPointIn(QT1P<lPOINT>& tree, const SIMPLE_PAD& pad);

// Two points at the smallest non-zero distance, {x1, y1, x2, y2}; four
// 0x7FFFFFFF words without two distinct points.
struct POINT_PAIR {
    lPOINT first{0x7FFFFFFF, 0x7FFFFFFF};
    lPOINT second{0x7FFFFFFF, 0x7FFFFFFF};
};
POINT_PAIR FindClosestPointPair(std::span<const lPOINT> points);

} // namespace kv
