#include "convert/packed_box_tree.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace kv {

namespace {

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Each pair smaller index first, sorted, so that a pair met twice shows.
Pairs MeetingPairs(std::span<const lRECT> boxes) {
    Pairs pairs;
    PACKED_BOX_TREE(boxes).VisitMeetingPairs([&](std::uint32_t i, std::uint32_t j) {
        pairs.emplace_back(std::min(i, j), std::max(i, j));
    });
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

Pairs BruteForcePairs(std::span<const lRECT> boxes) {
    Pairs pairs;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        for (std::uint32_t j = i + 1; j < boxes.size(); ++j) {
            if (!boxes[i].IsDisjoint(boxes[j])) {
                pairs.emplace_back(i, j);
            }
        }
    }
    return pairs;
}

// Boxes of mixed sizes over three levels of nodes, points, long thin ones,
// copies and boxes touching only at a corner among them: every meeting pair
// once, no other.
TEST(PackedBoxTree, GivesEveryMeetingPairOnce) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> corner(-50000, 50000);
    std::uniform_int_distribution<std::int32_t> size(0, 3000);
    std::vector<lRECT> boxes;
    for (int i = 0; i < 3000; ++i) {
        const std::int32_t x = corner(random);
        const std::int32_t y = corner(random);
        const std::int32_t w = i % 50 == 0 ? 60000 : size(random);
        const std::int32_t h = i % 7 == 0 ? 0 : size(random);
        boxes.push_back({x, y, x + w, y + h});
    }
    boxes.push_back(boxes[5]);
    boxes.push_back({boxes[9].maxx, boxes[9].maxy, boxes[9].maxx + 5, boxes[9].maxy + 5});
    const Pairs expected = BruteForcePairs(boxes);
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_EQ(MeetingPairs(boxes), expected);
}

TEST(PackedBoxTree, FewBoxesGiveTheirPairs) {
    EXPECT_TRUE(MeetingPairs({}).empty());
    const std::vector<lRECT> one{{5, 5, 5, 5}};
    EXPECT_TRUE(MeetingPairs(one).empty());
    const std::vector<lRECT> three{{0, 0, 10, 10}, {20, 20, 30, 30}, {10, 10, 20, 20}};
    EXPECT_EQ(MeetingPairs(three), (Pairs{{0, 2}, {1, 2}}));
}

} // namespace

} // namespace kv
