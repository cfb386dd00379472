/*
 * Runs the commands of the D-code editor against a fake list box and a real D-code table, without
 * any window. A test defines D-codes, fills the list from the table, selects rows and calls a
 * command, then looks at the selection, the shapes, the beeps, the messages and the recorded macro
 * statements. The list is a copy made at the time it is filled, so rows exist only for D-codes
 * defined before that. The last test uses a prepared board instead, to find the layers a D-code is
 * used on.
 */
#include "action_board.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "dcode_ops_fixture.hpp"
#include "fake_dcode_list.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "layers/dcodes/dcode_editor_commands.hpp"
#include "layers/dcodes/dcode_editor_menu_state.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace kv {

namespace {

class DCodeEditorCommandsTest : public DCodeOpsTest {
protected:
    void FillList() { list.Fill(dcodes()); }
    std::size_t Beeps() const { return platform.boxes.beeps.size(); }

    FakeDCodeList list;
    DCODE_EDITOR_STATE state;
};

TEST_F(DCodeEditorCommandsTest, InsertProposesBelowThenAboveThenTheLowestFree) {
    Define(10, kShapeRound, 100, 0, false);
    Define(20, kShapeRound, 100, 0, false);
    FillList();
    list.Select({20});
    EXPECT_EQ(ProposeInsertNumber(dcodes(), list), 19);
    // The list is not filled again, so the commands have to learn from the table that 19 is taken.
    // With 19, 20 and 21 in use and 10 as well, the lowest free number is 11.
    Define(19, kShapeRound, 100, 0, false);
    EXPECT_EQ(ProposeInsertNumber(dcodes(), list), 21);
    Define(21, kShapeRound, 100, 0, false);
    EXPECT_EQ(ProposeInsertNumber(dcodes(), list), 11);
}

TEST_F(DCodeEditorCommandsTest, InsertIntoAFullTableIsError7) {
    // Takes exactly as many numbers as the table can hold. The command then proposes 0, meaning
    // none, and sets the error.
    for (std::int32_t n = 10; n < 10 + static_cast<std::int32_t>(kMaxDCodes); ++n) {
        dcodes().GetOrAddDCode(n);
    }
    FillList();
    EXPECT_EQ(ProposeInsertNumber(dcodes(), list), 0);
    EXPECT_EQ(LastErrorNumber(), kErrTooManyDCodes);
}

// The caret's D-code (a 20x10 rectangle, used) is the reference.
TEST_F(DCodeEditorCommandsTest, SelectingByCriterionKeepsTheCaretAndCounts) {
    Define(10, kShapeRect, 20, 10, true);
    Define(11, kShapeRect, 10, 20, false);
    Define(12, kShapeRect, 10, 30, true);
    Define(13, kShapeRound, 10, 0, false);
    FillList();
    struct Case {
        DCodeRowCriterion criterion;
        std::vector<std::int32_t> selected;
        const char* status;
    };
    // The order matters: the inverted case flips what the case before it selected, so {10, 12}
    // becomes {11, 13}. In the last case D11, 10 x 20, counts as the same size as the 20 x 10
    // reference, since a turned rectangle matches too.
    const Case cases[] = {
        {kSelectUsed, {10, 12}, "2 D Codes selected"},
        {kSelectInverted, {11, 13}, "2 D Codes selected"},
        {kSelectSameShape, {10, 11, 12}, "3 D Codes selected"},
        {kSelectSameShapeAndDimension, {10, 11}, "2 D Codes selected"},
    };
    for (const Case& c : cases) {
        // Sets the caret back to the reference, so that each case compares with D10.
        list.caret = list.RowOf(10);
        EXPECT_EQ(SelectDCodeRows(dcodes(), list, state, c.criterion),
                  static_cast<int>(c.selected.size()));
        EXPECT_EQ(list.SelectedNumbers(), c.selected) << c.criterion;
        EXPECT_EQ(list.caret, list.RowOf(10));
        EXPECT_EQ(platform.StatusText(), c.status);
        EXPECT_EQ(state.workingShape.kind, kShapeEmpty);
    }
}

// 11 and 12 tie in size: the lower number comes first.
TEST_F(DCodeEditorCommandsTest, BySizeStepsThroughSizesThenNumbersAndBeepsAtTheEnds) {
    Define(10, kShapeRound, 300, 0, false);
    Define(11, kShapeRound, 200, 0, false);
    Define(12, kShapeSquare, 200, 0, false);
    Define(13, kShapeRound, 100, 0, false);
    FillList();
    list.Select({10});
    // From small to large the order is 13, 11, 12, 10. The steps go up through the tie at 200 by
    // number, come back from 10 to 12, and then jump to both ends.
    const std::pair<DCodeSizeStep, std::int32_t> steps[] = {
        {kSizeSmallest, 13}, {kSizeNext, 11},    {kSizeNext, 12},    {kSizeNext, 10},
        {kSizePrevious, 12}, {kSizeLargest, 10}, {kSizeSmallest, 13}};
    for (const auto& [step, number] : steps) {
        EXPECT_TRUE(SelectDCodeBySize(dcodes(), list, step)) << step;
        EXPECT_EQ(list.SelectedNumbers(), std::vector<std::int32_t>{number}) << step;
    }
    // Nothing is smaller than 13, so the selection stays put. The count of one beep also shows
    // that none of the steps above gave one.
    EXPECT_FALSE(SelectDCodeBySize(dcodes(), list, kSizePrevious));
    EXPECT_EQ(list.SelectedNumbers(), std::vector<std::int32_t>{13});
    EXPECT_EQ(Beeps(), 1U);
}

TEST_F(DCodeEditorCommandsTest, NextUnusedWrapsAndBeepsWhenOnlyTheCaretIsUnused) {
    Define(10, kShapeRound, 100, 0, false);
    Define(11, kShapeRound, 100, 0, true);
    Define(12, kShapeRound, 100, 0, false);
    FillList();
    list.Select({12});
    // The search starts after 12, runs off the end and goes on from the top, where 10 is unused.
    EXPECT_TRUE(GotoNextUnusedDCode(dcodes(), list));
    EXPECT_EQ(list.SelectedNumbers(), std::vector<std::int32_t>{10});
    // Marks 12 as used. With 11 used as well, the search finds nothing but the caret's own row, so
    // it answers false and beeps.
    dcodes().FindDCode(12)->flashCount = 1;
    EXPECT_FALSE(GotoNextUnusedDCode(dcodes(), list));
    EXPECT_EQ(list.SelectedNumbers(), std::vector<std::int32_t>{10});
    EXPECT_EQ(Beeps(), 1U);
}

TEST_F(DCodeEditorCommandsTest, BlankUnblankTogglesEachSelectedDCode) {
    Define(10, kShapeRound, 100, 0, false);
    Define(11, kShapeSquare, 100, 0, false);
    ToggleShapeBlank(dcodes().FindDCode(11)->shape);
    FillList();
    list.Select({10, 11});
    // Each D-code toggles by its own state: 10 becomes blank, while 11, blanked above, gets its
    // square back. No edit callback is needed for this kind, so an empty one is passed.
    SetShapeKindCommand(dcodes(), list, state, kShapeBlank, {});
    EXPECT_EQ(dcodes().FindDCode(10)->shape.kind, kShapeBlank);
    EXPECT_EQ(dcodes().FindDCode(11)->shape.kind, kShapeSquare);
    EXPECT_EQ(recorded.statements.size(), 2U);
}

// The edit keeps the caret's orientation, so the other rectangle turns.
TEST_F(DCodeEditorCommandsTest, RectanglesOfBothOrientationsTakeTheEditedSidesEachWay) {
    Define(10, kShapeRect, 10, 20, false);
    Define(11, kShapeRect, 20, 10, false);
    FillList();
    list.Select({10, 11});
    int edits = 0;
    // The callback runs once, with the caret's D-code as reference, however many rows are
    // selected. It sets 30 x 60, upright like D10. D11 was wider than high, so it takes the same
    // sides swapped, 60 x 30.
    SetShapeKindCommand(dcodes(), list, state, kShapeRect,
                        [&](DC_SHAPE& working, const DIX_DESC& reference) {
                            EXPECT_EQ(reference.number, 10U);
                            working.x = 30;
                            working.y = 60;
                            ++edits;
                            return true;
                        });
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(dcodes().FindDCode(10)->shape.x, 30);
    EXPECT_EQ(dcodes().FindDCode(10)->shape.y, 60);
    EXPECT_EQ(dcodes().FindDCode(11)->shape.x, 60);
    EXPECT_EQ(dcodes().FindDCode(11)->shape.y, 30);
    EXPECT_EQ(state.workingShape.kind, kShapeEmpty);
    EXPECT_EQ(recorded.statements, (std::vector<RecordedMacroStatements::Statement>{
                                       {kMacroCurrentDCodeShape, {std::int32_t{10}}},
                                       {kMacroCurrentDCodeShape, {std::int32_t{11}}}}));
}

TEST_F(DCodeEditorCommandsTest, DeleteRefusesAUsedDCode) {
    Define(10, kShapeRound, 100, 0, false);
    Define(11, kShapeRound, 100, 0, true);
    Define(12, kShapeRound, 100, 0, false);
    FillList();
    list.Select({10, 11});
    // One used D-code is enough to turn down the command for the whole selection, and the message
    // names it.
    EXPECT_FALSE(DeleteSelectedDCodesCommand(dcodes(), list));
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"D11 is being used. Can't delete!"});
    list.Select({10, 12});
    EXPECT_TRUE(DeleteSelectedDCodesCommand(dcodes(), list));
    EXPECT_EQ(Numbers(), std::vector<std::int32_t>{11});
}

TEST_F(DCodeEditorCommandsTest, RoundingItemsNameTheGridInTheDisplayUnits) {
    // The ampersands mark the menu's mnemonic letters, so they are part of the expected texts.
    EXPECT_EQ(RoundingItemTexts(true),
              (std::array<std::string, 3>{"R&ound to closest 0.01 mm", "Rou&nd to closest 0.1 mm",
                                          "R&ound to closest micron"}));
    EXPECT_EQ(RoundingItemTexts(false),
              (std::array<std::string, 3>{"R&ound to closest mil", "Rou&nd to closest 0.1 mil",
                                          "R&ound to closest 0.01 mil"}));
}

TEST_F(DCodeEditorCommandsTest, MenusFollowTheSelection) {
    Define(10, kShapeRound, 100, 0, false);
    Define(11, kShapeCustom, 100, 0, false);
    Define(12, kShapeCustom, 100, 0, false);
    FillList();
    struct Case {
        std::vector<std::int32_t> selected;
        bool rounding;
        int kind;
        bool oneCustom;
    };
    // The common kind is -1 for an empty or mixed selection. Rounding is offered as soon as one
    // selected D-code is not custom, as with {10, 11}, and oneCustom holds for a single custom
    // D-code but not for two.
    const Case cases[] = {{{}, false, -1, false},
                          {{10, 11}, true, -1, false},
                          {{11}, false, kShapeCustom, true},
                          {{11, 12}, false, kShapeCustom, false},
                          {{10}, true, kShapeRound, false}};
    for (const Case& c : cases) {
        // Selecting a row does not clear the others, so the marks of the case before are wiped
        // first.
        std::fill(list.selected.begin(), list.selected.end(), false);
        for (const std::int32_t n : c.selected) {
            list.SetSel(list.RowOf(n), true);
        }
        const DCODE_EDITOR_MENU_STATE menus = DCodeEditorMenuState(dcodes(), list, false);
        EXPECT_EQ(menus.selectionItems, !c.selected.empty()) << c.selected.size();
        EXPECT_EQ(menus.rounding, c.rounding) << c.selected.size();
        EXPECT_EQ(menus.commonKind, c.kind) << c.selected.size();
        EXPECT_EQ(menus.oneCustom, c.oneCustom) << c.selected.size();
        EXPECT_EQ(menus.roundingTexts[0], "R&ound to closest mil");
    }
}

using DCodeLayersTest = ActionBoardTest;

TEST_F(DCodeLayersTest, LayersNameWhereTheDCodesAreUsed) {
    // D12 is added without any element using it, so it gives the text for an unused D-code. D10 is
    // already used on the fixture's board, on layers 1 to 3, which are joined into a range.
    dcodes().GetOrAddDCode(12);
    DCODES_LIST list;
    SetSingleDCode(list, 12);
    EXPECT_EQ(ShowLayersOfDCodes(dcodes(), list), "D 12:\nNOT used in the loaded data");
    SetSingleDCode(list, 10);
    EXPECT_EQ(ShowLayersOfDCodes(dcodes(), list), "D 10:\nlayers 1-3");
    EXPECT_EQ(platform.BoxTexts().back(), "D 10:\nlayers 1-3");
}

} // namespace

} // namespace kv
