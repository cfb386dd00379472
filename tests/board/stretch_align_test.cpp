/*
 * Tests stretching a selection by a box and aligning selected elements to a picked one. The
 * stretch takes its distance from Board().moveOffset, which has to be set before the call. Results
 * are read as text lines of the board, and recounts check that the stored counters still fit the
 * elements. Undo and forced failures must give back the earlier board.
 */
#include "board/edit/stretch_align.hpp"
#include "command_board.hpp"
#include "routing_path_maker.hpp"

#include <gmock/gmock.h>

namespace kv {

namespace {

class StretchAlignTest : public CommandBoardTest {
protected:
    static constexpr POSITION kSel{kSelectedBank, 1, 1};

    // A draw with only its start in the box, a flash in it and one outside,
    // a small polygon in it, an arc around it and a routing path in it.
    void StretchFixture() {
        OpenRegion(kSel, kStraight, d10);
        AddStraightElement({{0, 0}, {100, 0}});
        Pad(kSel, {2, 2}, d10);
        Pad(kSel, {50, 50}, d10);
        Square(kSel, {1, 1}, 5);
        OpenRegion(kSel, kArc, d10);
        AddArcElement(lARC::SetCircle({0, 0}, 5));
        REGION* paths = OpenRegion(kSel, kRoutingPath, 5);
        AddRecordToRegion(paths, NewPathRecord({{0, 0}, {5, 0}}, 5));
    }

    const lRECT box{-10, -10, 10, 10};
};

TEST_F(StretchAlignTest, StretchMovesWhatLiesInTheBoxAndDragsSingleEnds) {
    StretchFixture();
    const std::vector<std::string> before = Snapshot();
    // Points inside the box move by (3, 4): the draw's start goes from (0, 0) to (3, 4) and the
    // flash from (2, 2) to (5, 6). The draw's far end at (100, 0) lies outside and stays.
    Board().moveOffset = {3, 4};
    ASSERT_TRUE(StretchSelection(&box));
    EXPECT_EQ(CountLines("k1 D10 3,4-100,0"), 1) << "only the start moves";
    EXPECT_EQ(CountLines("k0 D10 5,6 "), 1);
    EXPECT_EQ(CountLines("k0 D10 50,50 "), 1);
    EXPECT_EQ(CountLines("k2 D10 3,4 r5"), 1);
    EXPECT_EQ(CountLines("[4,5,"), 1) << "the polygon's first vertex moved from (1, 1)";
    // The draw, the inner flash, the polygon and the arc count as changes; the outer flash and the
    // routing path do not.
    EXPECT_EQ(Board().changeCount, 4);
    ExpectCountersMatchRecount();
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
}

// Both path points, (0, 0) and (5, 0), lie inside the box, so it is the region kind that keeps
// them in place.
TEST_F(StretchAlignTest, StretchNeverMovesRoutingPaths) {
    StretchFixture();
    Board().moveOffset = {3, 4};
    ASSERT_TRUE(StretchSelection(&box));
    REGION* paths = nullptr;
    ForEachRegionInAllLayers([&](REGION* region) {
        if (region->kind == kRoutingPath) {
            paths = region;
        }
    });
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(PathPoints(static_cast<ROUTING_PATH_RECORD*>(paths->records)->path),
              (std::vector<lPOINT>{{0, 0}, {5, 0}}));
}

TEST_F(StretchAlignTest, AFailedStretchLeavesEveryElementOnce) {
    Board().moveOffset = {3, 4};
    ExpectFailuresLeaveBoard([&] { StretchFixture(); }, [&] { StretchSelection(&box); });
}

TEST_F(StretchAlignTest, AStretchFailingAfterMovesKeepsTheCounters) {
    StretchFixture();
    const std::vector<std::string> before = Snapshot();
    Board().moveOffset = {3, 4};
    failures.calls = 0;
    ASSERT_TRUE(StretchSelection(&box));
    // A clean run first counts the points where a failure can be raised. After the undo, the
    // second run fails at the last of them, when elements have already moved and both they and the
    // counters must be put back.
    const int questions = failures.calls;
    ASSERT_TRUE(UndoLastStep());
    failures.calls = 0;
    failures.failAt = questions;
    failures.thrower = [] { throw std::runtime_error("engine failure"); };
    EXPECT_FALSE(StretchSelection(&box));
    failures.thrower = nullptr;
    EXPECT_EQ(Snapshot(), before);
    ExpectCountersMatchRecount();
}

TEST_F(StretchAlignTest, ReferencePoints) {
    const lRECT b{10, 20, 30, 60};
    // The axis that a mode does not use is 0, and a middle is the average, (20 + 60) / 2 = 40 for
    // y. The unknown mode 77 gives the right edge.
    const std::pair<std::uint8_t, lPOINT> cases[] = {
        {kAlignTop, {0, 60}},  {kAlignMiddleY, {0, 40}}, {kAlignBottom, {0, 20}},
        {kAlignLeft, {10, 0}}, {kAlignMiddleX, {20, 0}}, {kAlignRight, {30, 0}},
        {77, {30, 0}},
    };
    for (const auto& [mode, expected] : cases) {
        EXPECT_EQ(AlignReferencePoint(b, mode), expected) << int{mode};
    }
}

TEST_F(StretchAlignTest, AlignLeftMovesAlongXAndSkipsAlignedElements) {
    Pad({kUnselectedBank, 1, 1}, {0, 0}, d10);
    Pad(kSel, {70, 20}, d10);
    Pad(kSel, {0, 40}, d10);
    const REGION* picked = Board().banks[kUnselectedBank].entries[1].first->chain;
    const DBP pick{const_cast<REGION*>(picked), picked->records};
    // The result counts moved elements: the flash at x 70 goes to 0 and keeps y 20, while the one
    // already at x 0 is not counted.
    EXPECT_EQ(AlignSelectionToElement(&pick, kAlignLeft), 1);
    EXPECT_EQ(CountLines("k0 D10 0,20 "), 1);
    EXPECT_EQ(CountLines("k0 D10 0,40 "), 1);
    ExpectCountersMatchRecount();
}

TEST_F(StretchAlignTest, AligningWithNothingPickedReportsError31) {
    Pad(kSel, {70, 20}, d10);
    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(AlignSelectionToElement(nullptr, kAlignLeft), -1);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_THAT(platform.BoxTexts().back(), ::testing::HasSubstr("Cannot pick any elements"));
    EXPECT_EQ(Snapshot(), before);
}

} // namespace

} // namespace kv
