/*
 * Runs RemovePads on small hand-placed boards and on one imported board, and tests the crossing
 * geometry on its own. The board tests place pads and traces, run the removal and compare the
 * returned count, the flashes left and the board after an undo or a refusal. In the geometry tests
 * MakePadReach widens a pad by half the trace width, AddSegmentCrossings records where a segment
 * meets that reach, and WalkCrossingRun turns the records into points or pieces. The imported
 * board is checked against an oracle that measures the reached pads separately.
 */
#include "../board/command_board.hpp"
#include "edit/pads/pad_removal.hpp"
#include "edit/pads/trace_crossings.hpp"
#include "foundation/reporting/progress.hpp"
#include "progress_texts.hpp"
#include "recorded_statements.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "unused_pad_oracle.hpp"

#include <cmath>
#include <vector>

namespace kv {

namespace {

// Place fills layer 1 with nine pads and three traces, and Run works on that layer alone. Place
// sets the shapes of D11 and D12, so a test that doesn't call it has to define them itself.
class PadRemovalTest : public CommandBoardTest {
protected:
    std::uint32_t RectDCode(std::int32_t number, std::int32_t w, std::int32_t h) {
        dcodes().SetDCodeShape(number, MakeShape(kShapeRect, w, h));
        return dcodes().GetDCodeIndex(number);
    }
    // OpenRegion has to come first: AddStraightElement takes no position or D-code and adds to the
    // region just opened.
    static void Trace(const POSITION& position, END_PTS segment, std::uint32_t dcode) {
        OpenRegion(position, kStraight, dcode);
        AddStraightElement(segment);
    }

    // Layer 1, round pads of 100 (D10) and a 20-wide trace (D11): the pad at
    // 0 is reached by the trace's end, the one at 2000 is missed by 10 (a
    // pad gap of 10 reaches it), the one at 1000 is alone. Two identical
    // pads at 5000; a small pad (D12, 40) within the pad at 6000 and one
    // sticking out of the pad at 7000.
    void Place() {
        const std::uint32_t d11 = RoundDCode(11, 20);
        const std::uint32_t d12 = RoundDCode(12, 40);
        const POSITION at{kUnselectedBank, 1, 1};
        for (const lPOINT p :
             {lPOINT{0, 0}, {1000, 0}, {2000, 0}, {5000, 0}, {5000, 0}, {6000, 0}, {7000, 0}}) {
            Pad(at, p, d10);
        }
        // The small pad's top edge lies at 20 + 20 = 40, below the large pad's 50, so it is
        // stacked.
        Pad(at, {6000, 20}, d12);
        // Here the top edge lies at 40 + 20 = 60, past 50, so this pad stays in the stacked case.
        Pad(at, {7000, 40}, d12);
        Trace(at, {{-500, 0}, {-40, 0}}, d11);
        // 70 between the centre lines, less the pad radius 50 and the half width 10, leaves the
        // gap of 10.
        Trace(at, {{2000, 70}, {2600, 70}}, d11);
        Trace(at, {{6000, 300}, {7000, 300}}, d11);
        ComputeActiveLayerRange();
    }

    // Returns the number of pads found, or -1 when the run is refused. With the transfer flag,
    // destination 0 selects the removed pads on their own layer, while a layer number moves them
    // there. The last setting, the centre offset, stays 0.
    static int Run(std::uint8_t flags, std::int32_t gap = 0, int destination = 0) {
        PAD_REMOVAL_SETTINGS settings{flags, gap, 0};
        PAD_REMOVAL_TARGET target;
        target.layers.Set(1, true);
        target.destination = destination;
        return RemovePads(settings, target);
    }
};

TEST_F(PadRemovalTest, UnusedAndStackedPadsAreDeleted) {
    struct Case {
        std::uint8_t flags;
        std::int32_t gap;
        int found;
        std::vector<lPOINT> left;
    };
    const std::vector<Case> cases = {
        // Unused: everything but the pad the trace reaches; the 6000 and
        // 7000 pads of D10 lie 300 away from their trace, so they go too.
        {kPadRemovalUnused, 0, 8, {{0, 0}}},
        {kPadRemovalUnused, 10, 7, {{0, 0}, {2000, 0}}},
        // Stacked: one of the two identical pads and the small pad within.
        {kPadRemovalStacked,
         0,
         2,
         {{0, 0}, {1000, 0}, {2000, 0}, {5000, 0}, {6000, 0}, {7000, 0}, {7000, 40}}},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty board and undo list, so the undo below can't reach back
        // into the case before.
        ClearAllBanks();
        ClearUndo();
        Place();
        const std::vector<std::string> before = Snapshot();
        EXPECT_EQ(Run(c.flags, c.gap), c.found) << int{c.flags} << " gap " << c.gap;
        EXPECT_EQ(FlashesOf(kUnselectedBank, 1), c.left) << int{c.flags} << " gap " << c.gap;
        EXPECT_EQ(platform.BoxTexts().back(), FormatString("%d found", c.found));
        EXPECT_TRUE(UndoLastStep());
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(PadRemovalTest, CrossingPointsLieAHalfWidthInsideThePad) {
    const std::uint32_t d11 = RoundDCode(11, 20);
    FLASH_RECORD pad;
    pad.point = {0, 0};
    ELEMENT_RECORD trace;
    CROSSING_SEARCH search;
    search.pads.Add({.start = pad.point, .end = pad.point, .element = &pad});
    // Pad sizes are half sizes, so 50 is the radius of a round pad of 100. MakePadReach adds the
    // half trace width, 10, which puts the crossings at 60 from the centre.
    search.pad = {kReachRound, 50, 50};
    ASSERT_TRUE(MakePadReach(search.pad, 10, search.reach));
    search.markReach = search.reach;
    // The inward step of the walk is half the width of this D-code: 20 / 2 = 10.
    search.traceDcode = d11;
    AddSegmentCrossings(search, {{-300, 0}, {300, 0}}, &trace);
    const auto points = [&search](const CROSSING_WALK& walk) {
        std::vector<END_PTS> made;
        WalkCrossingRun(search, 0, walk, [&made](const END_PTS& p) { made.push_back(p); });
        return made;
    };
    // Entering at -60 and leaving at 60; 10 in towards the centre.
    EXPECT_EQ(points({.mode = kWalkOnePoint}),
              (std::vector<END_PTS>{{{-50, 0}, {-50, 0}}, {{50, 0}, {50, 0}}}));
    // Offsets along the trace: subtracted entering, added leaving.
    CROSSING_WALK two{.mode = kWalkTwoPoints, .hasOffsets = true};
    // Entering, (-50, 0) less each offset gives (-50, -20) and (-50, 20); leaving, (50, 0) plus
    // each offset gives (50, 20) and (50, -20).
    two.offsets[0] = {0, 20};
    two.offsets[1] = {0, -20};
    EXPECT_EQ(points(two), (std::vector<END_PTS>{{{-50, -20}, {-50, 20}}, {{50, 20}, {50, -20}}}));
}

TEST_F(PadRemovalTest, TheDCodeLoopShowsWhatItWorksOn) {
    Place();
    RecordedProgressTexts().clear();
    {
        // The block ends the reporter's life, and with it the recording, before the texts are
        // read.
        const PROGRESS_REPORTER reporter(RecordProgressText);
        Run(kPadRemovalUnused);
    }
    const std::vector<std::string>& texts = RecordedProgressTexts();
    for (const char* text : {"Working on D Code 10, layer 1", "Working on D Code 12, layer 1"}) {
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 1) << text;
    }
}

TEST_F(PadRemovalTest, EveryRunRecordsItsStatement) {
    RecordedMacroStatements statements;
    SetFileServices(&statements);
    Place();
    Run(kPadRemovalUnused | kPadRemovalTransfer | kPadRemovalClearDestination, 20, 3);
    // Reset before the first ASSERT can return early, because the services object is a local that
    // dies with the test.
    SetFileServices(nullptr);
    ASSERT_EQ(statements.statements.size(), 1U);
    EXPECT_EQ(statements.statements[0].arguments,
              (MacroArguments{true, false, false, false, true, false, false, 20, 0}));
}

// The small pads at 0 and 60 lie exactly 30 from the large one at 30. A distance equal to the
// offset counts, so both go and the large pad stays. The pad at 500 is 440 from its nearest
// neighbour and is kept.
TEST_F(PadRemovalTest, CentreOffsetKeepsOneOfTheLargest) {
    const std::uint32_t d12 = RoundDCode(12, 40);
    const POSITION at{kUnselectedBank, 1, 1};
    Pad(at, {0, 0}, d12);
    Pad(at, {30, 0}, d10);
    Pad(at, {60, 0}, d12);
    Pad(at, {500, 0}, d12);
    ComputeActiveLayerRange();
    PAD_REMOVAL_SETTINGS settings{kPadRemovalCentreOffset, 0, 30};
    PAD_REMOVAL_TARGET target;
    target.layers.Set(1, true);
    EXPECT_EQ(RemovePads(settings, target), 2);
    EXPECT_EQ(FlashesOf(kUnselectedBank, 1), (std::vector<lPOINT>{{30, 0}, {500, 0}}));
}

TEST_F(PadRemovalTest, TransferringSelectsOrMovesTheRemovedPads) {
    Place();
    EXPECT_EQ(Run(kPadRemovalUnused | kPadRemovalTransfer, 10), 7);
    EXPECT_EQ(FlashesOf(kUnselectedBank, 1), (std::vector<lPOINT>{{0, 0}, {2000, 0}}));
    EXPECT_EQ(FlashesOf(kSelectedBank, 1).size(), 7U);

    ClearAllBanks();
    ClearUndo();
    Place();
    // This pad already sits on the destination layer and must go before the others arrive; without
    // the clearing, layer 3 would end up with eight pads.
    Pad({kUnselectedBank, 3, 1}, {9, 9}, d10);
    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(Run(kPadRemovalUnused | kPadRemovalTransfer | kPadRemovalClearDestination, 10, 3), 7);
    EXPECT_EQ(FlashesOf(kUnselectedBank, 1), (std::vector<lPOINT>{{0, 0}, {2000, 0}}));
    const std::vector<lPOINT> moved = FlashesOf(kUnselectedBank, 3);
    EXPECT_EQ(moved.size(), 7U) << "the destination was cleared first";
    EXPECT_EQ(std::count(moved.begin(), moved.end(), lPOINT{9, 9}), 0);
    // Clearing layer 3 and moving the pads form one step, so a single undo brings back both.
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PadRemovalTest, ErrorsAndStopsLeaveTheBoardAsItWas) {
    struct Case {
        int shapeKind;
        const char* box;
    };
    const Case cases[] = {
        {kShapeRect, "Traces drawn with rectangular aperture"},
        {kShapeEmpty, "The shape of D13 is undefined"},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        Place();
        dcodes().SetDCodeShape(13, MakeShape(c.shapeKind, c.shapeKind == kShapeRect ? 20 : 0,
                                             c.shapeKind == kShapeRect ? 20 : 0));
        const std::uint32_t d13 = dcodes().GetDCodeIndex(13);
        // The rectangle is refused as the aperture of a draw and the undefined shape as that of a
        // pad, so each case adds the matching element.
        if (c.shapeKind == kShapeRect) {
            Trace({kUnselectedBank, 1, 1}, {{0, 500}, {100, 500}}, d13);
        } else {
            Pad({kUnselectedBank, 1, 1}, {0, 900}, d13);
        }
        const std::vector<std::string> before = Snapshot();
        EXPECT_EQ(Run(kPadRemovalUnused | kPadRemovalStacked), -1);
        EXPECT_EQ(Snapshot(), before) << c.box;
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_NE(platform.BoxTexts().back().find(c.box), std::string::npos)
            << platform.BoxTexts().back();
    }
    ExpectFailuresLeaveBoard(
        [this] {
            // Place flashes with D10 but sets shapes for D11 and D12 alone, so this setup gives
            // D10 its shape.
            RoundDCode(10, 100);
            Place();
        },
        [] { Run(kPadRemovalUnused | kPadRemovalStacked | kPadRemovalCentreOffset); });
}

// A search over hand-placed pads, without a board walk.
class TraceCrossingsTest : public ::testing::Test {
protected:
    void AddPad(lPOINT at, ELEMENT_RECORD* element) {
        search.pads.Add({.start = at, .end = at, .element = element});
    }
    // Call it after the last AddPad, since it sorts the pads, and before AddSegmentCrossings,
    // which needs the reach. A failed ASSERT here returns from this helper only; the calling test
    // goes on.
    void Prepare(std::int32_t halfPad, std::int32_t halfTrace) {
        search.pads.Sort();
        search.pad = {kReachRound, halfPad, halfPad};
        ASSERT_TRUE(MakePadReach(search.pad, halfTrace, search.reach));
        search.markReach = search.reach;
    }
    std::vector<std::int32_t> Kinds() const {
        std::vector<std::int32_t> kinds;
        for (const INT_P& p : search.crossings) {
            kinds.push_back(p.kind);
        }
        return kinds;
    }

    CROSSING_SEARCH search;
    FLASH_RECORD first;
    FLASH_RECORD second;
    ELEMENT_RECORD trace;
};

// With a reach of 60 the pads cover -60 to 60 and 20 to 140, so the edges come at -60, 20, 60 and
// 140. Those at 20 and 60 lie within the other pad's reach and become inner records, which leaves
// one way in and one way out.
TEST_F(TraceCrossingsTest, OverlappingPadsKeepOnlyTheOuterEntryAndExit) {
    AddPad({0, 0}, &first);
    AddPad({80, 0}, &second);
    Prepare(50, 10);
    // Written from its far end: the run still goes in the direction order.
    AddSegmentCrossings(search, {{300, 0}, {-300, 0}}, &trace);
    EXPECT_EQ(Kinds(), (std::vector<std::int32_t>{kCrossingEnters, kCrossingInner, kCrossingInner,
                                                  kCrossingLeaves}));
    EXPECT_EQ(search.crossings.front().point, (lPOINT{-60, 0}));
    EXPECT_EQ(search.crossings.back().point, (lPOINT{140, 0}));
    EXPECT_EQ(FindCrossingRun(search, &trace), nullptr) << "the index is built by the pass";
    for (const EDGE_RECORD& pad : search.pads.Records()) {
        EXPECT_EQ(pad.state, kEdgeRecordReached);
    }
}

// Both ends lie about 21 from the centre, inside the reach of 60, so no edge is crossed. The one
// inner record names no pad; the contact shows in the state of the pad itself, while the pad at
// 1000 stays free.
TEST_F(TraceCrossingsTest, ASegmentWithinAPadGivesOneInnerRecord) {
    AddPad({0, 0}, &first);
    AddPad({1000, 0}, &second);
    Prepare(50, 10);
    AddSegmentCrossings(search, {{-20, 5}, {20, -5}}, &trace);
    ASSERT_EQ(Kinds(), (std::vector<std::int32_t>{kCrossingInner}));
    EXPECT_EQ(search.crossings[0].pad, nullptr);
    EXPECT_EQ(search.pads.Records()[0].state, kEdgeRecordReached);
    EXPECT_EQ(search.pads.Records()[1].state, kEdgeRecordFree);
}

TEST_F(TraceCrossingsTest, TheTraceOutsidePadsComesInPieces) {
    // Sizes well above the 0.4 mil within which a piece counts as uncut.
    AddPad({0, 0}, &first);
    AddPad({80000, 0}, &second);
    AddPad({5000000, 0}, &second);
    Prepare(50000, 10000);
    const auto pieces = [this](END_PTS segment) {
        // The pads are kept but the crossings go: the walk starts at record 0 and would otherwise
        // meet those of the previous segment.
        search.crossings.clear();
        AddSegmentCrossings(search, segment, &trace);
        std::vector<END_PTS> made;
        const CROSSING_RUN_RESULT result = WalkCrossingRun(
            search, 0, {}, [&made](const END_PTS& piece) { made.push_back(piece); });
        // One segment makes one run, so the walk ends at the end of the list; without crossings
        // both values are 0.
        EXPECT_EQ(result.next, search.crossings.size());
        return made;
    };
    // Through the two overlapping pads: before and after them.
    EXPECT_EQ(pieces({{-300000, 0}, {300000, 0}}),
              (std::vector<END_PTS>{{{-300000, 0}, {-60000, 0}}, {{140000, 0}, {300000, 0}}}));
    // Out of both pads from inside the first, written from the far end: the
    // one piece after them.
    EXPECT_EQ(pieces({{1000000, 0}, {0, 0}}), (std::vector<END_PTS>{{{140000, 0}, {1000000, 0}}}));
    // Inside a pad, and a trace no pad cuts: nothing.
    EXPECT_TRUE(pieces({{-10000, 0}, {10000, 0}}).empty());
    EXPECT_TRUE(pieces({{-300000, 500000}, {300000, 500000}}).empty());
}

TEST(PadReach, ShapesOfTheReach) {
    struct Case {
        CROSSING_PAD pad;
        lPOINT point;
        bool inside;
    };
    // Half trace 10: a round pad of radius 50 reaches 60; a 100 x 40
    // rectangle reaches a 120 x 60 box with square corners; an obround 100 x
    // 40 a stadium of radius 30 whose straight part runs 30 either side.
    const Case cases[] = {
        {{kReachRound, 50, 50}, {60, 0}, true},     {{kReachRound, 50, 50}, {43, 43}, false},
        {{kReachRound, 50, 50}, {42, 42}, true},    {{kReachRect, 50, 20}, {60, 30}, true},
        {{kReachRect, 50, 20}, {61, 0}, false},     {{kReachOblongX, 50, 20}, {30, 30}, true},
        {{kReachOblongX, 50, 20}, {52, 22}, false}, {{kReachOblongX, 50, 20}, {60, 0}, true},
        {{kReachOblongY, 20, 50}, {0, 60}, true},   {{kReachOblongY, 20, 50}, {22, 52}, false},
    };
    // For the round pad, (42, 42) gives 3528, within 60 squared = 3600, and (43, 43) gives 3698,
    // outside. The obround's end caps are centred 50 - 20 = 30 from the middle, so (52, 22) is
    // (22, 22) from a cap centre: 968 against 30 squared = 900, outside.
    for (const Case& c : cases) {
        PAD_REACH reach;
        ASSERT_TRUE(MakePadReach(c.pad, 10, reach));
        // The pad is placed away from the origin, so measuring from (0, 0) instead of the pad
        // centre would fail.
        EXPECT_EQ(PointInPadReach(reach, {1000, 1000}, {1000 + c.point.x, 1000 + c.point.y}),
                  c.inside)
            << int{c.pad.type} << " " << c.point.x << "," << c.point.y;
    }
}

// The real board's unused pads, against a check that measures every pad's
// aperture against every draw.
class SamplePadRemovalTest : public CommandBoardTest {
protected:
    void SetUp() override { KV_SKIP_WITHOUT_SAMPLES(); }
};

TEST_F(SamplePadRemovalTest, UnusedPadsAreThoseNoTraceReaches) {
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_GT(layer, 0);
    ComputeActiveLayerRange();
    // Has to be measured before RemovePads takes away the flashes it looks at.
    const ORACLE_LAYER oracle = ReachedFlashes(layer);
    // These two checks keep the comparison from passing on nothing: the layer must hold many
    // flashes, and some must be unreached.
    ASSERT_GT(oracle.flashes.size(), 500U);
    ASSERT_LT(oracle.reached.size(), oracle.flashes.size());
    const std::vector<std::string> before = Snapshot();
    PAD_REMOVAL_SETTINGS settings{kPadRemovalUnused, 0, 0};
    PAD_REMOVAL_TARGET target;
    target.layers.Set(layer, true);
    EXPECT_EQ(RemovePads(settings, target),
              static_cast<int>(oracle.flashes.size() - oracle.reached.size()));
    EXPECT_EQ(FlashesOf(kUnselectedBank, layer), oracle.reached);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
}

} // namespace

} // namespace kv
