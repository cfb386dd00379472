/*
 * Checks the order in which routing paths are exported: the two comparison functions, the chaining
 * of a run by nearest entry, and OrderExportPaths, which puts both together. Each test adds paths
 * to the board, has BuildExportPathList collect them, reorders the list in place and compares the
 * record pointers with the expected order. A brute-force search serves as the reference for a
 * large random set. In AddPath the layer comes first, then the tool, the points and an optional
 * precedence.
 */
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "io/nc/export_path_order.hpp"
#include "io/nc/export_paths.hpp"
#include "routing_board_fixture.hpp"
#include "routing_path_maker.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <vector>

namespace kv {

namespace {

class ExportPathOrderTest : public RoutingBoardTest {
protected:
    ExportPathOrderTest() {
        Show(1);
        Show(2);
    }

    // The export paths of layers 1 and 2.
    std::vector<EXPORT_PATH>& Build() {
        // Refills the one list that the fixture owns, so a reference returned by an earlier call
        // sees the new content.
        BuildExportPathList(list_, SET_OF_SMALL_INTS([](int layer) { return layer <= 2; }, 0));
        return list_.paths;
    }
    // The export path of each record, in the order given.
    std::vector<EXPORT_PATH> InOrder(const std::vector<ROUTING_PATH*>& records) {
        // Returns copies picked by record, which frees the tests from the order in which the board
        // walk lists paths. A record that was not listed is left out silently, so callers that
        // depend on the count must check it.
        Build();
        std::vector<EXPORT_PATH> paths;
        for (ROUTING_PATH* record : records) {
            for (const EXPORT_PATH& path : list_.paths) {
                if (path.path == record) {
                    paths.push_back(path);
                }
            }
        }
        return paths;
    }
    static std::vector<ROUTING_PATH*> Records(std::span<const EXPORT_PATH> paths) {
        std::vector<ROUTING_PATH*> records;
        for (const EXPORT_PATH& path : paths) {
            records.push_back(path.path);
        }
        return records;
    }

private:
    EXPORT_PATH_LIST list_;
};

TEST_F(ExportPathOrderTest, ComparesByToolLayerBlocksAndPrecedence) {
    ROUTING_PATH* tool1 = AddPath(2, 1, {{0, 0}, {10, 0}}, 5);
    ROUTING_PATH* tool2Layer1 = AddPath(1, 2, {{0, 0}, {10, 0}}, 5);
    ROUTING_PATH* tool2Layer2 = AddPath(2, 2, {{0, 0}, {10, 0}}, 5);
    ROUTING_PATH* tool2Layer2Later = AddPath(2, 2, {{0, 9}, {10, 9}}, 6);
    ROUTING_PATH* dontCare = AddPath(2, 2, {{0, 5}, {10, 5}}, 0);
    // Paths added between a push and its pop lie in that block. With 3 and then 1 pushed,
    // block3Then1 carries the levels {3, 1}, while block4 carries {4}.
    PushBlockLevel(SR_PTR{2, 1, 100, 0, {}}, 3);
    ROUTING_PATH* block3 = AddPath(2, 2, {{0, 0}, {10, 0}}, 5);
    PushBlockLevel(SR_PTR{2, 1, 10, 0, {}}, 1);
    ROUTING_PATH* block3Then1 = AddPath(2, 2, {{0, 0}, {10, 0}}, 5);
    PopBlockLevel();
    PopBlockLevel();
    PushBlockLevel(SR_PTR{2, 1, 100, 0, {}}, 4);
    ROUTING_PATH* block4 = AddPath(2, 2, {{0, 0}, {10, 0}}, 5);
    PopBlockLevel();

    struct Row {
        ROUTING_PATH* a;
        ROUTING_PATH* b;
        int without;
        int with;
    };
    // The tool outweighs the layer: tool1 lies on layer 2 and still precedes tool 2 on layer 1.
    // Paths outside blocks precede those inside, and {3} precedes the longer {3, 1}. The first
    // level that differs decides, so {3, 1} precedes {4}. Precedence matters only between paths
    // equal in all this, and there 0 sorts ahead of 5.
    const std::vector<Row> rows = {
        {tool1, tool2Layer1, -1, -1},           {tool2Layer1, tool2Layer2, -1, -1},
        {tool2Layer2, tool2Layer2Later, 0, -1}, {dontCare, tool2Layer2, 0, -1},
        {tool2Layer2, block3, -1, -1},          {block3, block3Then1, -1, -1},
        {block3Then1, block4, -1, -1},          {block4, block3, 1, 1},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<EXPORT_PATH> pair = InOrder({rows[i].a, rows[i].b});
        ASSERT_EQ(pair.size(), 2U);
        const EXPORT_PATH& a = pair.front();
        const EXPORT_PATH& b = pair.back();
        EXPECT_EQ(CompareExportPaths(a, b), rows[i].without);
        // Swapping the arguments must flip the sign, because a sort needs a consistent order; for
        // equal paths the 0 stays 0.
        EXPECT_EQ(CompareExportPaths(b, a), -rows[i].without);
        EXPECT_EQ(CompareExportPathsWithPrecedence(a, b), rows[i].with);
        EXPECT_EQ(CompareExportPathsWithPrecedence(b, a), -rows[i].with);
    }
}

// Both entries lie 10 from the origin: the one the search meets first, the
// first in the run, wins, whatever lies above or to the right.
TEST_F(ExportPathOrderTest, OnATieTheFirstFoundWins) {
    ROUTING_PATH* right = AddPath(1, 1, {{10, 0}, {20, 0}});
    ROUTING_PATH* above = AddPath(1, 1, {{0, 10}, {0, 20}});
    for (const auto& order :
         {std::vector<ROUTING_PATH*>{right, above}, std::vector<ROUTING_PATH*>{above, right}}) {
        std::vector<EXPORT_PATH> run = InOrder(order);
        lPOINT current = ORIGIN;
        ChainExportPathsByProximity(run, current);
        EXPECT_EQ(Records(run).front(), order.front());
        // The position is passed by reference and comes back as the exit of the last path in the
        // chain, from where a following run can go on.
        EXPECT_EQ(current, PathPoints(*Records(run).back()).back());
    }
}

// Tool 1 chains from the origin; tool 2's single path keeps its place and
// leaves the tool at b's exit (not its own, beside d), where tool 3 on the
// same layer goes on; tool 3 on layer 2 starts again at the origin.
TEST_F(ExportPathOrderTest, ChainsRestartAtTheOriginOnlyOnANewLayer) {
    ROUTING_PATH* b = AddPath(1, 1, {{1010, 0}, {2000, 0}});
    ROUTING_PATH* a = AddPath(1, 1, {{0, 0}, {1000, 0}});
    ROUTING_PATH* c = AddPath(1, 2, {{5000, 5000}, {0, 50}});
    ROUTING_PATH* d = AddPath(1, 3, {{0, 10}, {4000, 10}});
    ROUTING_PATH* e = AddPath(1, 3, {{2000, 10}, {2000, 20}});
    // Layer 2 is set up to show the restart. From d's exit at (4000, 10) the entry of f would be
    // about 100 away and would win; from the origin g's entry at (10, 10) is nearer, so g comes
    // first.
    ROUTING_PATH* f = AddPath(2, 3, {{3900, 0}, {3900, 100}});
    ROUTING_PATH* g = AddPath(2, 3, {{10, 10}, {10, 100}});
    std::vector<EXPORT_PATH>& paths = Build();
    OrderExportPaths(paths, false);
    // On layer 1, tool 3 starts from b's exit (2000, 0), where e's entry is 10 away and d's about
    // 2000, so e precedes d. Had the position moved to c's exit (0, 50), d would have been the
    // nearer one at 40.
    EXPECT_EQ(Records(paths), (std::vector<ROUTING_PATH*>{a, b, c, e, d, g, f}));
}

TEST_F(ExportPathOrderTest, PrecedenceZeroComesFirstUnlessIgnored) {
    ROUTING_PATH* second = AddPath(1, 1, {{0, 0}, {10, 0}}, 1);
    ROUTING_PATH* third = AddPath(1, 1, {{20, 0}, {30, 0}}, 2);
    ROUTING_PATH* first = AddPath(1, 1, {{900, 0}, {910, 0}}, 0);
    std::vector<EXPORT_PATH>& paths = Build();
    OrderExportPaths(paths, false);
    // Precedence outranks distance. After the path at 900 the tool stands at 910, and although the
    // entry at 20 is nearer than the one at 0, precedence 1 goes before 2.
    EXPECT_EQ(Records(paths), (std::vector<ROUTING_PATH*>{first, second, third}));
    OrderExportPaths(paths, true);
    // With precedence ignored only distance counts: from the origin to the entry at 0, from its
    // exit at 10 to the one at 20, and last to the one at 900.
    EXPECT_EQ(Records(paths), (std::vector<ROUTING_PATH*>{second, third, first}));
}

// The nearest entry from each exit, searched among every remaining path.
std::vector<ROUTING_PATH*> BruteForceChain(std::vector<ROUTING_PATH*> left, lPOINT current,
                                           double& travel) {
    // The paths arrive by value, so this function can erase from its own copy while the caller's
    // records stay as they are for a second chain.
    std::vector<ROUTING_PATH*> order;
    travel = 0.0;
    while (!left.empty()) {
        std::size_t best = 0;
        std::uint32_t bestDistance = 0xFFFFFFFFU;
        bool tie = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const lPOINT entry = PathPoints(*left[i]).front();
            const std::uint32_t d = current.DistanceTo(entry.x, entry.y);
            // Tells whether the smallest distance so far was met more than once. With distances 9,
            // 5, 5, 7 the second 5 sets it and the 7 leaves it set; a later 3 would clear it
            // below.
            tie = d == bestDistance || (d > bestDistance && tie);
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
                tie = false;
            }
        }
        // With a tie the result would depend on the order in which the candidates are searched,
        // and the two lists to be compared need not be in the same order.
        EXPECT_FALSE(tie) << "the random paths hold a tie";
        const std::vector<lPOINT> points = PathPoints(*left[best]);
        const lPOINT entry = points.front();
        const lPOINT exit = points.back();
        // Adds the jump to the entry and then the straight line from entry to exit. That line
        // equals the length of the path only for paths of two points, which is what the random
        // test makes.
        travel += current.DistanceTo(entry.x, entry.y) +
                  std::hypot(static_cast<double>(exit.x - entry.x),
                             static_cast<double>(exit.y - entry.y));
        current = exit;
        order.push_back(left[best]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return order;
}

TEST_F(ExportPathOrderTest, ChainEqualsABruteForceNearestNeighbourOrder) {
    // The fixed seed makes each run draw the same paths, so a failure can be repeated.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::int32_t> position(-400000, 400000);
    std::uniform_int_distribution<std::int32_t> step(1, 30000);
    std::vector<ROUTING_PATH*> records;
    for (int i = 0; i < 300; ++i) {
        // Braced initialisers are evaluated from left to right, so x is drawn before y. Function
        // arguments in parentheses carry no such promise.
        const lPOINT entry{position(random), position(random)};
        records.push_back(AddPath(1, 1, {entry, {entry.x + step(random), entry.y - step(random)}}));
    }
    std::vector<EXPORT_PATH>& paths = Build();
    // Checked first because a path missing from the list would otherwise appear only as a
    // confusing difference in order.
    ASSERT_EQ(paths.size(), records.size());
    double expectedTravel = 0.0;
    const std::vector<ROUTING_PATH*> expected = BruteForceChain(records, ORIGIN, expectedTravel);

    OrderExportPaths(paths, false);
    EXPECT_EQ(Records(paths), expected);
    EXPECT_NEAR(ExportPathsTravelLength(paths, ORIGIN), expectedTravel, 1e-6 * expectedTravel);

    // Chains the already ordered list again from a corner of the coordinate range. The result must
    // depend on the new start alone and not on the order left by the first pass.
    lPOINT current{400000, 400000};
    ChainExportPathsByProximity(paths, current);
    EXPECT_EQ(Records(paths), BruteForceChain(records, {400000, 400000}, expectedTravel));
    EXPECT_EQ(current, PathPoints(*Records(paths).back()).back());
}

} // namespace

} // namespace kv
