/*
 * Builds small selections by hand and runs the editing commands on them: shaving pads to a gap,
 * turning a selection into one pad, extending traces and moving the centre of a custom shape.
 * Geometry is checked in database units, while refusals are checked through message boxes, beeps,
 * status text and return values. The final tests replace the edit engines with lambdas, which
 * shows what the command layer does around them. Elements go straight into the selected bank, so
 * no separate selection step is needed.
 */
#include "../view/selection_board_fixture.hpp"
#include "app/document/one_pad_conversion.hpp"
#include "app/document/pad_shave_commands.hpp"
#include "app/document/selection_edit_commands.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kv {

namespace {

// Lengths are written as multiples of this and stay whole 32-bit units; the longest here, 100 mil,
// is 1,000,000.
constexpr std::int32_t kMil = 10000;

// The REGIONs of one bank's layer, every sub-layer.
std::vector<const REGION*> RegionPointersOfLayer(std::uint32_t bank, int layer) {
    // The pointers refer to regions the board owns, so they are good until the next edit of that
    // bank. The layer is used as an index without a range check.
    std::vector<const REGION*> regions;
    for (const SUBLAYER* s = Board().banks[bank].entries[static_cast<std::size_t>(layer)].first;
         s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            regions.push_back(r);
        }
    }
    return regions;
}

// A database of 10,000 units per mil shown in mil; D-code 13 a 20-mil square,
// 10 a 10-mil round for traces.
class SelectionEditingTest : public view::SelectionBoardTest {
protected:
    // The units member is set up before this body runs. d13 holds the index that regions and
    // records use, while the shape call takes the D-code number 13. The status text is cleared
    // last, so a text found later comes from the command under test.
    SelectionEditingTest() {
        dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 10 * kMil, 0));
        d13 = dcodes().GetOrAddDCodeIndex(13);
        dcodes().SetDCodeShape(13, MakeShape(kShapeSquare, 20 * kMil, 0));
        ClearStatusText();
    }
    // The engines are global, and a test may store a lambda that refers to its local variables.
    // They are emptied here so that no later call reaches variables that are gone.
    ~SelectionEditingTest() override { SelectionEditEngines() = {}; }

    // The open region decides bank, layer, kind and D-code for the element added next. The
    // returned position then points at that new element, so a test can look at it again after an
    // edit.
    DBP SelectedSquare(int layer, lPOINT p) {
        OpenRegion({kSelectedBank, layer, 1}, kFlash, d13);
        AddFlashElement(p);
        return Board().currentDbp;
    }
    DBP SelectedTrace(int layer, lPOINT a, lPOINT b) {
        OpenRegion({kSelectedBank, layer, 1}, kStraight, d10);
        AddStraightElement({a, b});
        return Board().currentDbp;
    }
    // The clear polygons the shave left selected on the layer, as their boxes.
    static std::vector<lRECT> ShavedBoxes(int layer) {
        // The region's kind is tested in the loop condition, before the cast, so pads and traces
        // that are still selected are skipped. The box is that of the group's first polygon.
        std::vector<lRECT> boxes;
        for (const REGION* region : RegionPointersOfLayer(kSelectedBank, layer)) {
            for (const ELEMENT_RECORD* r = region->records;
                 region->kind == kRegionKind && r != nullptr; r = r->next) {
                boxes.push_back(static_cast<const REGION_RECORD*>(r)->group.polys->box);
            }
        }
        return boxes;
    }

    DisplayUnitsScope units{kUnitsMil, 1000};
    std::uint32_t d13 = 0;
};

TEST_F(SelectionEditingTest, TwoPadsShavedToTheGapLoseOneMilEach) {
    // Facing edges at 10 and 18 mil.
    SelectedSquare(1, {0, 0});
    // Half of 20 mil is 10, so the edges face each other at 10 and 28 - 10 = 18, a gap of 8.
    // Asking for 10 takes 1 mil from each pad, which puts the new edges at 9 and 19.
    SelectedSquare(1, {28 * kMil, 0});
    ASSERT_TRUE(CanShavePadsToGap());
    ASSERT_TRUE(ShavePadsToGap(10 * kMil));
    const std::vector<lRECT> boxes = ShavedBoxes(1);
    ASSERT_EQ(boxes.size(), 2u);
    // The order in which the two clear regions are stored is not part of the test, so they are
    // sorted by their left edge. The gap check allows 2 units because each edge may be off by one.
    const lRECT& left = boxes[0].minx < boxes[1].minx ? boxes[0] : boxes[1];
    const lRECT& right = boxes[0].minx < boxes[1].minx ? boxes[1] : boxes[0];
    // What is left of the pads ends where the clear regions begin.
    EXPECT_NEAR(left.minx, 9 * kMil, 1);
    EXPECT_NEAR(right.maxx, 19 * kMil, 1);
    EXPECT_NEAR(right.maxx - left.minx, 10 * kMil, 2);
    EXPECT_EQ(RegionPointersOfLayer(kUnselectedBank, 1).size(), 1u);
}

TEST_F(SelectionEditingTest, PadNearATraceLosesTwoMilAndTheTraceStays) {
    SelectedSquare(1, {0, 0});
    // The trace's edge at 18 mil: 8 mil from the pad.
    const DBP trace = SelectedTrace(1, {23 * kMil, -50 * kMil}, {23 * kMil, 50 * kMil});
    // A copy, because the record itself is read again after the shave and must compare equal.
    const END_PTS before = static_cast<const STRAIGHT_RECORD*>(trace.element)->segment;
    ASSERT_TRUE(ShavePadsToGap(10 * kMil));
    const std::vector<lRECT> boxes = ShavedBoxes(1);
    ASSERT_EQ(boxes.size(), 1u);
    // The trace may not be cut, so the pad gives up the whole missing distance: 10 - 2 = 8 mil.
    EXPECT_NEAR(boxes[0].minx, 8 * kMil, 1);
    EXPECT_EQ(static_cast<const STRAIGHT_RECORD*>(trace.element)->segment, before);
}

TEST_F(SelectionEditingTest, WideEnoughGapIsReportedAndNothingChanges) {
    SelectedSquare(1, {0, 0});
    SelectedSquare(1, {28 * kMil, 0});
    // The gap is 8 mil and 5 is asked for. The message shows the measured gap in display units,
    // not the one requested.
    EXPECT_FALSE(ShavePadsToGap(5 * kMil));
    ASSERT_EQ(platform.BoxTexts().size(), 1u);
    EXPECT_EQ(platform.BoxTexts()[0], "Gap is already large enough (8)");
    EXPECT_TRUE(ShavedBoxes(1).empty());
}

TEST_F(SelectionEditingTest, PostedShaveWithThreeElementsBeepsAndChangesNothing) {
    SelectedSquare(1, {0, 0});
    SelectedSquare(1, {28 * kMil, 0});
    SelectedSquare(1, {56 * kMil, 0});
    // The shave is called even though the query says no, as a posted command would do. It has to
    // repeat the check itself, and it refuses with a beep instead of a box.
    EXPECT_FALSE(CanShavePadsToGap());
    EXPECT_FALSE(ShavePadsToGap(10 * kMil));
    EXPECT_EQ(platform.boxes.beeps.size(), 1u);
    EXPECT_TRUE(platform.BoxTexts().empty());
    EXPECT_TRUE(ShavedBoxes(1).empty());
    EXPECT_EQ(CountIn(kSelectedBank), 3u);
}

TEST_F(SelectionEditingTest, PadsAgainstATraceAreClearedWithinTheGap) {
    SelectedSquare(1, {0, 0});
    SelectedSquare(1, {0, 100 * kMil});
    SelectedTrace(1, {23 * kMil, -50 * kMil}, {23 * kMil, 50 * kMil});
    // Classifying and shaving are two steps: an empty refusal means the pads and the trace were
    // found and may be passed on.
    const PADS_AND_TRACE selection = ClassifyPadsAndTrace();
    ASSERT_EQ(selection.refusal, "");
    EXPECT_EQ(selection.pads.size(), 2u);
    ASSERT_TRUE(ShavePadsFromTrace(selection, 10 * kMil));
    const std::vector<lRECT> boxes = ShavedBoxes(1);
    // Only the first pad is touched. The trace ends at y = 50 plus its 5-mil radius, while the
    // second pad starts at 90, so it lies 35 mil away, beyond the gap.
    ASSERT_EQ(boxes.size(), 1u);
    // The piece inside the widened trace, grown by a twentieth of the gap.
    EXPECT_NEAR(boxes[0].minx, 8 * kMil - kMil / 4, 2);
}

TEST_F(SelectionEditingTest, PadsAgainstATraceRefusals) {
    struct CASE {
        const char* name;
        std::function<void()> make;
        const char* refusal;
    };
    // Each row holds a function, because its elements may be added only after the loop has emptied
    // the bank. The two-layer row has no trace either, yet it gets the layer message, so the layer
    // check comes first.
    const std::vector<CASE> cases{
        {"no pads",
         [this] {
             SelectedTrace(1, {0, 0}, {kMil, 0});
         },
         "There are no pads in the selection"},
        {"no trace",
         [this] {
             SelectedSquare(1, {0, 0});
         },
         "There is no trace in the selection"},
        {"two layers",
         [this] {
             SelectedSquare(1, {0, 0});
             SelectedSquare(2, {0, 0});
         },
         "Selection should be in one layer only"},
        {"two traces",
         [this] {
             SelectedSquare(1, {0, 0});
             SelectedTrace(1, {0, 0}, {kMil, 0});
             SelectedTrace(1, {0, kMil}, {kMil, kMil});
         },
         "Selection should contain pads and one trace only"},
    };
    for (const CASE& c : cases) {
        ClearBankNoUndo(kSelectedBank);
        c.make();
        EXPECT_EQ(ClassifyPadsAndTrace().refusal, c.refusal) << c.name;
    }
}

TEST_F(SelectionEditingTest, PadsAlreadyAtTheGapChangeNothing) {
    SelectedSquare(1, {0, 0});
    SelectedTrace(1, {40 * kMil, -50 * kMil}, {40 * kMil, 50 * kMil});
    // The trace's edge is at 35 mil and the pad's at 10, so 25 mil already separate them. The
    // result is false with a message, although the selection itself is valid.
    EXPECT_FALSE(ShavePadsFromTrace(ClassifyPadsAndTrace(), 10 * kMil));
    ASSERT_EQ(platform.BoxTexts().size(), 1u);
    EXPECT_EQ(platform.BoxTexts()[0], "Pads are already at specified gap. No changes made");
}

TEST_F(SelectionEditingTest, OnlyTheLowestLayerBecomesOnePad) {
    // The two squares on layer 2 span -10 to 50 mil together, so the new pad sits at their middle,
    // 20. Two separate squares fit no simple shape, hence the custom one. Layer 5 keeps its pad
    // and its D-code.
    SelectedSquare(2, {0, 0});
    SelectedSquare(2, {40 * kMil, 0});
    SelectedSquare(5, {0, 0});
    const std::int32_t number = ConvertSelectionToOnePad();
    ASSERT_GT(number, 0);
    EXPECT_EQ(StatusText(), "One pad generated: D" + std::to_string(number));
    const std::vector<const REGION*> layer2 = RegionPointersOfLayer(kSelectedBank, 2);
    ASSERT_EQ(layer2.size(), 1u);
    EXPECT_EQ(layer2[0]->kind, kFlash);
    EXPECT_EQ(static_cast<const FLASH_RECORD*>(layer2[0]->records)->point, (lPOINT{20 * kMil, 0}));
    EXPECT_EQ(layer2[0]->records->next, nullptr);
    EXPECT_EQ(dcodes().Record(layer2[0]->dcode).shape.kind, kShapeCustom);
    ASSERT_EQ(RegionPointersOfLayer(kSelectedBank, 5).size(), 1u);
    EXPECT_EQ(RegionPointersOfLayer(kSelectedBank, 5)[0]->dcode, d13);
}

// A small loop of the round trace aperture paints a round pad: a round D-code.
TEST_F(SelectionEditingTest, ADrawnRoundPadBecomesARoundPad) {
    // The centre line runs 1 mil from the middle and the aperture adds its 5-mil radius, giving 6
    // on each side and 12 across. The painted area is a rounded square, slightly wider along the
    // diagonals, so the diameter may differ by up to 1 mil.
    const lPOINT corners[] = {{-kMil, -kMil}, {kMil, -kMil}, {kMil, kMil}, {-kMil, kMil}};
    for (std::size_t i = 0; i < 4; ++i) {
        SelectedTrace(3, corners[i], corners[(i + 1) % 4]);
    }
    const std::int32_t number = ConvertSelectionToOnePad();
    ASSERT_GT(number, 0);
    const std::vector<const REGION*> layer3 = RegionPointersOfLayer(kSelectedBank, 3);
    ASSERT_EQ(layer3.size(), 1u);
    const DC_SHAPE& shape = dcodes().Record(layer3[0]->dcode).shape;
    EXPECT_EQ(shape.kind, kShapeRound);
    EXPECT_NEAR(shape.x, 12 * kMil, kMil);
}

TEST_F(SelectionEditingTest, OnePadRefusals) {
    // Both refusals return 0, which is why the tests above take a positive number as success. The
    // box texts are compared in call order: first the empty selection, then the single pad.
    EXPECT_EQ(ConvertSelectionToOnePad(), 0);
    SelectedSquare(2, {0, 0});
    EXPECT_EQ(ConvertSelectionToOnePad(), 0);
    EXPECT_EQ(platform.BoxTexts(),
              (std::vector<std::string>{"Nothing selected", "Selection is a pad already"}));
}

TEST_F(SelectionEditingTest, ExtendingLeavesShorterTracesAlone) {
    // The amount is shared by both ends: 10 mil makes the trace run from -5 to 25. The second
    // trace is 5 mil long, shorter than the amount, so it is not changed and not counted.
    SelectedTrace(1, {0, 0}, {20 * kMil, 0});
    SelectedTrace(1, {0, 10 * kMil}, {5 * kMil, 10 * kMil});
    EXPECT_EQ(ExtendSelectedTraces(10 * kMil), 1);
    EXPECT_EQ(StatusText(), "One trace extended");
    std::vector<END_PTS> segments;
    for (const REGION* region : RegionPointersOfLayer(kSelectedBank, 1)) {
        for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            segments.push_back(static_cast<const STRAIGHT_RECORD*>(r)->segment);
        }
    }
    EXPECT_NE(std::find(segments.begin(), segments.end(), END_PTS{{-5 * kMil, 0}, {25 * kMil, 0}}),
              segments.end());
    EXPECT_NE(
        std::find(segments.begin(), segments.end(), END_PTS{{0, 10 * kMil}, {5 * kMil, 10 * kMil}}),
        segments.end());
}

TEST_F(SelectionEditingTest, ExtendingAStepAndRepeatBlockIsRefused) {
    // The block level is open while the trace is added, which places it in a 2 by 2 block, and
    // closed before the command runs. The answer is queued beforehand because the box asks for it
    // during the call. The result -1 sets this apart from a count of traces.
    PushBlockLevel(SR_PTR{2, 2, 100 * kMil, 100 * kMil, {}}, 3);
    const DBP trace = SelectedTrace(1, {0, 0}, {20 * kMil, 0});
    PopBlockLevel();
    platform.boxes.answers.push_back(platform::BoxAnswer::No);
    EXPECT_EQ(ExtendSelectedTraces(10 * kMil), -1);
    EXPECT_EQ(platform.boxes.shown.size(), 1u);
    EXPECT_EQ(static_cast<const STRAIGHT_RECORD*>(trace.element)->segment,
              (END_PTS{{0, 0}, {20 * kMil, 0}}));
}

TEST_F(SelectionEditingTest, MacroCentreMovesByPadLessCursor) {
    const std::uint32_t d14 = dcodes().GetOrAddDCodeIndex(14);
    // The round shape of size 0 is just a starting value; the next call turns it into the custom
    // shape the command accepts.
    DC_SHAPE shape = MakeShape(kShapeRound, 0, 0);
    MakeUndefinedCustomShape(shape, "M");
    dcodes().SetDCodeShape(14, shape);
    OpenRegion({kSelectedBank, 1, 1}, kFlash, d14);
    AddFlashElement({10 * kMil, 0});
    ASSERT_TRUE(CanMoveMacroCenter());
    const lPOINT before = CustomShapeBoxCentre(dcodes().Record(d14).shape);
    // A cursor on the pad's centre gives a move of zero, which is refused with a status text and
    // leaves the shape as measured in before. The second call moves the centre by pad less cursor:
    // 10 - 7 = 3 and 0 - 2 = -2 mil.
    EXPECT_FALSE(MoveMacroCenterToCursor({10 * kMil, 0}));
    EXPECT_EQ(StatusText(), "Cursor is at pad center");
    ASSERT_TRUE(MoveMacroCenterToCursor({7 * kMil, 2 * kMil}));
    const lPOINT after = CustomShapeBoxCentre(dcodes().Record(d14).shape);
    EXPECT_EQ((lPOINT{after.x - before.x, after.y - before.y}), (lPOINT{3 * kMil, -2 * kMil}));
    EXPECT_EQ(StatusText(), "D Code 14 center moved by " + FormatXYText(3 * kMil, -2 * kMil));
}

TEST_F(SelectionEditingTest, MacroCentreRefusesAnyOtherSelection) {
    // A lone pad is not enough: its D-code has to hold a custom shape, and this one is a plain
    // square. The direct call refuses with a beep.
    SelectedSquare(1, {0, 0});
    EXPECT_FALSE(CanMoveMacroCenter());
    EXPECT_FALSE(MoveMacroCenterToCursor({kMil, 0}));
    EXPECT_EQ(platform.boxes.beeps.size(), 1u);
}

TEST(DimOrPercent, ParsesLengthsAndPercentages) {
    // This test has no fixture, so it sets the display units itself before any length is parsed.
    DisplayUnitsScope units(kUnitsMil, 1000);
    struct CASE {
        const char* text;
        bool valid;
        bool percent;
        double number;
    };
    // Zero is a valid result in both forms, so failure is told by the missing value and not by 0.
    // A percent sign without a number counts as a failure.
    for (const CASE& c : std::vector<CASE>{{"1%", true, true, 1},
                                           {"0%", true, true, 0},
                                           {"2.5", true, false, 2.5},
                                           {"-.5", true, false, -0.5},
                                           {"0", true, false, 0},
                                           {"abc", false, false, 0},
                                           {"%", false, false, 0}}) {
        const std::optional<DIM_OR_PERCENT> parsed = ParseDimOrPercent(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->isPercent, c.percent) << c.text;
            EXPECT_EQ(parsed->isPercent ? parsed->percent : parsed->value, c.number) << c.text;
        }
    }
}

TEST_F(SelectionEditingTest, ZeroExpandAmountDoesNothing) {
    int calls = 0;
    SelectionEditEngines().expandContractLoops = [&](const DIM_OR_PERCENT&) {
        ++calls;
        return 4;
    };
    EXPECT_EQ(ExpandContractLoops(*ParseDimOrPercent("0%")), 0);
    EXPECT_EQ(ExpandContractLoops(*ParseDimOrPercent("0")), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ExpandContractLoops(*ParseDimOrPercent("5%")), 4);
    EXPECT_TRUE(statements.codes.empty());
}

TEST_F(SelectionEditingTest, UngroupRecordsTheAnswerAndCounts) {
    // The engine answers 9 or 7 depending on the flag, so a result of 9 shows that true was handed
    // on. The command returns the number of traces, and the number of paths appears in the status
    // text alone.
    SelectionEditEngines().ungroupPathsToTraces = [](bool displaced) {
        return SELECTION_EDIT_ENGINES::PATHS_UNGROUPED{2, displaced ? 9 : 7};
    };
    EXPECT_EQ(UngroupPathsToTraces(true), 9);
    ASSERT_EQ(statements.codes, std::vector<int>{203});
    EXPECT_EQ(StatusText(), "2 paths converted to 9 traces");
}

} // namespace

} // namespace kv
