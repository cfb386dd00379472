/*
 * Drives the selection and editing members that scripts call, and checks three results of each:
 * the elements left in the selected and unselected banks, the macro statements recorded, and the
 * texts or errors shown. Coordinates arrive in display units and are stored as integers, so most
 * cases compare millimetres on the way in with database units on the way out. Picking goes through
 * a shared pick state that a test fills before the call. Units, layer flags and remembered options
 * are also global and have to be put back.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "edit/layer_moves.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "selection_board_fixture.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/active_elements.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/layer_move_members.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_automation.hpp"
#include "view/selection/selection_job_state.hpp"
#include "view/selection/selection_moves.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kv::view {

namespace {

// Millimetres at 1,000,000 units per mm.
class SelectionAutomationTest : public SelectionBoardTest {
protected:
    SelectionAutomationTest() {
        // Binds a pointer to a member of this object, so that display units set by a test are
        // written here.
        BindDisplayUnits(&code_);
        SetResolutionFactor(1000);
        SetDisplayUnits(kUnitsMm);
    }
    ~SelectionAutomationTest() override {
        // The binding must go before the object does, or the global would point at a dead member.
        BindDisplayUnits(nullptr);
        SetResolutionFactor(savedResolution_);
        SetDisplayUnits(kUnitsInch);
        SetMetricDatabase(savedMetric_);
    }

private:
    std::int8_t code_ = kUnitsMm;
    // Read before the constructor's body sets the factor to 1000, so the destructor can bring the
    // earlier value back.
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

TEST_F(SelectionAutomationTest, TheModeTextDecidesTheStatement) {
    Pad(1, {0, 0});
    // The rows build on each other: the first selects the pad, the second deselects it, and the
    // last two select it again. Case is ignored, and text that is neither word means a plain,
    // replacing selection.
    const struct {
        const char* text;
        int code;
        std::uint32_t selected;
    } cases[] = {
        {"add", kMacroSelectAdd, 1},
        {"Remove", kMacroSelectRemove, 0},
        {"", kMacroSelect, 1},
        {"x", kMacroSelect, 1},
    };
    for (const auto& c : cases) {
        statements.codes.clear();
        SelectGlobalEx(scope.job(), c.text);
        EXPECT_EQ(statements.codes, (std::vector<int>{c.code})) << c.text;
        EXPECT_EQ(CountIn(kSelectedBank), c.selected) << c.text;
    }
}

TEST_F(SelectionAutomationTest, SelectExNamesItsCriterionWithoutCase) {
    EXPECT_EQ(ParseAreaCriterion("FRAMECROSSING"), kAreaFrameCrossing);
    EXPECT_EQ(ParseAreaCriterion("Line"), kAreaLineCrossing);
    EXPECT_EQ(ParseAreaCriterion("crossing"), kAreaFrame);
    // A trace half in the box: only crossing takes it.
    Trace(1, {0, 0}, {3000000, 0});
    // An unknown word falls back to the frame criterion, which wants the whole element inside. The
    // trace runs to 3 mm and the box ends at 1 mm, so nothing is taken.
    EXPECT_EQ(SelectEx(scope.job(), "", "whatever", -1, -1, 1, 1), 0);
    EXPECT_EQ(SelectEx(scope.job(), "", "FRAMECROSSING", -1, -1, 1, 1), 1);
    // The statement carries the criterion's own spelling, not the caller's.
    EXPECT_EQ(std::get<std::string>(statements.argumentLists.back()[0]), "FrameCrossing");
    // An invalid box does nothing.
    statements.codes.clear();
    // 5000 mm would be 5e9 units, more than a 32-bit coordinate holds (about 2147 mm), so the call
    // stops before recording.
    EXPECT_EQ(SelectEx(scope.job(), "", "frame", 0, 0, 5000, 1), 0);
    EXPECT_TRUE(statements.codes.empty());
}

TEST_F(SelectionAutomationTest, SelectRecordsFrameAndTheBoxWhenCrossingIsOff) {
    Pad(1, {500000, 500000});
    EXPECT_EQ(Select(scope.job(), "", 0, 0, 1, 2, false), 1);
    ASSERT_EQ(statements.codes, (std::vector<int>{kMacroSelect}));
    // The recorded box is in database units: 1 and 2 mm become 1000000 and 2000000.
    const MacroArguments expected{std::string("Frame"), MacroBox{{0, 0}, {1000000, 2000000}}};
    EXPECT_EQ(statements.argumentLists.back(), expected);
}

TEST_F(SelectionAutomationTest, AToolRestrictionLastsForOnePass) {
    Pad(1, {0, 0});
    // 0 and 256 lie outside the valid range and record nothing; 11 below is valid but no element
    // uses it.
    EXPECT_EQ(SelectElementsOfToolNumber(scope.job(), 0, ""), 0);
    EXPECT_EQ(SelectElementsOfToolNumber(scope.job(), 256, ""), 0);
    EXPECT_TRUE(statements.codes.empty());
    EXPECT_EQ(SelectElementsOfToolNumber(scope.job(), 11, ""), 0);
    EXPECT_EQ(SelectElementsOfToolNumber(scope.job(), 10, ""), 1);
    // A restriction left behind would silently narrow every later selection, so it has to be back
    // at 0 after the call.
    EXPECT_EQ(CurrentState(scope.job()).toolRestriction, 0);
}

TEST_F(SelectionAutomationTest, StretchTracesDragsTheEndsInTheBox) {
    const DBP trace = Trace(1, {0, 0}, {3000000, 0});
    // The vector's 5000 mm does not fit a coordinate. The statement list checked below shows that
    // this refusal recorded nothing.
    EXPECT_FALSE(StretchTraces(scope.job(), 2, -1, 4, 1, 0, 5000));
    // The box from 2 to 4 mm holds only the end at 3 mm, so that end moves up by 1 mm and the end
    // at the origin stays. The box is selected first, hence two statements.
    EXPECT_TRUE(StretchTraces(scope.job(), 2, -1, 4, 1, 0, 1));
    EXPECT_EQ(statements.codes, (std::vector<int>{kMacroSelect, kMacroStretchTraces}));
    const END_PTS moved{{0, 0}, {3000000, 1000000}};
    bool found = false;
    for (REGION* r = Entry(kSelectedBank, 1).first->chain; r != nullptr; r = r->next) {
        for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
            // The cast is valid only because this layer holds nothing but straight traces.
            found |= static_cast<STRAIGHT_RECORD*>(e)->segment == moved;
        }
    }
    EXPECT_TRUE(found);
    static_cast<void>(trace);
}

TEST_F(SelectionAutomationTest, ChainSelectFollowsTheTracesFromThePickedEnd) {
    Trace(1, {0, 0}, {3000000, 0});
    Trace(1, {3000000, 0}, {3000000, 1000000});
    Trace(1, {5000000, 5000000}, {6000000, 5000000});
    // Stands in for the user's pick, 10 units from the start of the first trace.
    ThePickState().search.clickPoint = {10, 0};
    // The two joined traces are 3 mm and 1 mm long, which makes the 4 mm reported below. The
    // result names the chain's outer ends in display units; the third trace touches neither and
    // stays unselected.
    EXPECT_EQ(ChainSelect(scope.job(), 0, false), "0,0 3,1");
    EXPECT_EQ(statements.codes, (std::vector<int>{108}));
    EXPECT_EQ(platform.StatusText(), "Chain length = 4 mm (2 traces)");
    EXPECT_EQ(CountIn(kSelectedBank), 2u);
}

// Pad, trace and trace touching in a row on layer 1 are one piece; a trace
// apart and one on another layer over the pad are not.
TEST_F(SelectionAutomationTest, SelectContiguousFollowsTouchingOutlinesOfThePickedLayer) {
    dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 100000, 0));
    Pad(1, {0, 0});
    Trace(1, {0, 0}, {3000000, 0});
    Trace(1, {3000000, 0}, {3000000, 1000000});
    // Starts 200000 units beyond the end of the trace before it, twice the 100000 width of D-code
    // 10, so the outlines do not meet.
    Trace(1, {3000000, 1200000}, {3000000, 2000000});
    Trace(2, {0, 0}, {0, 1000000});
    ThePickState().search.clickPoint = {10, 0};
    SelectContiguous(scope.job(), 0);
    EXPECT_EQ(statements.codes, (std::vector<int>{kMacroSelectTouching}));
    EXPECT_EQ(CountIn(kSelectedBank), 3u);
    EXPECT_EQ(Entry(kSelectedBank, 2).first, nullptr);

    // Removing starts among the selected elements and records nothing.
    ThePickState().search.clickPoint = {3000000, 1000000};
    SelectContiguous(scope.job(), -1);
    EXPECT_EQ(CountIn(kSelectedBank), 0u);
    EXPECT_EQ(statements.codes.size(), 1u);

    // Nothing left to remove from.
    SelectContiguous(scope.job(), -1);
    EXPECT_EQ(platform.BoxTexts(), (std::vector<std::string>{"Could not find connected elements"}));
    EXPECT_EQ(CountIn(kSelectedBank), 0u);
}

TEST_F(SelectionAutomationTest, BreakTracesClipsAtTheBoxAndRecordsIt) {
    Trace(1, {0, 0}, {3000000, 0});
    // The box cuts the trace at 1 mm and 2 mm, leaving three pieces: 0 to 1, 1 to 2 and 2 to 3.
    // Only the middle one ends up selected.
    EXPECT_TRUE(BreakTraces(scope.job(), 1, -1, 2, 1));
    EXPECT_EQ(statements.codes, (std::vector<int>{kMacroBreakTraces}));
    std::vector<END_PTS> selected;
    for (REGION* r = Entry(kSelectedBank, 1).first->chain; r != nullptr; r = r->next) {
        for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
            selected.push_back(static_cast<STRAIGHT_RECORD*>(e)->segment);
        }
    }
    ASSERT_EQ(selected.size(), 1u) << "the piece inside the box";
    EXPECT_EQ(CountIn(kUnselectedBank), 2u) << "the pieces outside";
}

// About the middle of the selection unless about the cursor; each records
// its statement.
TEST_F(SelectionAutomationTest, RotationAndMirrorTurnTheSelectionAboutItsMiddle) {
    dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 100, 0));
    Pad(1, {0, 0}, 1, kSelectedBank);
    Pad(1, {2000, 0}, 1, kSelectedBank);
    EXPECT_TRUE(RotateSelected(scope.job(), 90, false, ""));
    std::vector<lPOINT> points;
    for (REGION* r = Entry(kSelectedBank, 1).first->chain; r != nullptr; r = r->next) {
        for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
            points.push_back(static_cast<FLASH_RECORD*>(e)->point);
        }
    }
    // The order within a chain is not part of what is tested, so the points are sorted before
    // comparing.
    std::sort(points.begin(), points.end(),
              [](lPOINT a, lPOINT b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); });
    // The middle is (1000, 0). Each pad lies 1000 to one side of it and ends 1000 above or below
    // it after the quarter turn.
    EXPECT_EQ(points, (std::vector<lPOINT>{{1000, -1000}, {1000, 1000}}));
    EXPECT_TRUE(MirrorSelected(scope.job(), true, false, ""));
    EXPECT_EQ(statements.codes, (std::vector<int>{kMacroRotateSelectedEx, kMacroMirrorSelectedEx}));
    EXPECT_EQ(platform.StatusText(), "2 elements mirrored");
}

// The listed layers move by the vector in display units and the statement
// is recorded; a zero vector is "Move by 0" and a bad list does nothing.
TEST_F(SelectionAutomationTest, MoveLayersMovesTheListedLayersOrRefuses) {
    InstallLayerMoveUndo();
    Pad(1, {0, 0}, 1, kSelectedBank);
    Pad(2, {0, 0}, 1, kUnselectedBank);
    const double unit = UnitsPerDisplayUnit();
    // Refused with error 86 before any statement is recorded.
    EXPECT_FALSE(MoveLayers(scope.job(), "1", 0, 0));
    EXPECT_EQ(LastErrorNumber(), 86);
    // 300 is above the highest layer, 255, and the whole list is refused: layer 1 does not move
    // although it is valid.
    EXPECT_FALSE(MoveLayers(scope.job(), "1-300", 1, 1));
    EXPECT_TRUE(statements.codes.empty());
    EXPECT_EQ(Entry(kSelectedBank, 1).first->chain->box, (lRECT{0, 0, 0, 0}));

    ASSERT_TRUE(MoveLayers(scope.job(), "1", 2, -1));
    EXPECT_EQ(statements.codes, (std::vector<int>{kMacroMoveLayers}));
    // The vector is scaled to database units and rounded, so the expected point is built the same
    // way.
    const lPOINT moved{RoundToInt(2 * unit), RoundToInt(-unit)};
    EXPECT_EQ(static_cast<FLASH_RECORD*>(Entry(kSelectedBank, 1).first->chain->records)->point,
              moved);
    EXPECT_EQ(static_cast<FLASH_RECORD*>(Entry(kUnselectedBank, 2).first->chain->records)->point,
              (lPOINT{0, 0}));
}

// ScaleSelected scales about the fixed point it names (above 2 the cursor)
// and runs nothing for a factor that is not above 0; SnapToPadmaster snaps
// the picked layers within its tolerance and refuses a layer outside 1..255.
TEST_F(SelectionAutomationTest, TheScaleAndPadmasterMembersCheckTheirArguments) {
    // Calls go through the dispatch table by name, as a script's would, so the binding and
    // argument order are tested along with the work.
    DispatchTable table(ScriptServerMembers(), {});
    BindLayerMoveMembers(table);
    const auto call = [&table](const char* name, std::vector<ScriptVariant> arguments) {
        ScriptObjectFields fields;
        table.Invoke(fields, *table.IdOfName(name), kDispatchMethod, arguments);
    };
    Pad(1, {1000, 500}, 1, kSelectedBank);
    RecountBankTopLayers(kAllBanks);
    const auto selected = [] {
        return static_cast<FLASH_RECORD*>(Entry(kSelectedBank, 1).first->chain->records)->point;
    };
    const auto scale = [&call](double x, double y, std::int32_t location) {
        call("ScaleSelected", {ScriptVariant(x), ScriptVariant(y), ScriptVariant(std::int32_t{0}),
                               ScriptVariant(location)});
    };
    scale(0, 2, 2);
    EXPECT_EQ(selected(), (lPOINT{1000, 500}));
    // Location 2 scales about the origin: (1000, 500) doubles to (2000, 1000).
    scale(2, 2, 2);
    EXPECT_EQ(selected(), (lPOINT{2000, 1000}));
    TheView().crosshair = {2000, 0};
    // Location 7 is above 2 and is taken as the cursor, remembered as 1. The crosshair's x equals
    // the pad's, so only y changes, from 1000 to 500.
    scale(0.5, 0.5, 7);
    EXPECT_EQ(RememberedOptions().scaleLocation, 1);
    EXPECT_EQ(selected(), (lPOINT{2000, 500}));

    // The master pad at the origin. Layer 1 now has one selected pad about 2062 units away and one
    // unselected pad 3000 away.
    Pad(2, {0, 0});
    Pad(1, {3000, 0});
    RecountBankTopLayers(kAllBanks);
    SetLayerFlagBits(1, true, kLayerPicked);
    const auto snap = [&call](std::int32_t layer, double tolerance) {
        call("SnapToPadmaster",
             {ScriptVariant(layer), ScriptVariant(std::int32_t{0}), ScriptVariant(std::int32_t{0}),
              ScriptVariant(tolerance), ScriptVariant(std::int32_t{0})});
    };
    // Layer 1's flashes in both banks, by x.
    const auto flashes = [] {
        std::vector<lPOINT> points;
        // Both banks are read because snapping works on the picked layer, whether or not its pads
        // are selected.
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            for (const SUBLAYER* s = Entry(bank, 1).first; s != nullptr; s = s->next) {
                for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                    for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                        points.push_back(static_cast<const FLASH_RECORD*>(e)->point);
                    }
                }
            }
        }
        std::sort(points.begin(), points.end(), [](lPOINT a, lPOINT b) { return a.x < b.x; });
        return points;
    };
    const std::vector<lPOINT> before{{2000, 500}, {3000, 0}};
    ASSERT_EQ(flashes(), before);
    snap(0, 0.01);
    EXPECT_EQ(LastErrorNumber(), 136);
    EXPECT_EQ(flashes(), before);
    // 0.001 mm is 1000 units, short of both pads. The 0.01 mm below is 10000 units and reaches
    // both, which then land on the same point.
    snap(2, 0.001);
    EXPECT_EQ(flashes(), before);
    snap(2, 0.01);
    EXPECT_EQ(flashes(), (std::vector<lPOINT>{{0, 0}, {0, 0}}));
    EXPECT_EQ(SnapTolerance(CamSettings()), 10000);
    EXPECT_NE(std::find(statements.codes.begin(), statements.codes.end(), kMacroSnapToPadmaster),
              statements.codes.end());
    // The picked flag and the remembered options outlive the test unless they are reset here.
    SetLayerFlagBits(1, false, kLayerPicked);
    RememberedOptions() = REMEMBERED_OPTIONS{};
}

TEST_F(SelectionAutomationTest, ReplacingWithOnePolygonPutsItsSizesOnTheClipboard) {
    Square(1, {0, 0}, 2000000);
    SetInfoToClipboardOption(true);
    // Adding to a selection copies nothing, even though exactly one polygon becomes selected; only
    // replacing does.
    SelectGlobalEx(scope.job(), "add");
    EXPECT_TRUE(platform.clipboard.texts.empty());
    SelectGlobalEx(scope.job(), "");
    SetInfoToClipboardOption(false);
    // Width, height, outline length and area of the 2 mm square: 2, 2, 4 * 2 = 8 and 2 * 2 = 4.
    EXPECT_EQ(platform.clipboard.texts, (std::vector<std::string>{"2 2 8 4"}));
    // Selected but not shown: nothing is copied.
    SetLayerFlagBits(1, false, kLayerVisible);
    SetInfoToClipboardOption(true);
    EXPECT_EQ(SelectMatchingElements(
                  0, [](const REGION*) { return true; }, [](const DBP&) { return true; }),
              1);
    SetInfoToClipboardOption(false);
    // Still the one text from before; the hidden polygon was counted as selected but not copied.
    EXPECT_EQ(platform.clipboard.texts.size(), 1u);
}

using ActiveElementsTest = SelectionBoardTest;

TEST_F(ActiveElementsTest, SteppingWrapsAtBothEndsWithABeep) {
    Pad(1, {10, 0});
    Pad(1, {20, 0});
    Pad(2, {30, 0});
    std::vector<std::int32_t> xs;
    const auto step = [&](int direction) {
        StepActiveElement(scope.job(), direction);
        xs.push_back(TheView().crosshair.x);
    };
    // Direction 0 goes to the first element without stepping. Two steps on reach the last one, on
    // layer 2; the third wraps to the first with a beep, and stepping back wraps to the last with
    // another.
    step(0);
    step(1);
    step(1);
    EXPECT_EQ(platform.boxes.beeps.size(), 0u);
    step(1);
    EXPECT_EQ(platform.boxes.beeps.size(), 1u);
    step(-1);
    EXPECT_EQ(platform.boxes.beeps.size(), 2u);
    // Within one sub-layer the REGION keeps its records newest first.
    EXPECT_EQ(xs, (std::vector<std::int32_t>{20, 10, 30, 20, 30}));
    EXPECT_EQ(PickedElement(scope.job()).layer, 2);
}

TEST_F(ActiveElementsTest, NoActiveElementIsError110) {
    // The board is empty, so there is nothing to step to; the call must report this instead of
    // wrapping.
    StepActiveElement(scope.job(), 1);
    EXPECT_EQ(LastErrorNumber(), 110);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("Nothing matches"), std::string::npos);
}

} // namespace

} // namespace kv::view
