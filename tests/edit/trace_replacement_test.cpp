#include "../board/board_dump.hpp"
#include "../board/command_board.hpp"
#include "edit/traces/chamfer_commands.hpp"
#include "edit/traces/trace_replacement.hpp"

#include <string>
#include <vector>

namespace kv {
namespace {

using Lines = std::vector<std::string>;

class TraceReplacementTest : public CommandBoardTest {
protected:
    void Trace(lPOINT a, lPOINT b, std::uint32_t dcode = 0) const {
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode == 0 ? d10 : dcode);
        AddStraightElement({a, b});
    }
    // The stored trace with these ends, as a pick finds it.
    static ELEMENT_REC Picked(const END_PTS& ends) {
        for (ELEMENT_REC& t : LayerStraightTraces(1)) {
            if (t.segment == ends) {
                return std::move(t);
            }
        }
        return {};
    }
};

// A split at a point of the trace gives two traces meeting exactly there,
// the first selected; one undo gives the trace back. A trace no longer in
// the board changes nothing.
TEST_F(TraceReplacementTest, ASplitGivesTwoTracesMeetingAtThePickedPoint) {
    Trace({0, 0}, {1000, 400});
    const Lines before = DumpBoard();
    const lPOINT path[] = {{0, 0}, {500, 200}, {1000, 400}};
    EXPECT_TRUE(ReplaceTraceWithPath(Picked({{0, 0}, {1000, 400}}), path, true));
    EXPECT_EQ(StraightDrawLines(kSelectedBank, 1), (Lines{"0,0 500,200"}));
    EXPECT_EQ(StraightDrawLines(kUnselectedBank, 1), (Lines{"500,200 1000,400"}));
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);

    ELEMENT_REC gone;
    gone.kind = kStraight;
    gone.dcode = d10;
    gone.segment = {{5, 5}, {6, 6}};
    EXPECT_FALSE(ReplaceTraceWithPath(gone, path, true));
    EXPECT_EQ(DumpBoard(), before);
}

// The vertex between two straight traces of one D-code: its partner found
// and the two joined end to end; a third trace there refuses it, and the
// same trace drawn backwards is no partner.
TEST_F(TraceReplacementTest, AVertexOfTwoTracesIsJoinedAndOfThreeRefused) {
    const END_PTS picked{{0, 0}, {500, 0}};
    const END_PTS partner{{500, 0}, {900, 300}};
    const VERTEX_JOIN two =
        FindVertexJoin(picked, {480, 10}, std::vector<END_PTS>{{{500, 0}, {0, 0}}, partner});
    EXPECT_FALSE(two.crowded);
    EXPECT_EQ(two.partner, 1);
    EXPECT_EQ(two.vertex, (lPOINT{500, 0}));
    EXPECT_TRUE(
        FindVertexJoin(picked, {480, 10}, std::vector<END_PTS>{partner, {{500, 0}, {500, 700}}})
            .crowded);
    EXPECT_EQ(FindVertexJoin(picked, {20, 10}, std::vector<END_PTS>{partner}).partner, -1);

    Trace(picked.start, picked.end);
    Trace(partner.start, partner.end);
    EXPECT_TRUE(JoinTracesAtVertex(Picked(picked), Picked(partner), {500, 0}));
    EXPECT_EQ(StraightDrawLines(kSelectedBank, 1), (Lines{"0,0 900,300"}));
    EXPECT_TRUE(StraightDrawLines(kUnselectedBank, 1).empty());
}

// A chamfer committed: rails cut back to it, the chamfer itself selected
// with them, one undo step.
TEST_F(TraceReplacementTest, AChamferCommitReplacesItsRailsInOneStep) {
    Trace({0, 1000}, {0, 0});
    Trace({0, 0}, {3000, 0});
    const Lines before = DumpBoard();
    const std::vector<ELEMENT_REC> traces = LayerStraightTraces(1);
    CHAMFER_START start = CHAMFER_EDIT::Start(ChamferAction::kNew, {{0, 0}, {3000, 0}}, false,
                                              TraceEnds(traces), {100, 0}, false);
    ASSERT_NE(start.edit, nullptr);
    const std::optional<CHAMFER_POINTS> points = start.edit->PointsFor({300, 300});
    ASSERT_TRUE(points);
    const auto rail = [&](std::int32_t i) { return &traces[static_cast<std::size_t>(i)]; };
    EXPECT_TRUE(
        CommitChamfer({rail(start.edit->RailA()), rail(start.edit->RailB()), nullptr}, *points));
    EXPECT_EQ(StraightDrawLines(kSelectedBank, 1),
              (Lines{"0,1000 0,600", "0,600 600,0", "600,0 3000,0"}));
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

} // namespace
} // namespace kv
