/*
 * Checks how the element nearest a point is picked: first the distance rules alone, then whole
 * picks on a small board. CollectPickCandidates takes a request and leaves the candidates and the
 * best distance in the shared pick state; ChooseCandidate then takes one of them, given the
 * previous pick. The tool picks for traces and pads take no point but read the click from that
 * same state, so it has to be set before they are called. The last test moves the crosshair
 * through an installed aligner.
 */
#include "selection_board_fixture.hpp"
#include "view/selection/criterion_codes.hpp"
#include "view/selection/crosshair_alignment.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/pick_candidates.hpp"
#include "view/selection/pick_distances.hpp"
#include "view/selection/selection_criteria.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace kv::view {

namespace {

TEST(PickDistancesTest, EachKindHasItsRule) {
    // Across the middle: the perpendicular, rounded.
    EXPECT_EQ(DrawLineDistance({{0, 0}, {100, 0}}, {50, 7}), 7u);
    // The foot of the perpendicular is (50, 50), 70.71 away, which rounds to 71.
    EXPECT_EQ(DrawLineDistance({{0, 0}, {100, 100}}, {0, 100}), 71u);
    // Beyond an end: the Manhattan distance to it.
    EXPECT_EQ(DrawLineDistance({{0, 0}, {100, 0}}, {110, 5}), 15u);
    // Unlike the line distance, the perpendicular has no fallback beyond an end and gives
    // kNoPickDistance.
    EXPECT_EQ(DrawPerpendicularDistance({{0, 0}, {100, 0}}, {110, 5}), kNoPickDistance);
    // A point draw: Euclidean.
    EXPECT_EQ(DrawLineDistance({{0, 0}, {0, 0}}, {3, 4}), 5u);
    // Manhattan distance to the nearer end: 40 + 10 to (100, 0), against 70 to the start.
    EXPECT_EQ(DrawEndDistance({{0, 0}, {100, 0}}, {60, 10}), 50u);
    // The sum of 4,000,000,000 is too large for a signed 32-bit value but still fits an unsigned
    // one.
    EXPECT_EQ(ManhattanDistance({-1000000000, -1000000000}, {1000000000, 1000000000}), 4000000000u);
    // A circle: |distance from the centre - radius|, inside and out.
    const lARC circle = lARC::SetCircle({0, 0}, 100);
    // (30, 40) is 50 from the centre, so it is 50 inside the circle of radius 100; (0, 250) is 150
    // outside.
    EXPECT_EQ(ArcLineDistance(circle, {30, 40}), 50u);
    EXPECT_EQ(ArcLineDistance(circle, {0, 250}), 150u);
}

using PickCandidatesTest = SelectionBoardTest;

// The predicate accepts every layer number; the kinds, the limit and the trace rule keep their
// defaults until a test narrows them.
PICK_REQUEST AllLayersAt(lPOINT point) {
    PICK_REQUEST request;
    request.point = point;
    request.layers = SET_OF_SMALL_INTS([](int) { return true; }, 0);
    return request;
}

int PickLayer(const std::optional<PICK_CANDIDATE>& chosen) {
    return chosen ? GetRegionLayerNumber(chosen->element.region) : 0;
}

TEST_F(PickCandidatesTest, RepeatedPicksAtOnePlaceStepThroughTheTie) {
    Pad(5, {100, 100});
    Pad(2, {100, 100});
    std::optional<SELECTED_EL> previous;
    std::vector<int> layers;
    for (int pick = 0; pick < 3; ++pick) {
        CollectPickCandidates(AllLayersAt({100, 100}));
        const auto chosen = ChooseCandidate(previous);
        layers.push_back(PickLayer(chosen));
        // The element just taken is handed to the next choice, which then moves on to the other
        // pad. Layer 2 comes first although the pad on layer 5 was added first, and the third pick
        // starts again at layer 2.
        previous = SelectedElOf(*chosen, 0);
    }
    EXPECT_EQ(layers, (std::vector<int>{2, 5, 2}));
    EXPECT_EQ(ThePickState().search.steppingIndex, -1);
}

TEST_F(PickCandidatesTest, InsideAPolygonANearerTraceWins) {
    Square(1, {0, 0}, 10000);
    const DBP trace = Trace(2, {4000, 5000}, {6000, 5000});
    // The trace is 100 away and the polygon's nearest edge 4900. Lying inside the polygon does not
    // count as distance 0, or the trace could not win.
    CollectPickCandidates(AllLayersAt({5000, 5100}));
    const auto chosen = ChooseCandidate(std::nullopt);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->element, trace);
    EXPECT_EQ(ThePickState().search.best, 100u);
    // Nearer the polygon's edge than the trace, the polygon wins.
    CollectPickCandidates(AllLayersAt({5000, 9990}));
    EXPECT_EQ(ChooseCandidate(std::nullopt)->element.region->kind, kRegionKind);
}

TEST_F(PickCandidatesTest, TheKindsAndTheLimitNarrowThePick) {
    Trace(1, {0, 0}, {100, 0});
    Pad(1, {50, 500});
    PICK_REQUEST request = AllLayersAt({50, 1});
    // The trace is only 1 from the point and the pad far off, yet the pad is the one candidate:
    // kinds are sorted out before distances are compared.
    request.kinds = CriterionPickKinds(kCriterionPads);
    CollectPickCandidates(request);
    ASSERT_EQ(ThePickState().search.candidates.size(), 1u);
    EXPECT_EQ(ThePickState().search.candidates[0].element.region->kind, kFlash);
    // A limit of 0 takes only what lies exactly at the point.
    request = AllLayersAt({50, 1});
    request.maxDistance = 0;
    CollectPickCandidates(request);
    EXPECT_TRUE(ThePickState().search.candidates.empty());
    request.point = {50, 0};
    CollectPickCandidates(request);
    EXPECT_EQ(ThePickState().search.candidates.size(), 1u);
    EXPECT_EQ(ThePickState().search.best, 0u);
}

TEST_F(PickCandidatesTest, AnEndPointPickNeedsAnEndInTheVisibleWindow) {
    Trace(1, {-5000, 0}, {5000, 0});
    // Both ends, at x -5000 and 5000, are outside this window while the middle of the trace is
    // inside it.
    TheView().visibleWindow = {-1000, -1000, 1000, 1000};
    PICK_REQUEST request = AllLayersAt({0, 10});
    request.traceRule = TraceRule::kEnds;
    CollectPickCandidates(request);
    EXPECT_TRUE(ThePickState().search.candidates.empty());
    // The line rule still finds it.
    request.traceRule = TraceRule::kLine;
    CollectPickCandidates(request);
    EXPECT_EQ(ThePickState().search.best, 10u);
}

TEST_F(PickCandidatesTest, AnEndTieGoesToTheTraceWhoseLineIsNearer) {
    // Both end at the origin; the point lies along the second.
    Trace(1, {0, 0}, {1000, 1000});
    const DBP along = Trace(2, {0, 0}, {1000, 0});
    PICK_REQUEST request = AllLayersAt({3, 0});
    request.traceRule = TraceRule::kEnds;
    CollectPickCandidates(request);
    // Both ends are 3 away. The first trace's line is about 2 from the point and the second's is
    // 0, so only the second stays as a candidate.
    ASSERT_EQ(ThePickState().search.candidates.size(), 1u);
    EXPECT_EQ(ThePickState().search.candidates[0].element, along);
}

TEST_F(PickCandidatesTest, ATraceEndCountsUnlessTheLineComesNearer) {
    Trace(4, {0, 0}, {1000, 0});
    const struct {
        lPOINT click;
        lPOINT picked;
    } cases[] = {
        // The line (400) nearer than the nearest end (403): the line's point.
        {{3, 400}, {3, 0}},
        // Beyond the start the line does not reach: the end.
        {{-5, 2}, {0, 0}},
        // Exactly at an end.
        {{1000, 0}, {1000, 0}},
    };
    for (const auto& c : cases) {
        ThePickState().search.clickPoint = c.click;
        ELEMENT_REC rec;
        lPOINT picked{0, 0};
        ASSERT_TRUE(PickTraceAtEnds(scope.job(), true, rec, &picked));
        EXPECT_EQ(picked, c.picked) << c.click.x << ", " << c.click.y;
    }
    // The pick also heeds the kinds set for the tool: with pads alone allowed, a click that lies
    // exactly at the trace's end finds nothing.
    ThePickState().search.toolKinds = kPickPads;
    ELEMENT_REC rec;
    EXPECT_FALSE(PickTraceAtEnds(scope.job(), true, rec, nullptr));
}

TEST_F(PickCandidatesTest, APadPickCanLeaveOutNegativeAndScratchLayers) {
    Pad(2, {0, 0});
    Pad(3, {40, 0});
    Trace(1, {10, 0}, {30, 0});
    SetLayerFlagBits(2, true, kLayerNegative);
    // The pad on layer 2 is 15 from the click and the one on layer 3 is 25, so layer 3 wins only
    // when negative layers are left out. The trace under the click is no pad and is passed over.
    ThePickState().search.clickPoint = {15, 0};
    ELEMENT_REC rec;
    ASSERT_TRUE(PickPad(scope.job(), rec, false));
    EXPECT_EQ(rec.layer, 2);
    ASSERT_TRUE(PickPad(scope.job(), rec, true));
    EXPECT_EQ(rec.layer, 3);
    EXPECT_EQ(rec.kind, kFlash);
}

TEST_F(PickCandidatesTest, TheCrosshairAlignsToTheClosestElementWithinTheTolerance) {
    PickingCrosshairAligner aligner;
    SetCrosshairAligner(&aligner);
    Pad(3, {1000, 2000});
    TheView().crosshair = {1010, 2000};
    // The crosshair is 10 from the pad's centre: a tolerance of 5 leaves it where it is, while -1
    // lets it move.
    EXPECT_FALSE(AlignCrosshairToClosest(TheView(), 5));
    EXPECT_EQ(TheView().crosshair, (lPOINT{1010, 2000}));
    EXPECT_TRUE(AlignCrosshairToClosest(TheView(), -1));
    EXPECT_EQ(TheView().crosshair, (lPOINT{1000, 2000}));
    // The aligner is a local object known by its address, so it has to be taken out before the
    // test ends or the pointer would dangle.
    SetCrosshairAligner(nullptr);
}

} // namespace

} // namespace kv::view
