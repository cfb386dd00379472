#include "geometry/search/quadtree_pairs.hpp"

#include <gtest/gtest.h>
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

} // namespace

} // namespace kv
