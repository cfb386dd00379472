/*
 * Checks the small dialogs that ask for numbers, lengths, coordinates and areas, together with the
 * group of four box edits. Tests type into a field and press OK through TypeAndConfirm, mostly
 * without showing the dialog, then look at the caller's variable and the recorded refusal boxes.
 * The variable is written only when the entry is accepted, and a refused dialog can be used again
 * for the next attempt. Display units are inches, so a plain number means inches unless a unit
 * word follows it.
 */
#include "dialog_test_helpers.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/ui/field_refusal.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/rect_edit_fields.hpp"
#include "foundation/ui/two_value_dialogs.hpp"
#include "platform/recording/recording_platform.hpp"
#include "units_fixture.hpp"

namespace kv {

namespace {

class NumberDialogTest : public UnitsTest {
protected:
    NumberDialogTest() { Use(kUnitsInch, 1000); }

    // The refusal boxes shown so far.
    std::vector<std::string> Refusals() const { return platform.BoxTexts(); }

    // Gives the expected database value for a length in inches; the cast drops any fraction, and
    // the result has to fit 32 bits.
    static std::int32_t Inches(double inches) {
        return static_cast<std::int32_t>(inches * UnitsToDatabaseFactor(kUnitsInch));
    }

    // Built anew for each test with the fixture, so Refusals covers the boxes of the current test,
    // in order.
    kv::platform::RecordingPlatform platform;
};

TEST_F(NumberDialogTest, AutoSavePeriodTakesTwoToOneHundredTwentyMinutes) {
    struct Case {
        const char* typed;
        bool accepted;
        int stored;
    };
    // Both limits are accepted and their neighbours 1 and 121 are refused. Blanks around 60 are
    // tolerated, while "6x" is no integer and gets the message without the range.
    for (const Case& c : {Case{"1", false, 10}, Case{"121", false, 10}, Case{"2", true, 2},
                          Case{"120", true, 120}, Case{" 60 ", true, 60}, Case{"6x", false, 10}}) {
        // Starts at 10 in each row, so a stored 10 shows that the refused entry left the variable
        // alone.
        int period = 10;
        CDialogInt dialog("AutoSave period (minutes)", &period, 2, 120);
        TypeAndConfirm(dialog, dialog.ValueEdit(), c.typed);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed;
        EXPECT_EQ(period, c.stored) << c.typed;
    }
    EXPECT_EQ(Refusals(), (std::vector<std::string>{"Please enter an integer between 2 and 120.",
                                                    "Please enter an integer between 2 and 120.",
                                                    "Please enter an integer."}));
}

TEST_F(NumberDialogTest, ARefusedFieldKeepsItsTextSelectedAndTheBoxIsAnError) {
    int period = 10;
    CDialogInt dialog("AutoSave period (minutes)", &period, 2, 120);
    TypeAndConfirm(dialog, dialog.ValueEdit(), "500");

    // The refused text stays selected, so the user can type over it at once.
    EXPECT_EQ(dialog.ValueEdit().selectedText(), "500");
    ASSERT_EQ(platform.boxes.shown.size(), 1u);
    EXPECT_EQ(platform.boxes.shown[0].icon, kv::platform::BoxIcon::Error);
    EXPECT_EQ(platform.boxes.shown[0].caption, ApplicationTitle());
}

TEST_F(NumberDialogTest, IntegerTestDecidesWithItsMessageWhenTheRangeIsEmpty) {
    int value = 4;
    // The caller's test replaces the range, and its message is a format that receives the refused
    // number: 8 gives "8 is even".
    CDialogInt odd(
        "Odd", &value, [](int v) { return v % 2 != 0; }, "%d is even");
    TypeAndConfirm(odd, odd.ValueEdit(), "8");
    TypeAndConfirm(odd, odd.ValueEdit(), "7");
    // With an empty test any integer passes, so even -3 is stored.
    CDialogInt any("Any", &value, {});
    TypeAndConfirm(any, any.ValueEdit(), "-3");

    EXPECT_EQ(value, -3);
    EXPECT_EQ(Refusals(), std::vector<std::string>{"8 is even"});
}

TEST_F(NumberDialogTest, CancelStoresNothing) {
    int period = 10;
    std::int32_t size = 5;
    CDialogInt periodDialog("Period", &period, 2, 120);
    CDialogDim sizeDialog("Size", &size);
    // The typed values are valid, so it is the reject alone that keeps them from being stored.
    periodDialog.ValueEdit().setText("50");
    sizeDialog.ValueEdit().setText("2");
    periodDialog.reject();
    sizeDialog.reject();

    EXPECT_EQ(period, 10);
    EXPECT_EQ(size, 5);
}

TEST_F(NumberDialogTest, DimensionTypedWithAUnitWordIsConverted) {
    std::int32_t value = 0;
    CDialogDim dialog("Size", &value);
    EXPECT_EQ(dialog.ValueEdit().text(), "0");
    TypeAndConfirm(dialog, dialog.ValueEdit(), "25.4mm");
    // An integer target receives database units: 25.4 mm arrives as the value for one inch.
    EXPECT_EQ(value, Inches(1));

    DIM_UNITS length(1, kUnitsInch);
    CDialogDim lengthDialog("Size", &length);
    EXPECT_EQ(lengthDialog.ValueEdit().text(), "1");
    TypeAndConfirm(lengthDialog, lengthDialog.ValueEdit(), "25.4mm");
    // A DIM_UNITS target keeps what was typed, value and unit together, so it changes from 1 inch
    // to 25.4 mm instead of being converted back to inches.
    EXPECT_DOUBLE_EQ(length.value, 25.4);
    EXPECT_EQ(length.units, kUnitsMm);
}

TEST_F(NumberDialogTest, DimensionRefusesANegativeValueOnlyWithoutNegatives) {
    std::int32_t value = 7;
    CDialogDim dimension("Size", &value);
    TypeAndConfirm(dimension, dimension.ValueEdit(), "-1");
    EXPECT_EQ(dimension.result(), QDialog::Rejected);
    EXPECT_EQ(value, 7);

    // The third argument allows negative values, and it also changes the wording of refusals from
    // dimension to coordinate and the lower limit from 0 to -100 inches.
    CDialogDim coordinate("Offset", &value, true);
    TypeAndConfirm(coordinate, coordinate.ValueEdit(), "-1");
    EXPECT_EQ(value, -Inches(1));

    TypeAndConfirm(coordinate, coordinate.ValueEdit(), "200");
    EXPECT_EQ(Refusals(),
              (std::vector<std::string>{
                  "-1 is not a valid dimension.\nEnter a value between 0 and 100 inches",
                  "200 is not a valid coordinate.\nEnter a value between -100 inches and 100 "
                  "inches"}));
}

TEST_F(NumberDialogTest, CoordinateAndNumberRefusalsNameTheRange) {
    std::int32_t coordinate = 0;
    CDialogCoord coord("X", &coordinate);
    // Refused at 150 and then accepted at 1.5 in the same dialog, so the expected list holds one
    // box for the pair.
    TypeAndConfirm(coord, coord.ValueEdit(), "150");
    TypeAndConfirm(coord, coord.ValueEdit(), "1.5");
    EXPECT_EQ(coordinate, Inches(1.5));

    double ratio = 0.5;
    // The test decides and the last argument only completes the sentence "Enter a value"; 2.5
    // fails v <= 1, and 0.25 passes.
    CDialogDouble number(
        "Ratio", &ratio, [](double v) { return v <= 1; }, "up to 1");
    EXPECT_EQ(number.ValueEdit().text(), "0.5");
    TypeAndConfirm(number, number.ValueEdit(), "2.5");
    TypeAndConfirm(number, number.ValueEdit(), "0.25");
    EXPECT_EQ(ratio, 0.25);

    EXPECT_EQ(Refusals(),
              (std::vector<std::string>{
                  "150 is not a valid value.\nEnter a value between -100 inches and 100 inches",
                  "2.5 is not a valid value.\nEnter a value up to 1"}));
}

TEST_F(NumberDialogTest, BoxFieldsAreShownInDisplayUnitsAndCheckedAsCoordinates) {
    QLineEdit left, bottom, right, top;
    const RECT_EDIT_FIELDS::Edits edits{&left, &bottom, &right, &top};
    RECT_EDIT_FIELDS box;
    // Values go in as left, bottom, right, top in database units and appear in the edits as
    // inches.
    box.SetBox({-Inches(1), 0, Inches(2.5), Inches(3)}, &edits);
    EXPECT_EQ(right.text(), "2.5");
    EXPECT_EQ(left.text(), "-1");

    top.setText("25.4mm");
    // Exchange reads the edits back into the box: only top was retyped, and 25.4mm turns its 3
    // inches into 1 while the other sides keep their values.
    ASSERT_TRUE(box.Exchange(edits));
    EXPECT_EQ(box.GetBox(), (std::array<std::int32_t, 4>{-Inches(1), 0, Inches(2.5), Inches(1)}));

    bottom.setText("-150");
    EXPECT_FALSE(box.Exchange(edits));
    EXPECT_EQ(bottom.selectedText(), "-150");
    EXPECT_EQ(Refusals(), std::vector<std::string>{"-150 is not a valid coordinate.\nEnter a "
                                                   "value between -100 inches and 100 inches"});
}

TEST_F(NumberDialogTest, TwoAreasMustBothBeAboveZero) {
    AREA_UNITS first(1, kUnitsInch);
    AREA_UNITS second(2, kUnitsInch);
    CDialogTwoAreas dialog("Areas", "Minimum", "Maximum", &first, &second);
    for (const auto& [a, b] : {std::pair{"0", "3"}, std::pair{"3", "0"}}) {
        dialog.FirstEdit().setText(a);
        TypeAndConfirm(dialog, dialog.SecondEdit(), b);
    }
    // In the second attempt the first field held a valid 3, yet the old 1 remains: neither area is
    // stored until both pass.
    EXPECT_EQ(first.value, 1);
    // The parentheses choose the count constructor, giving two copies of the text, one for each
    // attempt.
    EXPECT_EQ(Refusals(), (std::vector<std::string>(2, "Must be larger than 0")));

    dialog.FirstEdit().setText("3");
    TypeAndConfirm(dialog, dialog.SecondEdit(), "4");
    EXPECT_EQ(first.value, 3);
    EXPECT_EQ(second.value, 4);
}

TEST_F(NumberDialogTest, TwoDimsAreLengthsAndTheTestRefusesOnTheSecondField) {
    DIM_UNITS first(1, kUnitsInch);
    DIM_UNITS second(2, kUnitsInch);
    // The test returns the refusal text, or an empty string to accept the pair.
    CDialogTwoDims dialog(
        "Sizes", "Inner", &first, "Outer", &second, [](const DIM_UNITS& a, const DIM_UNITS& b) {
            return a.value < b.value ? std::string() : std::string("Inner must be smaller");
        });
    // Three attempts: 0 fails as a length on its own, 3 against 2 fails the caller's test, and 1.5
    // against 2 passes.
    dialog.FirstEdit().setText("0");
    TypeAndConfirm(dialog, dialog.SecondEdit(), "2");
    dialog.FirstEdit().setText("3");
    TypeAndConfirm(dialog, dialog.SecondEdit(), "2");
    EXPECT_EQ(dialog.SecondEdit().selectedText(), "2");
    dialog.FirstEdit().setText("1.5");
    TypeAndConfirm(dialog, dialog.SecondEdit(), "2");

    EXPECT_EQ(first.value, 1.5);
    EXPECT_EQ(Refusals(), (std::vector<std::string>{
                              "0 is not a valid length.\nEnter a value larger than 0 and smaller "
                              "or equal to 100 inches",
                              "Inner must be smaller"}));
}

TEST_F(NumberDialogTest, PositiveLengthRefusesZeroAfterTheTextDialog) {
    DIM_UNITS length(1, kUnitsInch);
    // Scheduled before the call, because AskPositiveLength blocks in its modal loop and the timer
    // fires inside it. Each call needs its own answer, as the timer runs once.
    AnswerNextDialog(
        [](QDialog& dialog) { TypeAndConfirm(dialog, *dialog.findChild<QLineEdit*>(), "0"); });
    // The text dialog itself lets 0 through; the refusal follows, and the call returns false
    // rather than asking again.
    EXPECT_FALSE(AskPositiveLength(&length, "Width"));
    AnswerNextDialog(
        [](QDialog& dialog) { TypeAndConfirm(dialog, *dialog.findChild<QLineEdit*>(), "2mm"); });
    EXPECT_TRUE(AskPositiveLength(&length, "Width"));

    EXPECT_EQ(length.units, kUnitsMm);
    EXPECT_EQ(Refusals(), std::vector<std::string>{"0 is not a valid value"});
}

} // namespace

} // namespace kv
