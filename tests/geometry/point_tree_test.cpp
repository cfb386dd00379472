/*
 * Checks a quadtree of points and the ways of ordering points into a short path. The tree tests
 * cover building, removal, nearest search, box and pad queries and the closest pair, with plain
 * loops over all points as the reference on random sets. Where several points can be equally near,
 * those comparisons look at distances, and small separate cases fix which point wins a tie. The
 * ordering tests cover nearest-neighbour order and runs through strips, and check that no point is
 * lost or added.
 */
#include "geometry/search/point_ordering.hpp"
#include "geometry/search/point_tree.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace kv {

namespace {

// Coordinates run from 0 to side, both included. The seed is passed in so that a failing set can
// be drawn again.
std::vector<lPOINT> RandomPoints(std::size_t n, std::int32_t side, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> coord(0, side);
    std::vector<lPOINT> points(n);
    for (lPOINT& p : points) {
        p = {coord(rng), coord(rng)};
    }
    return points;
}

// Compares two lists without regard to order, though repeats still count. Both are taken by value,
// so the sorting leaves the caller's lists alone.
bool SamePoints(std::vector<lPOINT> a, std::vector<lPOINT> b) {
    auto less = [](lPOINT p, lPOINT q) { return std::pair(p.x, p.y) < std::pair(q.x, q.y); };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    return a == b;
}

// Counts a node and everything below it; Child gives null for a missing quarter, which ends the
// recursion.
int NodeCount(const QT1P_NODE<lPOINT>& node) {
    int n = 1;
    for (int q = 0; q < 4; ++q) {
        if (const QT1P_NODE<lPOINT>* child = node.Child(q)) {
            n += NodeCount(*child);
        }
    }
    return n;
}

TEST(PointTree, EmptyTreeHasDepthSevenAndFindsNothing) {
    QT1P<lPOINT> tree = BuildPointTree({});
    EXPECT_EQ(tree.depth, 7);
    // An empty tree has no root at all, so code that uses the root directly must check for it
    // first.
    EXPECT_EQ(tree.root, nullptr);
    EXPECT_FALSE(FindNearestPoint(tree, {0, 0}).has_value());
    EXPECT_FALSE(RemovePointFromTree(tree, {0, 0}));
    std::vector<lPOINT> none;
    OrderPointsNearest(none);
    OrderPointsInStrips(none);
    EXPECT_TRUE(none.empty());
}

TEST(PointTree, ManyItemsAtOnePointShareOneLeaf) {
    const std::vector<lPOINT> same(50, lPOINT{7, 7});
    QT1P<lPOINT> tree = BuildPointTree(same);
    // Splitting can't separate equal points, so the root stays a leaf and keeps all 50, whatever a
    // bucket normally holds.
    EXPECT_EQ(tree.root->children, nullptr);
    EXPECT_EQ(tree.root->bucket->items.size(), 50U);
    // Among other points they still stop together where the frame ends.
    std::vector<lPOINT> mixed(same);
    mixed.push_back({0, 0});
    // The far corner makes the frame large, so the tree has to split many times around {7, 7}
    // before it stops.
    mixed.push_back({1 << 20, 1 << 20});
    QT1P<lPOINT> deep = BuildPointTree(mixed);
    std::size_t leaves = 0;
    // The lambda calls itself by name, which needs a declared std::function captured by reference.
    std::function<void(const QT1P_NODE<lPOINT>&)> walk = [&](const QT1P_NODE<lPOINT>& node) {
        if (node.bucket) {
            const auto n = std::count_if(node.bucket->items.begin(), node.bucket->items.end(),
                                         [](const BBNODE<lPOINT>& i) {
                                             return i.item == lPOINT{7, 7};
                                         });
            leaves += n > 0 ? 1 : 0;
            // A leaf holds all 50 copies or none, so the group was never torn apart on the way
            // down.
            EXPECT_TRUE(n == 0 || n == 50);
        }
        for (int q = 0; q < 4; ++q) {
            if (const QT1P_NODE<lPOINT>* child = node.Child(q)) {
                walk(*child);
            }
        }
    };
    walk(*deep.root);
    EXPECT_EQ(leaves, 1U);
}

TEST(PointTree, RemovingTheLastItemsPrunesLeavesAndChildArrays) {
    const std::vector<lPOINT> points{{0, 0}, {100, 100}, {0, 100}, {100, 0}};
    QT1P<lPOINT> tree = BuildPointTree(points);
    ASSERT_NE(tree.root->children, nullptr);
    const int before = NodeCount(*tree.root);
    EXPECT_TRUE(RemovePointFromTree(tree, {0, 0}));
    EXPECT_FALSE(RemovePointFromTree(tree, {0, 0}));
    // Removing the last item of a leaf removes that leaf too, and just that one node.
    EXPECT_EQ(NodeCount(*tree.root), before - 1);
    for (const lPOINT p : {lPOINT{100, 100}, lPOINT{0, 100}, lPOINT{100, 0}}) {
        EXPECT_TRUE(RemovePointFromTree(tree, p));
    }
    // With the last leaf gone the child array goes as well, while the root itself stays as an
    // empty node.
    EXPECT_EQ(tree.root->children, nullptr);
    EXPECT_TRUE(tree.root->IsEmpty());
}

TEST(PointTree, NearestSearchMatchesBruteForce) {
    const std::vector<lPOINT> points = RandomPoints(2000, 100000, 5);
    QT1P<lPOINT> tree = BuildPointTree(points);
    // The queries reach 120000 while the points end at 100000, so some are asked from outside the
    // area the tree covers.
    const std::vector<lPOINT> queries = RandomPoints(300, 120000, 6);
    for (const lPOINT q : queries) {
        std::uint32_t best = 0xFFFFFFFFU;
        for (const lPOINT p : points) {
            best = std::min(best, q.DistanceTo(p.x, p.y));
        }
        const std::optional<lPOINT> found = FindNearestPoint(tree, q);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(q.DistanceTo(found->x, found->y), best);
        // A limit one below the true distance must find nothing. If the query sits on a point,
        // best is 0 and best - 1 wraps to the largest value, so the search is unlimited and does
        // find it.
        const std::optional<lPOINT> limited = FindNearestPoint(tree, q, best - 1);
        EXPECT_EQ(limited.has_value(), best == 0);
    }
}

TEST(PointTree, EqualDistancesPreferAboveThenRight) {
    struct Case {
        std::vector<lPOINT> points;
        lPOINT expected;
    };
    // All the points are 5 away from the query. The greater y wins first and then the greater x,
    // so {-5, 0} beats {0, -5} in the last case.
    const Case cases[] = {
        {{{0, -5}, {0, 5}, {5, 0}}, {0, 5}},
        {{{-5, 0}, {5, 0}, {0, -5}}, {5, 0}},
        {{{-5, 0}, {0, -5}}, {-5, 0}},
    };
    for (const Case& c : cases) {
        QT1P<lPOINT> tree = BuildPointTree(c.points);
        EXPECT_EQ(FindNearestPoint(tree, {0, 0}), c.expected);
    }
}

// Runs the search with a chosen metric and tie rule, starting from the largest distance and no
// item. The root is used unchecked, so the tree must not be empty. The returned item belongs to
// the tree and is valid only as long as the tree is.
BBNODE<lPOINT>* SearchNearest(QT1P<lPOINT>& tree, lPOINT q, PointMetric metric, NearestTie tie) {
    POINT_SEARCH<lPOINT> search{q, 0xFFFFFFFFU, nullptr, {}, metric, tie};
    PointTreeNearestSearch(*tree.root, search);
    return search.item;
}

TEST(PointTree, ChebyshevSearchMatchesBruteForce) {
    const std::vector<lPOINT> points = RandomPoints(2000, 100000, 8);
    QT1P<lPOINT> tree = BuildPointTree(points);
    for (const lPOINT q : RandomPoints(300, 120000, 9)) {
        std::uint32_t best = 0xFFFFFFFFU;
        for (const lPOINT p : points) {
            best = std::min(best, MetricDistance(PointMetric::kChebyshev, q, p));
        }
        // The tie rule may change which point is returned, but not how far away it is.
        for (const NearestTie tie :
             {NearestTie::kAboveThenRight, NearestTie::kMoreNearlyVertical}) {
            const BBNODE<lPOINT>* found = SearchNearest(tree, q, PointMetric::kChebyshev, tie);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(MetricDistance(PointMetric::kChebyshev, q, found->item), best);
        }
    }
}

TEST(PointTree, MoreNearlyVerticalWinsTiesInEitherOrder) {
    struct Case {
        std::vector<lPOINT> points;
        PointMetric metric;
        lPOINT expected;
    };
    // The first two cases hold the same points in opposite order, so the result can't depend on
    // insertion. In {4, 4}, {2, 4}, {4, 1} each point is 4 away by the larger of the two offsets,
    // and {2, 4} wins because it leans least from the vertical. {0, -5} beats {-5, 0} here, the
    // reverse of the other tie rule.
    const Case cases[] = {
        {{{5, 0}, {0, 5}}, PointMetric::kEuclidean, {0, 5}},
        {{{0, 5}, {5, 0}}, PointMetric::kEuclidean, {0, 5}},
        {{{-5, 0}, {0, -5}}, PointMetric::kEuclidean, {0, -5}},
        // 3 right and 4 up is 4 away, straight up 5 is 5 away.
        {{{0, 5}, {3, 4}}, PointMetric::kChebyshev, {3, 4}},
        {{{4, 4}, {2, 4}, {4, 1}}, PointMetric::kChebyshev, {2, 4}},
        {{{4, 1}, {2, 4}}, PointMetric::kChebyshev, {2, 4}},
    };
    for (const Case& c : cases) {
        QT1P<lPOINT> tree = BuildPointTree(c.points);
        const BBNODE<lPOINT>* found =
            SearchNearest(tree, {0, 0}, c.metric, NearestTie::kMoreNearlyVertical);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->item, c.expected) << c.points.front().x << "," << c.points.front().y;
    }
}

TEST(PointTree, PointsInBoxAndPads) {
    QT1P<lPOINT> tree = BuildPointTree(std::vector<lPOINT>{{0, 0}, {10, 10}, {20, 0}, {9, 9}});
    std::vector<lPOINT> inside;
    // The edges of the box count as inside: {10, 10} is its corner and is still found.
    VisitPointTreeInBox(tree, {5, 0, 10, 10}, [&](lPOINT p) { inside.push_back(p); });
    EXPECT_TRUE(SamePoints(inside, {{10, 10}, {9, 9}}));
    // The corner of a 20 x 20 box is 14 away from its centre.
    const SIMPLE_PAD round{0, 0, 0, 20, 20, {nullptr, nullptr}, 0};
    const SIMPLE_PAD square{4, 0, 0, 20, 20, {nullptr, nullptr}, 0};
    QT1P<lPOINT> corner = BuildPointTree(std::vector<lPOINT>{{10, 10}, {40, 40}});
    EXPECT_FALSE(PointTreeHasPointIn(corner, round));
    EXPECT_TRUE(PointTreeHasPointIn(corner, square));
    // This tree has a point at {0, 0}, the pad's centre.
    EXPECT_TRUE(PointTreeHasPointIn(tree, round));
}

TEST(PointTree, ClosestPairMatchesBruteForce) {
    const std::vector<lPOINT> points = RandomPoints(1500, 1000000, 9);
    std::uint32_t best = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const std::uint32_t d = points[i].DistanceTo(points[j].x, points[j].y);
            // Points that coincide are skipped, as the search is for the closest pair of distinct
            // positions.
            if (d != 0) {
                best = std::min(best, d);
            }
        }
    }
    const POINT_PAIR pair = FindClosestPointPair(points);
    EXPECT_EQ(pair.first.DistanceTo(pair.second.x, pair.second.y), best);
}

TEST(PointTree, ClosestPairNeedsTwoDistinctPoints) {
    // No points, one point, and three copies of one point: none of them offers two distinct
    // positions.
    const std::vector<std::vector<lPOINT>> cases{{}, {{3, 4}}, {{3, 4}, {3, 4}, {3, 4}}};
    for (const auto& points : cases) {
        const POINT_PAIR pair = FindClosestPointPair(points);
        // When there is no pair, all four coordinates come back as the largest 32-bit value, and
        // callers must test for that before using the result.
        EXPECT_EQ(pair.first, (lPOINT{0x7FFFFFFF, 0x7FFFFFFF}));
        EXPECT_EQ(pair.second, (lPOINT{0x7FFFFFFF, 0x7FFFFFFF}));
    }
    // The repeated {0, 0} would give a distance of 0 but is passed over, leaving the 3-4-5
    // triangle's 5.
    const POINT_PAIR pair = FindClosestPointPair(std::vector<lPOINT>{{0, 0}, {0, 0}, {3, 4}});
    EXPECT_EQ(pair.first.DistanceTo(pair.second.x, pair.second.y), 5U);
}

TEST(PointOrdering, NearestStartsAtTheLowerLeft) {
    std::vector<lPOINT> points{{10, 0}, {0, 0}, {5, 0}};
    // The path starts at the lower left point {0, 0}, although {10, 0} is first in the list.
    OrderPointsNearest(points);
    EXPECT_EQ(points, (std::vector<lPOINT>{{0, 0}, {5, 0}, {10, 0}}));
}

TEST(PointOrdering, StripWidth) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        bool alongX;
        std::size_t count;
        std::int32_t expected;
    };
    // The width is 0.8 times the side the strips divide, over the square root of the count: 0.8 x
    // 1000 / 10 = 80 and 0.8 x 1000 / 2 = 400, while 0.8 x 10 / 10 rounds to 1. The flag picks
    // width or height as that side. Where the result rounds to 0, as for a side of 1 or 0, the
    // width is 2.
    const Case cases[] = {
        {10, 1000, true, 100, 1}, {10, 1000, false, 100, 80}, {1, 5, true, 100, 2},
        {0, 0, true, 1, 2},       {1000, 0, true, 4, 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripWidth(c.width, c.height, c.alongX, c.count), c.expected) << c.width;
    }
}

TEST(PointOrdering, NarrowBoxRunsColumnsUpAndDown) {
    std::vector<lPOINT> points;
    for (std::int32_t i = 0; i < 100; ++i) {
        // This gives ten columns of ten points. Multiplying by 37 scatters the heights without
        // repeating one, so the order within a column is never a tie.
        points.push_back({i % 10, (i * 37) % 1000});
    }
    const std::vector<lPOINT> original = points;
    OrderPointsInStrips(points);
    ASSERT_TRUE(SamePoints(points, original));
    for (std::size_t i = 1; i < points.size(); ++i) {
        const lPOINT a = points[i - 1];
        const lPOINT b = points[i];
        if (a.x == b.x) {
            // The strips are one unit wide here, one for each column. Even columns run up and odd
            // ones down, so each run starts at the side where the last one ended.
            EXPECT_EQ(a.y < b.y, a.x % 2 == 0) << a.x;
        } else {
            // A change of column must go to the next one on the right; skipping a column or going
            // back fails here.
            EXPECT_EQ(b.x, a.x + 1);
        }
    }
}

TEST(PointOrdering, AscendingTiesOrderLevelItemsAcrossUpInEveryStrip) {
    // Rows of 3 units (0.8 x 9 / sqrt(8)): y 0..2 and 7..9; in each, x = 5
    // is held twice.
    const std::vector<lPOINT> shuffled{{5, 2}, {0, 0}, {5, 0}, {9, 2},
                                       {5, 9}, {0, 7}, {5, 7}, {9, 9}};
    std::vector<lPOINT> points = shuffled;
    OrderItemsInStrips(
        points, [](lPOINT p) { return p; }, false, StripTies::kAscending);
    // The second row runs back from x = 9 to 0, yet its two points at x = 5 are still ordered
    // upwards, {5, 7} before {5, 9}.
    const std::vector<lPOINT> expected{{0, 0}, {5, 0}, {5, 2}, {9, 2},
                                       {9, 9}, {5, 7}, {5, 9}, {0, 7}};
    EXPECT_EQ(points, expected);
    std::vector<lPOINT> withRun = shuffled;
    OrderItemsInStrips(
        withRun, [](lPOINT p) { return p; }, false);
    // Without the ascending rule the tie follows the direction of the run, so {5, 9} comes first
    // in the returning row.
    EXPECT_EQ(withRun[5], (lPOINT{5, 9}));
}

TEST(PointOrdering, OrderingsShortenAShuffledPath) {
    std::vector<lPOINT> shuffled = RandomPoints(3000, 500000, 21);
    const double shuffledLength = PointListLength(shuffled);
    std::vector<lPOINT> nearest = shuffled;
    OrderPointsNearest(nearest);
    std::vector<lPOINT> strips = shuffled;
    OrderPointsInStrips(strips);
    EXPECT_TRUE(SamePoints(nearest, shuffled));
    EXPECT_TRUE(SamePoints(strips, shuffled));
    // A random order jumps about half the side at each step, while neighbours among 3000 points
    // are nearer to a fiftieth of it, so a tenth leaves ample room for an imperfect path.
    EXPECT_LT(PointListLength(nearest), shuffledLength / 10);
    EXPECT_LT(PointListLength(strips), shuffledLength / 10);
}

TEST(PointOrdering, PathLength) {
    const std::vector<lPOINT> points{{0, 0}, {3, 4}, {3, 10}};
    // The legs are 5 and 6. The path is open, with no leg back to the start.
    EXPECT_DOUBLE_EQ(PointListLength(points), 11.0);
    EXPECT_DOUBLE_EQ(PointListLength(std::vector<lPOINT>{{1, 1}}), 0.0);
    std::vector<lPOINT> path{{9, 9}};
    // The points are appended to what the path already holds, 1 + 3 = 4, and the length does not
    // include the leg from {9, 9}.
    EXPECT_DOUBLE_EQ(PointPathLength(points, path), 11.0);
    EXPECT_EQ(path.size(), 4U);
}

} // namespace

} // namespace kv
