/*
 * Guards the cost of queries on an edge tree once it is built: they must not allocate, and
 * locating a point must visit few nodes. Both tests use a many-sided convex outline.
 */
#include "allocation_hooks.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/point_location.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// A convex outline of n vertices on a circle of radius 1e6.
lPOLY ConvexOutline(int n) {
    std::vector<std::int32_t> words;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        words.push_back(static_cast<std::int32_t>(std::lround(1e6 * std::cos(a))));
        words.push_back(static_cast<std::int32_t>(std::lround(1e6 * std::sin(a))));
    }
    lPOLY poly;
    poly.SetVertexWords(words, 0);
    poly.RecomputeBBox();
    return poly;
}

TEST(TreeQueryCost, QueriesOnABuiltTreeAllocateNothing) {
    const lPOLY outline = ConvexOutline(1000);
    const EDGE_TREE tree(outline);
    const ScopedTransformState saved;
    // Read after the tree and the saved state exist, so that only the queries are measured.
    const long before = AllocationCount();
    // Summing the answers and testing the sum keeps the optimiser from dropping the calls.
    std::int64_t sink = 0;
    for (int i = 0; i < 200; ++i) {
        const std::int32_t x = -900000 + i * 9000;
        sink += LocateInTree(tree, x, 1234, 2);
        sink += tree.ContainsPoint(x, -4321) ? 1 : 0;
        sink += tree.WindingNumber(x, 77);
        sink += static_cast<std::int64_t>(tree.DistanceToPoint(x, 1234));
        sink += tree.NearestBoundaryPoint(x, 999).x;
    }
    EXPECT_EQ(AllocationCount(), before);
    EXPECT_NE(sink, 0);
}

TEST(TreeQueryCost, PointLocationVisitsLogarithmicallyManyNodes) {
    const int n = 10000;
    const lPOLY outline = ConvexOutline(n);
    const EDGE_TREE tree(outline);
    const double log2n = std::log2(n);
    std::uint32_t worst = 0;
    for (int i = 0; i < 100; ++i) {
        // y runs from -990000 to 970200 and x stays within 6000, so each point is inside the
        // circle and the expected answer is 1.
        const std::int32_t y = -990000 + i * 19800;
        EXPECT_EQ(LocateInTree(tree, (i % 7) * 1000, y, 2), 1);
        worst = std::max(worst, LocateState().nodesVisited);
    }
    // log2(10000) is about 13.3, which allows 106 visits for 10000 edges.
    EXPECT_LE(worst, static_cast<std::uint32_t>(8 * log2n));
}

} // namespace

} // namespace kv
