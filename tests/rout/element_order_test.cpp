/*
 * Reorders the elements inside regions so that the way from one to the next gets shorter, and
 * checks both the new chains and the totals reported. Some tests call OptimizeRegionOrder on a
 * single region with a chosen metric; others run OptimizeElementOrder on the whole job, where
 * visible layers, the current layer and a user abort decide how far it gets. The last two tests
 * cover the merging of like regions and the index of end points. Regions are built through the
 * fixture and read back in chain order.
 */
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "rout/element_order.hpp"
#include "rout/end_point_index.hpp"
#include "rout/region_merge.hpp"
#include "rout_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

using ElementOrderTest = RoutTest;

TEST_F(ElementOrderTest, ZigzagOfStraightsIsWalkedEndToEndAndEnteredEndsReversed) {
    const END_PTS a{{0, 0}, {10, 10}};
    const END_PTS b{{10, 10}, {20, 0}};
    const END_PTS c{{20, 0}, {30, 10}};
    const END_PTS d{{30, 10}, {40, 0}};
    auto reversed = [](END_PTS s) { return END_PTS{s.end, s.start}; };
    REGION* draws = Group(1, 1, kStraight, DCode(10, false));
    // Three of the four straights are stored backwards and out of order. The walk enters b, c and
    // d at their stored ends, so they must come out turned round to equal the forward segments.
    AddStraights(draws, {reversed(c), a, reversed(d), reversed(b)});
    // The second metric starts from the chain the first one left in order, so its totals can be
    // equal; hence the check for less or equal below.
    for (const PointMetric metric : {PointMetric::kEuclidean, PointMetric::kChebyshev}) {
        const PATH_TOTALS totals = OptimizeRegionOrder(*draws, metric);
        EXPECT_EQ(Segments(*draws), (std::vector<END_PTS>{a, b, c, d}));
        EXPECT_LE(totals.after, totals.before);
    }
    // Run again in order, nothing gets shorter: the chain stays.
    const PATH_TOTALS again = OptimizeRegionOrder(*draws, PointMetric::kEuclidean);
    EXPECT_EQ(again.after, again.before);
    EXPECT_EQ(Segments(*draws), (std::vector<END_PTS>{a, b, c, d}));
}

TEST_F(ElementOrderTest, ChebyshevTakesTheLargerOfXAndYAndTiesGoMoreNearlyVertical) {
    struct Case {
        PointMetric metric;
        std::vector<lPOINT> flashes;
        std::vector<lPOINT> expected;
    };
    // A new chain is taken only when it is shorter. Without the far flash at 30,50 early in the
    // chain, 5,0 and 0,5 would give the same length in either order. The last two cases swap these
    // flashes to show that the tie does not depend on the stored order.
    const std::vector<Case> cases = {
        // 3 right and 4 up is 4 away against 5 straight up.
        {PointMetric::kChebyshev, {{0, 0}, {0, 5}, {3, 4}}, {{0, 0}, {3, 4}, {0, 5}}},
        // Straight line: both are 5 away, the vertical one first.
        {PointMetric::kEuclidean,
         {{0, 0}, {30, 50}, {5, 0}, {0, 5}},
         {{0, 0}, {0, 5}, {5, 0}, {30, 50}}},
        {PointMetric::kEuclidean,
         {{0, 0}, {30, 50}, {0, 5}, {5, 0}},
         {{0, 0}, {0, 5}, {5, 0}, {30, 50}}},
    };
    for (const Case& c : cases) {
        REGION* flashes = Group(1, 1, kFlash, DCode(11, false));
        AddFlashes(flashes, c.flashes);
        OptimizeRegionOrder(*flashes, c.metric);
        EXPECT_EQ(FlashPoints(*flashes), c.expected);
        // Each case builds a new group on layer 1, so the old one is removed first.
        ClearLayerEntry(BankLayerEntry(kUnselectedBank, 1));
    }
}

TEST_F(ElementOrderTest, ArcsAndRoutingPathsKeepTheirOrder) {
    REGION* arcs = Group(1, 1, kArc, DCode(10, false));
    for (std::int32_t i = 0; i < 3; ++i) {
        auto* record = new ARC_RECORD;
        record->arc.start = {1000 * (2 - i), 0};
        record->arc.end = {1000 * (2 - i), 100};
        record->arc.centre = {1000 * (2 - i), 50};
        record->arc.radius = 50;
        AddRecordToRegion(arcs, record);
    }
    // Comparing the head of the chain shows that the arcs were not relinked. They lie at x 2000,
    // 1000 and 0, and the total of 0 shows that no way between them was measured.
    const ELEMENT_RECORD* first = arcs->records;
    const PATH_TOTALS totals = OptimizeRegionOrder(*arcs, PointMetric::kEuclidean);
    EXPECT_EQ(totals.before, 0);
    EXPECT_EQ(arcs->records, first);
}

TEST_F(ElementOrderTest, OptimizingTheJobReportsTheGainAndMarksItModified) {
    REGION* flashes = Group(1, 1, kFlash, DCode(10, false));
    AddFlashes(flashes, {{0, 0}, {9000, 0}, {1000, 0}, {8000, 0}});
    const PATH_TOTALS totals = OptimizeElementOrder(job(), false);
    // 9000 + 8000 + 7000 before and 9000 after; the gain of 62.5% is shown as 63.
    EXPECT_EQ(totals.before, 24000);
    EXPECT_EQ(totals.after, 9000);
    EXPECT_EQ(FlashPoints(*flashes),
              (std::vector<lPOINT>{{0, 0}, {1000, 0}, {8000, 0}, {9000, 0}}));
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"Path lengths: Old=0.024, New=0.009 mm\nImproved by 63%"});
    EXPECT_NE(Board().dataChanged, 0);
}

TEST_F(ElementOrderTest, NoBetterOrderLeavesTheJobUnmodified) {
    REGION* flashes = Group(1, 1, kFlash, DCode(10, false));
    AddFlashes(flashes, {{0, 0}, {1000, 0}, {2000, 0}});
    // Reset after the flashes are added, so that a value other than 0 at the end could come only
    // from the optimizing.
    Board().dataChanged = 0;
    OptimizeElementOrder(job(), true);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Could not find a better reordering!"});
    EXPECT_EQ(Board().dataChanged, 0);
    EXPECT_EQ(FlashPoints(*flashes), (std::vector<lPOINT>{{0, 0}, {1000, 0}, {2000, 0}}));
}

TEST_F(ElementOrderTest, SwitchedOffAndNonCurrentLayersAreNotTouched) {
    const std::vector<lPOINT> scrambled{{0, 0}, {2000, 0}, {1000, 0}};
    REGION* off = Group(1, 1, kFlash, DCode(10, false));
    AddFlashes(off, scrambled);
    // With the only filled layer switched off nothing is left to sort, which gives a message of
    // its own and not the one for finding no better order.
    SetLayerFlagBits(1, false, kLayerVisible);
    OptimizeElementOrder(job(), false);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"There were no active elements to sort!"});
    EXPECT_EQ(FlashPoints(*off), scrambled);

    platform.boxes.shown.clear();
    REGION* current = Group(2, 1, kFlash, DCode(10, false));
    AddFlashes(current, scrambled);
    REGION* other = Group(3, 1, kFlash, DCode(10, false));
    AddFlashes(other, scrambled);
    SetCurrentLayer(2);
    // With the all-layers mode off only the current layer 2 is sorted. Layer 3 stays as it was
    // although nothing has switched it off.
    SetAllLayersMode(false);
    OptimizeElementOrder(job(), false);
    EXPECT_EQ(FlashPoints(*current), (std::vector<lPOINT>{{0, 0}, {1000, 0}, {2000, 0}}));
    EXPECT_EQ(FlashPoints(*other), scrambled);
    EXPECT_EQ(FlashPoints(*off), scrambled);
}

// Stands in for the user pressing Escape: it watches the progress text and asks for the abort once
// layer 2 is announced. It returns true, so the stop comes from the abort request and not from the
// return value.
bool abortOnLayerTwo(const std::string& text) {
    if (text.find("Sorting layer 2") != std::string::npos) {
        RequestUserAbort();
    }
    return true;
}

TEST_F(ElementOrderTest, EscapeEndsWithTheCancelMessageAndDoneRegionsStayReordered) {
    const std::vector<lPOINT> scrambled{{0, 0}, {2000, 0}, {1000, 0}};
    std::vector<REGION*> groups;
    for (int layer = 1; layer <= 3; ++layer) {
        groups.push_back(Group(layer, 1, kFlash, DCode(10, false)));
        AddFlashes(groups.back(), scrambled);
    }
    {
        // The block limits the reporter's life to this one command.
        const PROGRESS_REPORTER reporter(abortOnLayerTwo);
        OptimizeElementOrder(job(), false);
    }
    // The abort request outlives the command, so it is cleared here to keep it from stopping later
    // work.
    ClearUserAbort();
    const std::vector<lPOINT> sorted{{0, 0}, {1000, 0}, {2000, 0}};
    EXPECT_EQ(FlashPoints(*groups[0]), sorted);
    // The abort is asked for when layer 2 is announced, yet its region is still finished; only
    // layer 3 is left out.
    EXPECT_EQ(FlashPoints(*groups[1]), sorted);
    EXPECT_EQ(FlashPoints(*groups[2]), scrambled);
    // The cancel ends the walk silently ("Aborted"); the totals reached show.
    EXPECT_EQ(LastErrorNumber(), kErrSilent);
    // Each finished layer goes from 3000 to 2000, so two of them give 6000 and 4000, a gain of
    // 33%.
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"Path lengths: Old=0.006, New=0.004 mm\nImproved by 33%"});
}

TEST_F(ElementOrderTest, LikeRegionsMergeInChainOrderAndBlocksAreEntered) {
    const std::uint32_t d10 = DCode(10, false);
    const std::uint32_t d11 = DCode(11, false);
    // A new group goes to the front of the chain, so the one made first ends up last.
    REGION* last = Group(1, 1, kFlash, d10);
    AddFlashes(last, {{3, 3}});
    REGION* other = Group(1, 1, kFlash, d11);
    AddFlashes(other, {{9, 9}});
    REGION* first = Group(1, 1, kFlash, d10);
    AddFlashes(first, {{1, 1}, {2, 2}});
    // Chain: first (d10), other (d11), last (d10).
    MergeLikeRegions(BankLayerEntry(kUnselectedBank, 1));
    const NODE& sublayer = *BankLayerEntry(kUnselectedBank, 1).first;
    ASSERT_EQ(sublayer.chain, first);
    ASSERT_EQ(first->next, other);
    EXPECT_EQ(other->next, nullptr);
    // The surviving region keeps its own flashes in front and takes those of the later region
    // behind them. Its box has to grow too, or 3,3 would lie outside it.
    EXPECT_EQ(FlashPoints(*first), (std::vector<lPOINT>{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_TRUE(first->box.ContainsPoint({3, 3}));
}

TEST_F(ElementOrderTest, SnappingRunFindsTheNearestIndexedPoint) {
    REGION* draws = Group(1, 1, kStraight, DCode(10, false));
    AddStraights(draws, {{{0, 0}, {100, 0}}});
    END_POINT_INDEX index({-1000, -1000, 1000, 1000}, PointMetric::kEuclidean, 2);
    index.AddRegionEndPoints(*draws);
    ASSERT_EQ(index.Count(), 2U);
    // One straight adds two nodes, its start and its end, and each can lead to the other end
    // through partner.
    EXPECT_EQ(index.Node(0).partner, 1U);
    EXPECT_TRUE(index.Node(1).end);
    // x and y go in as the search point and come back as the point found. 100,0 is about 20 away
    // and 0,0 about 80, so the straight's end wins.
    double x = 80.4;
    double y = -3.5;
    ASSERT_TRUE(index.FindNearestIndexedPoint(x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);
}

} // namespace

} // namespace kv
