#include "geometry/search/quadtree_pairs.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace kv {

namespace {

using PairSet = std::set<std::pair<int, int>>;

std::pair<int, int> Unordered(int a, int b) {
    return {std::min(a, b), std::max(a, b)};
}

// Random boxes of mixed sizes, many straddling the quadrant lines, against
// the rule itself: every unordered pair within the distance exactly once.
TEST(QuadtreePairs, EveryPairWithinTheDistanceOnceAgainstAllPairs) {
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        const int count = 1 + static_cast<int>(random() % 300);
        const auto distance = static_cast<std::uint32_t>(random() % 3000);
        std::vector<lRECT> boxes;
        lRECT all = kEmptyRect;
        for (int i = 0; i < count; ++i) {
            const auto x = static_cast<std::int32_t>(random() % 100000);
            const auto y = static_cast<std::int32_t>(random() % 100000);
            const auto size = static_cast<std::int32_t>(random() % (i % 5 == 0 ? 30000 : 2000));
            boxes.push_back({x, y, x + size, y + static_cast<std::int32_t>(random() % 2000)});
            all.Include(boxes.back());
        }
        QT1P<int> tree;
        tree.Reset(all, round % 2 == 0 ? count : 0);
        for (int i = 0; i < count; ++i) {
            tree.InsertBoxed(i, boxes[static_cast<std::size_t>(i)]);
        }
        PairSet expected;
        for (int i = 0; i < count; ++i) {
            for (int j = i + 1; j < count; ++j) {
                if (GapDistance(boxes[static_cast<std::size_t>(i)],
                                boxes[static_cast<std::size_t>(j)]) <= distance) {
                    expected.insert({i, j});
                }
            }
        }
        PairSet visited;
        ForEachPairWithin(tree, distance, [&](BBNODE<int>& a, BBNODE<int>& b) {
            EXPECT_TRUE(visited.insert(Unordered(a.item, b.item)).second)
                << "pair visited twice " << a.item << " " << b.item;
        });
        ASSERT_EQ(visited, expected) << "round " << round;
    }
}

// The order merges depend on: within a node the newest item first, a node's
// items before its children's, child 3 before child 0, and the pairs across
// two children after the higher child's own.
TEST(QuadtreePairs, VisitingOrder) {
    QT1P<int> tree;
    tree.Reset({0, 0, 100, 100}, 8);       // two levels
    tree.InsertBoxed(1, {40, 40, 60, 60}); // root
    tree.InsertBoxed(2, {45, 45, 55, 55}); // root, newer
    tree.InsertBoxed(3, {10, 10, 20, 20}); // quadrant 2
    tree.InsertBoxed(4, {10, 80, 20, 90}); // quadrant 3
    tree.InsertBoxed(5, {12, 82, 22, 92}); // quadrant 3
    std::vector<std::pair<int, int>> order;
    ForEachPairWithin(tree, 100,
                      [&](BBNODE<int>& a, BBNODE<int>& b) { order.emplace_back(a.item, b.item); });
    const std::vector<std::pair<int, int>> expected = {
        {2, 1}, {2, 5}, {2, 4}, {1, 5}, {1, 4}, {2, 3}, {1, 3}, {5, 4}, {5, 3}, {4, 3},
    };
    EXPECT_EQ(order, expected);
}

// The smallest box gap found with the best lowered as the walk goes, against
// all pairs; no pair is offered whose boxes lie at least the best apart, and
// none after the best reached 0.
TEST(QuadtreePairs, PairsCloserThanTheBestFindTheSmallestGap) {
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        const int count = 2 + static_cast<int>(random() % 200);
        std::vector<lRECT> boxes;
        lRECT all = kEmptyRect;
        for (int i = 0; i < count; ++i) {
            const auto x = static_cast<std::int32_t>(random() % 100000);
            const auto y = static_cast<std::int32_t>(random() % 100000);
            const auto size = static_cast<std::int32_t>(random() % (i % 5 == 0 ? 30000 : 300));
            boxes.push_back({x, y, x + size, y + static_cast<std::int32_t>(random() % 300)});
            all.Include(boxes.back());
        }
        QT1P<int> tree;
        tree.Reset(all, count);
        for (int i = 0; i < count; ++i) {
            tree.InsertBoxed(i, boxes[static_cast<std::size_t>(i)]);
        }
        std::uint32_t expected = std::numeric_limits<std::uint32_t>::max();
        for (int i = 0; i < count; ++i) {
            for (int j = i + 1; j < count; ++j) {
                expected = std::min(expected, GapDistance(boxes[static_cast<std::size_t>(i)],
                                                          boxes[static_cast<std::size_t>(j)]));
            }
        }
        std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
        ForEachPairCloserThanBest(tree, best, [&](BBNODE<int>& a, BBNODE<int>& b) {
            ASSERT_NE(a.item, b.item);
            const std::uint32_t gap = GapDistance(a.box, b.box);
            ASSERT_LT(gap, best);
            best = gap;
        });
        ASSERT_EQ(best, expected) << "round " << round;
    }
}

// The item nearest to each of a few probe boxes, the best lowered as the
// walk goes and kept across the probes, against all items.
TEST(QuadtreePairs, ItemsCloserThanTheBestFindTheNearestToAProbe) {
    std::mt19937 random(13);
    const auto randomBox = [&random](std::uint32_t largest) {
        const auto x = static_cast<std::int32_t>(random() % 100000);
        const auto y = static_cast<std::int32_t>(random() % 100000);
        return lRECT{x, y, x + static_cast<std::int32_t>(random() % largest),
                     y + static_cast<std::int32_t>(random() % 300)};
    };
    for (int round = 0; round < 60; ++round) {
        const int count = 1 + static_cast<int>(random() % 200);
        std::vector<lRECT> boxes;
        lRECT all = kEmptyRect;
        for (int i = 0; i < count; ++i) {
            boxes.push_back(randomBox(i % 5 == 0 ? 30000U : 300U));
            all.Include(boxes.back());
        }
        QT1P<int> tree;
        tree.Reset(all, count);
        for (int i = 0; i < count; ++i) {
            tree.InsertBoxed(i, boxes[static_cast<std::size_t>(i)]);
        }
        std::uint32_t expected = std::numeric_limits<std::uint32_t>::max();
        std::uint32_t best = expected;
        for (int probe = 0; probe < 3; ++probe) {
            const lRECT box = randomBox(3000U);
            for (const lRECT& item : boxes) {
                expected = std::min(expected, GapDistance(item, box));
            }
            ForEachItemCloserThanBest(tree, box, best, [&](BBNODE<int>& item) {
                const std::uint32_t gap = GapDistance(item.box, box);
                ASSERT_LT(gap, best);
                best = gap;
            });
        }
        ASSERT_EQ(best, expected) << "round " << round;
    }
}

// Of two pairs with one gap the first visited is kept: the root's list
// comes before the quadrants, though the quadrant's pair lies further left.
TEST(QuadtreePairs, OfEqualGapsTheRootsPairComesFirst) {
    QT1P<int> tree;
    tree.Reset({0, 0, 100, 100}, 8);
    tree.InsertBoxed(4, {10, 80, 20, 90}); // quadrant 3
    tree.InsertBoxed(5, {25, 80, 30, 90}); // quadrant 3, 5 from 4
    tree.InsertBoxed(1, {40, 40, 60, 60}); // root
    tree.InsertBoxed(2, {65, 40, 70, 60}); // root, 5 from 1
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    std::pair<int, int> kept;
    ForEachPairCloserThanBest(tree, best, [&](BBNODE<int>& a, BBNODE<int>& b) {
        if (const std::uint32_t gap = GapDistance(a.box, b.box); gap < best) {
            best = gap;
            kept = Unordered(a.item, b.item);
        }
    });
    EXPECT_EQ(best, 5u);
    EXPECT_EQ(kept, std::make_pair(1, 2));
}

} // namespace

} // namespace kv
