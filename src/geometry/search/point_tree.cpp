/*
 * Applies the tie and distance rules that the templated nearest search calls to prune cells and
 * rank candidates, and answers questions about point sets with a quadtree of one-point boxes. The
 * point functions hand a small callback to the tree walkers, and its return value decides whether
 * a point is taken or the walk stops. The closest pair runs one search per point over a single
 * tree under a shrinking bound.
 */
#include "geometry/search/point_tree.hpp"

#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/line_fit.hpp"

#include <algorithm>
#include <cstdlib>

namespace kv {

// Two items both above or both below never replace each other, so of (3, 4) and (-3, 4) the first
// found stays.
bool WinsNearestTie(lPOINT offset, lPOINT bestOffset) {
    const int dy = SignOf(offset.y);
    const int bestDy = SignOf(bestOffset.y);
    if (dy != bestDy) {
        return dy > bestDy;
    }
    return dy == 0 && SignOf(offset.x) >= SignOf(bestOffset.x);
}

bool WinsTie(NearestTie tie, lPOINT offset, lPOINT bestOffset) {
    if (tie == NearestTie::kAboveThenRight) {
        return WinsNearestTie(offset, bestOffset);
    }
    // |dx| / |dy| smaller than the best's, cross-multiplied.
    auto magnitude = [](std::int32_t v) {
        return static_cast<std::uint64_t>(std::abs(std::int64_t{v}));
    };
    // Multiplying avoids dividing by a zero dy, and each product is at most 2^62. Offset (1, 5)
    // beats (5, 1) since 1 * 1 < 5 * 5; equal ratios keep the earlier item.
    return magnitude(offset.x) * magnitude(bestOffset.y) <
           magnitude(bestOffset.x) * magnitude(offset.y);
}

std::uint32_t MetricDistance(PointMetric metric, lPOINT a, lPOINT b) {
    if (metric == PointMetric::kEuclidean) {
        return a.DistanceTo(b.x, b.y);
    }
    // Widened first: two 32-bit coordinates can differ by 2^32 - 1, which still fits the unsigned
    // result.
    const std::int64_t dx = std::abs(std::int64_t{b.x} - a.x);
    const std::int64_t dy = std::abs(std::int64_t{b.y} - a.y);
    return static_cast<std::uint32_t>(std::max(dx, dy));
}

std::uint32_t MetricDistanceToBox(PointMetric metric, const lRECT& box, lPOINT p) {
    if (metric == PointMetric::kEuclidean) {
        return box.DistanceToPoint(p.x, p.y);
    }
    const std::int64_t gapX =
        std::max({std::int64_t{0}, std::int64_t{box.minx} - p.x, std::int64_t{p.x} - box.maxx});
    const std::int64_t gapY =
        std::max({std::int64_t{0}, std::int64_t{box.miny} - p.y, std::int64_t{p.y} - box.maxy});
    return static_cast<std::uint32_t>(std::max(gapX, gapY));
}

QT1P<lPOINT> BuildPointTree(std::span<const lPOINT> points) {
    QT1P<lPOINT> tree;
    FromPointList(tree, points);
    return tree;
}

std::optional<lPOINT> FindNearestPoint(QT1P<lPOINT>& tree, lPOINT p,
                                       std::optional<std::uint32_t> maximum) {
    if (const BBNODE<lPOINT>* found = FindNearestItem(tree, p, maximum)) {
        return found->item;
    }
    return std::nullopt;
}

bool RemovePointFromTree(QT1P<lPOINT>& tree, lPOINT p) {
    bool removed = false;
    auto pick = [&](const lPOINT& item) {
        // Refusing after the first match removes just one of several equal points, though the walk
        // goes on.
        if (removed || !(item == p)) {
            return false;
        }
        removed = true;
        return true;
    };
    BBNODE<lPOINT>* current = nullptr;
    PickAndRemoveItems(tree.root.get(), lRECT{p.x, p.y, p.x, p.y}, pick, current);
    return removed;
}

void VisitPointTreeInBox(QT1P<lPOINT>& tree, const lRECT& box,
                         const std::function<void(lPOINT)>& fn) {
    VisitItemsInBox(tree.root.get(), box, [&](BBNODE<lPOINT>& node) {
        // The walk holds pointers into the bucket arrays, so fn must not add or remove points.
        fn(node.item);
        return false;
    });
}

bool PointTreeHasPointIn(QT1P<lPOINT>& tree, const SIMPLE_PAD& pad) {
    const std::int64_t halfW = pad.width / 2;
    const std::int64_t halfH = pad.height / 2;
    const lRECT box{
        static_cast<std::int32_t>(pad.x - halfW), static_cast<std::int32_t>(pad.y - halfH),
        static_cast<std::int32_t>(pad.x + halfW), static_cast<std::int32_t>(pad.y + halfH)};
    const bool round = pad.kind <= 2;
    const lPOINT centre{pad.x, pad.y};
    return VisitItemsInBox(tree.root.get(), box, [&](BBNODE<lPOINT>& node) {
        // The box alone would accept the corners of a round pad: at width 10, offset (4, 4) is
        // inside it but at distance 6, beyond 5.
        return !round || centre.DistanceTo(node.item.x, node.item.y) <= halfW;
    });
}

POINT_PAIR FindClosestPointPair(std::span<const lPOINT> points) {
    QT1P<lPOINT> tree = BuildPointTree(points);
    std::uint32_t best = 0xFFFFFFFFU;
    POINT_PAIR result;
    for (const lPOINT p : points) {
        // The best distance so far is the maximum, so a later search can only match or shorten it.
        FindNearestItem<lPOINT>(tree, p, best,
                                [&](const BBNODE<lPOINT>& candidate, std::uint32_t d) {
                                    // Distance 0 is the point itself or a duplicate; accepting it
                                    // would end the search at once.
                                    if (d == 0) {
                                        return false;
                                    }
                                    best = d;
                                    result = {p, candidate.item};
                                    return true;
                                });
    }
    return result;
}

} // namespace kv
