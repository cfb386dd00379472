#include "../board/board_fixture.hpp"
#include "netlist/holepath/hole_path.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

class HolePathTest : public BoardTest {
protected:
    // A rectangular area of the board layer.
    static void Area(BOARD_LAYER_GROUPS& groups, int boardLayer, lRECT box) {
        lPOLYGROUP* group = NewPolygonGroup(
            {box.minx, box.miny, box.maxx, box.miny, box.maxx, box.maxy, box.minx, box.maxy});
        BOARD_LAYER_GROUP_ENTRY& entry = groups[static_cast<std::size_t>(boardLayer)];
        group->next = entry.groups.release();
        entry.groups.reset(group);
        ++entry.count;
    }
};

// Two holes on one area give one step; a chain through a third hole on the
// other board layer gives two, listed from the target back; holes without
// a chain give none.
TEST_F(HolePathTest, PathsRunThroughAreasAndHoles) {
    BOARD_LAYER_GROUPS groups;
    Area(groups, 1, {0, 0, 1000, 1000});
    Area(groups, 2, {900, 0, 3000, 1000});
    Area(groups, 1, {5000, 0, 6000, 1000});
    const std::vector<lPOINT> holes = {
        {100, 100}, {500, 500}, {950, 500}, {2500, 500}, {5500, 500}};
    const struct {
        const char* what;
        lPOINT start;
        lPOINT target;
        std::vector<HOLE_PATH_STEP> steps;
    } cases[] = {
        {"one area", {100, 100}, {500, 500}, {{1, {500, 500}, {100, 100}}}},
        {"through the hole at 950",
         {100, 100},
         {2500, 500},
         {{2, {2500, 500}, {950, 500}}, {1, {950, 500}, {100, 100}}}},
        {"no chain", {100, 100}, {5500, 500}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<HOLE_PATH_STEP> steps = SearchHolePath(groups, holes, c.start, c.target);
        ASSERT_EQ(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].boardLayer, c.steps[i].boardLayer) << i;
            EXPECT_EQ(steps[i].to, c.steps[i].to) << i;
            EXPECT_EQ(steps[i].from, c.steps[i].from) << i;
        }
    }
    EXPECT_EQ(HolePathText({}, {0, 0}, {1, 1}).rfind("No connection from (", 0), 0U);
    EXPECT_EQ(HolePathText({{3, {0, 0}, {1, 1}}}, {}, {}).rfind("Board layer #3: from (", 0), 0U);
}

// Equal distances: above wins over below, and on the horizontal right over
// left, whatever the order; the earlier stays otherwise.
TEST_F(HolePathTest, NearestPointBreaksTiesUpThenRight) {
    const struct {
        std::vector<lPOINT> points;
        lPOINT nearest;
    } cases[] = {
        {{{0, -10}, {0, 10}}, {0, 10}}, {{{0, 10}, {0, -10}}, {0, 10}},
        {{{-10, 0}, {10, 0}}, {10, 0}}, {{{10, 0}, {-10, 0}}, {10, 0}},
        {{{6, 8}, {-6, 8}}, {6, 8}},    {{{3, 4}, {0, 20}}, {3, 4}},
    };
    for (const auto& c : cases) {
        lPOINT nearest{};
        ASSERT_TRUE(NearestPoint({0, 0}, c.points, nearest));
        EXPECT_EQ(nearest, c.nearest);
    }
    lPOINT untouched{7, 7};
    EXPECT_FALSE(NearestPoint({0, 0}, {}, untouched));
    EXPECT_EQ(untouched, (lPOINT{7, 7}));
}

// A chain as long as a large board's areas ends without running out of
// stack: the walk keeps its levels on the heap. The chain snakes through
// rows of holes, each area joining two neighbours, as a board's copper
// spreads over its area.
TEST_F(HolePathTest, LongChainsNeedNoCallStack) {
    constexpr int kAreas = 20000;
    constexpr int kRow = 150;
    const auto hole = [](int i) {
        const int row = i / kRow;
        const int column = row % 2 == 0 ? i % kRow : kRow - 1 - i % kRow;
        return lPOINT{column * 100 + 50, row * 100 + 50};
    };
    BOARD_LAYER_GROUPS groups;
    std::vector<lPOINT> holes;
    for (int i = 0; i <= kAreas; ++i) {
        holes.push_back(hole(i));
    }
    for (int i = 0; i < kAreas; ++i) {
        const lPOINT a = holes[static_cast<std::size_t>(i)];
        const lPOINT b = holes[static_cast<std::size_t>(i) + 1];
        Area(groups, 1 + i % 2,
             {std::min(a.x, b.x) - 10, std::min(a.y, b.y) - 10, std::max(a.x, b.x) + 10,
              std::max(a.y, b.y) + 10});
    }
    const std::vector<HOLE_PATH_STEP> steps =
        SearchHolePath(groups, holes, holes.front(), holes.back());
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(kAreas));
    EXPECT_EQ(steps.front().to, holes.back());
    EXPECT_EQ(steps.back().from, holes.front());
}

} // namespace
} // namespace kv
