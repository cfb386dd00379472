#include "edit/traces/group_moves.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {
namespace {

// A trace from (0,0) to (1000,0) with a trace up from each end, moved by
// (0,100) from a pick near its start: the parallel move takes the trace
// alone, the chamfer group and the pair move whole, the vertex moves alone,
// the junctions keep the neighbours joined.
TEST(GroupMovesTest, EachMoveTakesItsTracesAlongAsItsModeSays) {
    const END_PTS picked{{0, 0}, {1000, 0}};
    const std::vector<END_PTS> traces{{{0, 500}, {0, 0}}, {{1000, 0}, {1000, 500}}, picked};
    const lPOINT by{0, 100};
    const struct {
        GroupMove move;
        std::vector<END_PTS> moved;
    } cases[] = {
        {GroupMove::kParallel, {{{0, 100}, {1000, 100}}}},
        {GroupMove::kChamferGroup,
         {{{0, 100}, {1000, 100}}, {{0, 600}, {0, 100}}, {{1000, 100}, {1000, 600}}}},
        {GroupMove::kTracePair, {{{0, 100}, {1000, 100}}, {{0, 600}, {0, 100}}}},
        {GroupMove::kStretchVertex, {{{0, 100}, {1000, 0}}, {{0, 500}, {0, 100}}}},
        {GroupMove::kKeepJunctions,
         {{{0, 100}, {1000, 100}}, {{0, 500}, {0, 100}}, {{1000, 100}, {1000, 500}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.move));
        const MOVE_GROUP group = FindMoveGroup(c.move, picked, {100, 20}, traces);
        EXPECT_EQ(MovedGroup(c.move, group, picked, traces, by), c.moved);
    }
    // With nothing joined at the picked end the trace moves alone.
    const MOVE_GROUP alone =
        FindMoveGroup(GroupMove::kTracePair, picked, {100, 20}, std::vector<END_PTS>{picked});
    EXPECT_EQ(alone.railA, -1);
    EXPECT_EQ(MovedGroup(GroupMove::kTracePair, alone, picked, {}, by),
              (std::vector<END_PTS>{{{0, 100}, {1000, 100}}}));
    // A trace going on in the chamfer's direction, or within a degree of
    // it, makes no corner: it is no rail.
    const std::vector<END_PTS> straightOn{{{-1000, 0}, {0, 0}}, {{1000, 0}, {2000, 17}}, picked};
    const MOVE_GROUP chamfer =
        FindMoveGroup(GroupMove::kChamferGroup, picked, {100, 20}, straightOn);
    EXPECT_EQ(chamfer.railA, -1);
    EXPECT_EQ(chamfer.railB, -1);
}

} // namespace
} // namespace kv
