/*
 * Exercises hiding D-codes by turning their shape into a blank one and showing them again with the
 * shape they had. The dialog tests follow one path: UsedDCodesByBlankState fills two lists,
 * MoveBlankListItems shifts numbers between them, and ApplyBlankDCodeLists compares the result
 * with the table and changes what differs. Real changes are recorded as macro statements, so an
 * empty record shows that nothing was touched.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "dcode_ops_fixture.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "layers/dcodes/blank_dcodes.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace kv {

namespace {

using Statement = RecordedMacroStatements::Statement;

// Builds the statement expected when a D-code really changes state; the second argument is the new
// state.
Statement Blank(std::int32_t number, bool blank) {
    return {kMacroBlankDCode, {number, blank}};
}

class BlankDCodesTest : public DCodeOpsTest {
protected:
    // The D-code must be defined, since the pointer found is used unchecked.
    bool IsBlank(std::int32_t number) {
        return dcodes().FindDCode(number)->shape.kind == kShapeBlank;
    }
};

TEST_F(BlankDCodesTest, SetDCodeBlankChangesOnlyWhenTheStateDiffers) {
    Define(10, kShapeRect, 100, 200, false);
    struct Case {
        BlankRequest request;
        bool changed;
        bool blankAfter;
    };
    // The rows build on each other: each starts from the state that the row before left, and D10
    // starts visible.
    const Case cases[] = {{kBlankShow, false, false}, {kBlankHide, true, true},
                          {kBlankHide, false, true},  {kBlankToggle, true, false},
                          {kBlankToggle, true, true}, {kBlankShow, true, false}};
    std::vector<Statement> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(SetDCodeBlank(dcodes(), c.request, 10), c.changed) << c.request;
        EXPECT_EQ(IsBlank(10), c.blankAfter) << c.request;
        if (c.changed) {
            expected.push_back(Blank(10, c.blankAfter));
        }
    }
    EXPECT_EQ(recorded.statements, expected);
    // The rows end with D10 shown, and it is a rectangle again, so blanking must not lose the
    // former kind.
    EXPECT_EQ(dcodes().FindDCode(10)->shape.kind, kShapeRect);
    // D11 was never defined: a toggle reports no change and records nothing.
    EXPECT_FALSE(SetDCodeBlank(dcodes(), kBlankToggle, 11));
    EXPECT_EQ(recorded.statements.size(), expected.size());
}

TEST_F(BlankDCodesTest, TheDialogListsOnlyUsedDCodesByNumber) {
    // The last argument says whether the D-code is used. D10 is not, so it appears in neither
    // list.
    Define(10, kShapeRound, 100, 0, false);
    Define(10000, kShapeRound, 100, 0, true);
    Define(9999, kShapeRound, 100, 0, true);
    Define(12, kShapeRound, 100, 0, true);
    ASSERT_TRUE(SetDCodeBlank(dcodes(), kBlankHide, 12));
    const BLANK_DCODE_LISTS lists = UsedDCodesByBlankState(dcodes());
    EXPECT_EQ(lists.visible, (std::vector<std::int32_t>{9999, 10000}));
    EXPECT_EQ(lists.blank, std::vector<std::int32_t>{12});
    // Numbers are padded on the left to four places, and a longer one is not cut.
    EXPECT_EQ(BlankListItemText(12), "  12");
    EXPECT_EQ(BlankListItemText(10000), "10000");
}

TEST_F(BlankDCodesTest, AJobOfUnusedDCodesShowsEmptyListsAndNoChange) {
    Define(10, kShapeRound, 100, 0, false);
    const BLANK_DCODE_LISTS lists = UsedDCodesByBlankState(dcodes());
    EXPECT_TRUE(lists.visible.empty());
    EXPECT_TRUE(lists.blank.empty());
    // Applying finds nothing to do, yet the user still gets a box with the count.
    EXPECT_EQ(ApplyBlankDCodeLists(dcodes(), lists), 0);
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"0 D Codes changed"});
}

TEST_F(BlankDCodesTest, MovingBackAndForthChangesNothingAndAnEmptyMoveBeeps) {
    for (const std::int32_t n : {10, 11, 12}) {
        Define(n, kShapeRound, 100, 0, true);
    }
    BLANK_DCODE_LISTS lists = UsedDCodesByBlankState(dcodes());
    // These are positions in the list, not D-code numbers: 0 and 2 pick 10 and 12.
    const std::size_t both[] = {0, 2};
    ASSERT_TRUE(MoveBlankListItems(lists.visible, lists.blank, both));
    EXPECT_EQ(lists.blank, (std::vector<std::int32_t>{10, 12}));
    const std::size_t first[] = {0};
    ASSERT_TRUE(MoveBlankListItems(lists.blank, lists.visible, first));
    // Position 0 again, because the first move took 10 away and 12 has moved up.
    ASSERT_TRUE(MoveBlankListItems(lists.blank, lists.visible, first));
    EXPECT_EQ(lists.visible, (std::vector<std::int32_t>{10, 11, 12}));
    EXPECT_FALSE(MoveBlankListItems(lists.blank, lists.visible, {}));
    EXPECT_EQ(platform.boxes.beeps.size(), 1U);
    EXPECT_EQ(ApplyBlankDCodeLists(dcodes(), lists), 0);
    EXPECT_TRUE(recorded.statements.empty());
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"0 D Codes changed"});
}

// The blank list goes first, each list from its last item to its first.
TEST_F(BlankDCodesTest, OkAppliesBothListsInTheirOrder) {
    for (const std::int32_t n : {10, 11, 12, 13, 14}) {
        Define(n, kShapeRound, 100, 0, true);
    }
    ASSERT_TRUE(SetDCodeBlank(dcodes(), kBlankHide, 14));
    // Hiding D14 was recorded too, so the record is emptied before the part under test.
    recorded.statements.clear();
    BLANK_DCODE_LISTS lists = UsedDCodesByBlankState(dcodes());
    // Positions 0, 1 and 3 move 10, 11 and 13, so the blank list becomes 10, 11, 13, 14. Position
    // 3 there is D14, which goes back to the visible list beside 12.
    const std::size_t three[] = {0, 1, 3};
    ASSERT_TRUE(MoveBlankListItems(lists.visible, lists.blank, three));
    const std::size_t last[] = {3};
    ASSERT_TRUE(MoveBlankListItems(lists.blank, lists.visible, last));
    EXPECT_EQ(ApplyBlankDCodeLists(dcodes(), lists), 4);
    // D12 is in the visible list but was visible all along, so it is skipped and the count is 4.
    EXPECT_EQ(recorded.statements, (std::vector<Statement>{Blank(13, true), Blank(11, true),
                                                           Blank(10, true), Blank(14, false)}));
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"4 D Codes changed"});
}

TEST_F(BlankDCodesTest, TheScriptMemberChecksTheNumberAndSkipsThePresentState) {
    Define(10, kShapeSquare, 100, 0, false);
    // A number that is not a valid D-code sets the error, whereas the undefined D11 below is
    // passed over without a statement.
    AutomationBlankDCode(dcodes(), 3, 1);
    EXPECT_EQ(LastErrorNumber(), kErrInvalidDCodeNumber);
    AutomationBlankDCode(dcodes(), 10, 0);
    AutomationBlankDCode(dcodes(), 11, 1);
    EXPECT_TRUE(recorded.statements.empty());
    // Scripts may pass -1 for true, so a value other than zero has to count as blank.
    AutomationBlankDCode(dcodes(), 10, -1);
    EXPECT_TRUE(IsBlank(10));
    AutomationBlankDCode(dcodes(), 10, 1);
    EXPECT_EQ(recorded.statements, std::vector<Statement>{Blank(10, true)});
    AutomationBlankDCode(dcodes(), 10, 0);
    EXPECT_EQ(dcodes().FindDCode(10)->shape.kind, kShapeSquare);
}

} // namespace

} // namespace kv
