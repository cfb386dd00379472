/*
 * Checks the validation of dialog fields: which typed values pass, how a refusal is worded and
 * what happens to the field and the dialog afterwards. Most tests go through Refusal, which runs
 * one check inside DialogExchange::Run and returns the text of the box it caused. The last test
 * drives a real dialog through its OK button, so that the exchange, the refusal box, the focus and
 * the stored values are seen together. Checks act only while the exchange is saving.
 */
#include "board/layers/layer_sets.hpp"
#include "dialog_test_helpers.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/ui/dialog_exchange.hpp"
#include "platform/recording/recording_platform.hpp"
#include "units_fixture.hpp"

#include <QComboBox>
#include <QVBoxLayout>

namespace kv {

namespace {

// 1 nm in a metric database, values shown in mm.
class DialogExchangeTest : public UnitsTest {
protected:
    // Sets the units the expected texts rely on: plain numbers are millimetres and the coordinate
    // limit reads as 1 meter, so 1000 is the largest length that passes.
    DialogExchangeTest() {
        SetMetricDatabase(true);
        Use(kUnitsMm, 1000);
    }

    // The message the check shows, or "" when it passes; the field is prepared
    // first, as a dialog's exchange does.
    std::string Refusal(const std::function<void(DialogExchange&)>& check, bool save = true) {
        // Cleared on each call, because one test calls this helper many times and the first box
        // must belong to the current check.
        platform.boxes.shown.clear();
        const bool passed = DialogExchange::Run(dialog, save, [&](DialogExchange& exchange) {
            exchange.Prepare(&field);
            check(exchange);
        });
        const std::vector<std::string> boxes = platform.BoxTexts();
        // Ties the two signs of failure together: Run returns false exactly when a box was shown.
        EXPECT_EQ(passed, boxes.empty());
        return boxes.empty() ? std::string() : boxes.front();
    }

    kv::platform::RecordingPlatform platform;
    QDialog dialog;
    // Declared after dialog, its parent, so it is destroyed first and detaches itself; in the
    // other order the dialog would try to delete a member that was not made with new.
    QLineEdit field{&dialog};
};

TEST_F(DialogExchangeTest, TypedLengthsAreCheckedInDatabaseUnitsAndReportTheNumberTyped) {
    struct Case {
        void (*check)(DialogExchange&, const std::string&);
        const char* typed;
        const char* refusal;
    };
    // Limits apply after conversion: 2in is 50.8 mm and passes, 50in is 1270 mm and fails, yet the
    // message quotes the typed 50 without its unit. A length must be above 0, so 0.000001 mm, one
    // database unit of 1 nm, is the smallest that passes, while a dimension may be 0.
    const Case cases[] = {
        {DDV_Coordinate, "1500",
         "1500 is not a valid coordinate.\nEnter a value between -1 meter and 1 meter"},
        {DDV_Coordinate, "-1000", ""},
        {DDV_Coordinate, "2in", ""},
        {DDV_Coordinate, "50in",
         "50 is not a valid coordinate.\nEnter a value between -1 meter and 1 meter"},
        {DDV_Length, "0",
         "0 is not a valid length.\nEnter a value larger than 0 and smaller or equal to 1 meter"},
        {DDV_Length, "0.000001", ""},
        {DDV_Dimension, "0", ""},
        {DDV_Dimension, "-1", "-1 is not a valid dimension.\nEnter a value between 0 and 1 meter"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Refusal([&](DialogExchange& e) { c.check(e, c.typed); }), c.refusal) << c.typed;
    }
}

TEST_F(DialogExchangeTest, DCodesLayerListsAndTexts) {
    const auto dcode = [this](double n) {
        return Refusal([n](DialogExchange& e) { DDV_DCodeNumber(e, n); });
    };
    // Both ends of the range count as valid: 99999 passes and 100000 is refused.
    EXPECT_EQ(dcode(3), "3 is not a valid D Code\nEnter a value between 4 and 99999");
    EXPECT_EQ(dcode(99999), "");
    EXPECT_EQ(dcode(100000), "100000 is not a valid D Code\nEnter a value between 4 and 99999");

    const auto layers = [this](const char* text) {
        return Refusal([text](DialogExchange& e) { DDV_LayerList(e, text, ParseLayerList); });
    };
    EXPECT_EQ(layers("0"), "Please enter a valid layer number or list of layers");
    EXPECT_EQ(layers("All"), "");
    EXPECT_EQ(layers("a"), "");

    std::string padded = "  name ";
    // The check trims the caller's string in place, so the variable holds "name" afterwards. A
    // string of blanks is trimmed before it is judged and therefore refused.
    EXPECT_EQ(Refusal([&](DialogExchange& e) { DDV_NotEmpty(e, padded); }), "");
    EXPECT_EQ(padded, "name");
    std::string blank = " \t";
    EXPECT_EQ(Refusal([&](DialogExchange& e) { DDV_NotEmpty(e, blank); }),
              "String cannot be empty");

    const auto regex = [this](const char* value) {
        return Refusal(
            [value](DialogExchange& e) { DDV_RegexMatch(e, value, "[A-Z]+[0-9]*", "Bad name"); });
    };
    EXPECT_EQ(regex("TOP2"), "");
    // The pattern has to cover the whole value: "TOP2" matches, but the trailing x makes it fail.
    EXPECT_EQ(regex("TOP2x"), "Bad name");

    // The range reaches the check only as words for the message; no numeric bounds are passed
    // along with 2.5.
    EXPECT_EQ(Refusal([](DialogExchange& e) {
                  DDV_NumberInRange(e, nullptr, 2.5, false, nullptr, "between 3 and 4");
              }),
              "2.5 is not a valid value.\nEnter a value between 3 and 4");
    EXPECT_EQ(Refusal([](DialogExchange& e) { DDV_TextValue(e, nullptr, "abc", false); }),
              "abc is not a valid value");
}

TEST_F(DialogExchangeTest, LayerNumbersLoseTheirBlanksAndMustBeOneTo255) {
    const struct {
        const char* typed;
        int number;
        const char* refusal;
    } cases[] = {
        {"0", 0, "0  is not a valid layer number"},
        {"", 0, " You need to type a layer number"},
        {"1 2", 12, ""},
        {"255", 255, ""},
        {"256", 0, "256  is not a valid layer number"},
        {"99999999999999999999", 0, "99999999999999999999  is not a valid layer number"},
    };
    for (const auto& c : cases) {
        field.setText(c.typed);
        int number = 0;
        EXPECT_EQ(Refusal([&](DialogExchange& e) { number = LayerNumberFromEdit(e, field); }),
                  c.refusal)
            << c.typed;
        EXPECT_EQ(number, c.number) << c.typed;
    }

    QComboBox combo(&dialog);
    combo.setEditable(true);
    combo.addItems({"TOP", "BOTTOM"});
    // A chosen item counts by position, starting at 1, so index 1 means layer 2 whatever its text
    // says.
    combo.setCurrentIndex(1);
    int number = 0;
    EXPECT_EQ(Refusal([&](DialogExchange& e) { number = LayerNumberFromCombo(e, combo); }), "");
    EXPECT_EQ(number, 2);
    // With no item selected the typed text is read as the number. The index is cleared first
    // because that call also rewrites the edit text and would wipe out the 7.
    combo.setCurrentIndex(-1);
    combo.setEditText("7");
    EXPECT_EQ(Refusal([&](DialogExchange& e) { number = LayerNumberFromCombo(e, combo); }), "");
    EXPECT_EQ(number, 7);
}

TEST_F(DialogExchangeTest, WithTheSaveFlagClearNoCheckDoesAnything) {
    std::string blank;
    EXPECT_EQ(Refusal(
                  [&](DialogExchange& e) {
                      // These values are refused when saving; here each check returns without a
                      // box and Run still reports success.
                      DDV_Coordinate(e, "1500");
                      DDV_Length(e, "0");
                      DDV_DCodeNumber(e, 3);
                      DDV_LayerList(e, "0", ParseLayerList);
                      DDV_NotEmpty(e, blank);
                      DDV_RegexMatch(e, "x", "y", "no");
                      DDV_NumberInRange(e, nullptr, 1, false, nullptr, "");
                  },
                  false),
              "");
}

// A dialog with two coordinates; the second is stored only when both pass.
class TwoCoordinates : public ExchangeDialog {
public:
    // The layout is installed on the dialog, so adding the widgets makes the dialog their parent
    // and owner; the edits are created without one. OK is connected to the virtual accept slot,
    // through which the exchange gets to run.
    TwoCoordinates() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(first);
        layout->addWidget(second);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    }

    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    std::string stored[2];

protected:
    void DoDataExchange(DialogExchange& exchange) override {
        for (int i = 0; i < 2; ++i) {
            QLineEdit* edit = i == 0 ? first : second;
            // Prepare comes before the check because it names the field that a refusal will focus
            // and select.
            exchange.Prepare(edit);
            const std::string text = edit->text().toStdString();
            DDV_Coordinate(exchange, text);
            // Stored only after the check, since a refusal leaves the function at that point. With
            // "5" and "1500", stored[0] is already written when the second field fails.
            stored[i] = text;
        }
    }
};

TEST_F(DialogExchangeTest, AFailedFieldGetsFocusAndSelectionAndTheDialogStaysOpen) {
    TwoCoordinates twoCoordinates;
    twoCoordinates.show();
    twoCoordinates.first->setText("5");
    twoCoordinates.second->setText("1500");
    // Focus starts on the first field, so finding it on the second after OK proves that the
    // refusal moved it.
    twoCoordinates.first->setFocus();
    twoCoordinates.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();

    EXPECT_TRUE(twoCoordinates.isVisible());
    // Rejected is also the result of a dialog that has not been finished, so this goes with the
    // visibility check to show that OK did not close it.
    EXPECT_EQ(twoCoordinates.result(), QDialog::Rejected);
    EXPECT_EQ(twoCoordinates.focusWidget(), twoCoordinates.second);
    EXPECT_EQ(twoCoordinates.second->selectedText(), "1500");
    EXPECT_EQ(twoCoordinates.stored[1], "");
    ASSERT_EQ(platform.boxes.shown.size(), 1u);
    EXPECT_EQ(platform.boxes.shown[0].icon, kv::platform::BoxIcon::Error);

    twoCoordinates.second->setText("15");
    twoCoordinates.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(twoCoordinates.result(), QDialog::Accepted);
    EXPECT_EQ(twoCoordinates.stored[1], "15");
}

} // namespace

} // namespace kv
