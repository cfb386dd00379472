/*
 * Lets the user edit a number, either in a field of a larger dialog or in a small dialog of its
 * own. The DDX functions show or read a field according to the direction of the exchange. The
 * dialogs share one base: its constructor shows the text a derived class formatted, and OK goes
 * through accept to that class's SaveValue, which parses, checks and only then writes through the
 * caller's pointer. That pointer is read at construction and written on OK, so it must stay valid
 * while the dialog is open. The functions at the end build lengths and run a dialog modally.
 */
#include "foundation/ui/number_dialogs.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/ui/dialog_exchange.hpp"
#include "foundation/ui/field_refusal.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "foundation/ui/text_dialogs.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <charconv>
#include <optional>
#include <utility>

namespace kv {

namespace {

// Blanks around an optional sign and digits, as the integer fields read them.
std::optional<int> ParseWholeInt(std::string_view text) {
    text = TrimSpace(text);
    // from_chars reads a minus sign but no plus sign, so a leading plus is dropped first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The digits must use up the whole text: "12" gives 12, while "12x" stops at the x and gives
    // nothing. Empty text, a lone plus and a value too large for an int give nothing too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Tests the text before converting it, so that text which is no number comes back as an empty
// optional and not as some value.
std::optional<double> ParseWholeNumber(std::string_view text) {
    if (!IsNumberText(text)) {
        return std::nullopt;
    }
    return ParseNumberText(text);
}

} // namespace

// Filling the edit shows the value as it stands, even outside the range; only saving checks it.
// Both bounds are themselves allowed.
void DDX_IntInRange(DialogExchange& exchange, QLineEdit& edit, int& value, int low, int high) {
    if (!exchange.Saving()) {
        edit.setText(QString::number(value));
        return;
    }
    const std::optional<int> typed = ParseWholeInt(edit.text().toStdString());
    if (!typed || *typed < low || *typed > high) {
        // Fail has to leave this function, because typed may be empty here and the assignment
        // below reads it.
        exchange.Fail(&edit, FormatString("Please enter an integer between %d and %d.", low, high));
    }
    value = *typed;
}

void DDX_NumberInRange(DialogExchange& exchange, QLineEdit& edit, double& value, double low,
                       double high) {
    if (!exchange.Saving()) {
        // Up to ten significant digits are shown, without trailing zeros: 2.50 appears as 2.5.
        edit.setText(QString::fromStdString(FormatString("%.10g", value)));
        return;
    }
    const std::optional<double> typed = ParseWholeNumber(edit.text().toStdString());
    if (!typed || *typed < low || *typed > high) {
        exchange.Fail(&edit, FormatString("Please enter a number between %g and %g.", low, high));
    }
    value = *typed;
}

CDialogNumberTemplate::CDialogNumberTemplate(const std::string& title, const std::string& valueText,
                                             QWidget* parent)
    : QDialog(parent != nullptr ? parent : QApplication::activeWindow()),
      edit_(new QLineEdit(this)) {
    setWindowTitle(QString::fromStdString(title));
    edit_->setObjectName(QStringLiteral("value"));
    edit_->setText(QString::fromStdString(valueText));
    auto* buttons = MakeDialogOkCancel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    // With the old value selected, the first key typed replaces it.
    edit_->selectAll();
}

// The base accept closes the dialog, so it may run only after SaveValue has stored the value.
void CDialogNumberTemplate::accept() {
    if (SaveValue()) {
        QDialog::accept();
    }
}

std::string CDialogNumberTemplate::ValueText() const {
    return edit_->text().toStdString();
}

// The result is always false, so that a SaveValue can show the message and report the failure in
// one return statement.
bool CDialogNumberTemplate::Refuse(const std::string& message) {
    RefuseField(*edit_, message);
    return false;
}

// minimum_ and maximum_ both stay 0 here, and their being equal is what sends SaveValue to the
// test.
CDialogInt::CDialogInt(const std::string& title, int* value, std::function<bool(int)> test,
                       std::string message, QWidget* parent)
    : CDialogNumberTemplate(title, std::to_string(*value), parent), out_(value),
      test_(std::move(test)), message_(std::move(message)) {}

CDialogInt::CDialogInt(const std::string& title, int* value, int minimum, int maximum,
                       QWidget* parent)
    : CDialogNumberTemplate(title, std::to_string(*value), parent), out_(value), minimum_(minimum),
      maximum_(maximum) {}

bool CDialogInt::SaveValue() {
    const std::optional<int> value = ParseWholeInt(ValueText());
    if (!value) {
        return Refuse("Please enter an integer.");
    }
    // Equal bounds mean "no range", whatever their value: with 5 and 5 and no test, 7 is accepted.
    if (minimum_ == maximum_) {
        if (test_ && !test_(*value)) {
            // message_ is itself the format string, so the only conversion it may hold is one for
            // an int, such as %d.
            return Refuse(message_.empty() ? ValueRefusal(*value, {})
                                           : FormatString(message_.c_str(), *value));
        }
    } else if (*value < minimum_ || *value > maximum_) {
        return Refuse(
            FormatString("Please enter an integer between %d and %d.", minimum_, maximum_));
    }
    *out_ = *value;
    return true;
}

CDialogDouble::CDialogDouble(const std::string& title, double* value,
                             std::function<bool(double)> test, std::string rangeText,
                             QWidget* parent)
    : CDialogNumberTemplate(title, FormatString("%.10g", *value), parent), out_(value),
      test_(std::move(test)), rangeText_(std::move(rangeText)) {}

bool CDialogDouble::SaveValue() {
    const std::optional<double> value = ParseWholeNumber(ValueText());
    if (!value) {
        return Refuse("Please enter a number.");
    }
    // An empty std::function throws when called, so its presence is checked first.
    if (test_ && !test_(*value)) {
        return Refuse(ValueRefusal(*value, rangeText_));
    }
    *out_ = *value;
    return true;
}

CDialogCoord::CDialogCoord(const std::string& title, std::int32_t* value, Test test,
                           std::string rangeText, QWidget* parent)
    : CDialogNumberTemplate(title, DisplayLengthText(*value), parent), out_(value),
      test_(std::move(test)), rangeText_(std::move(rangeText)) {}

// The test ignores its second argument; the range text serves only the refusal message.
CDialogCoord::CDialogCoord(const std::string& title, std::int32_t* value, QWidget* parent)
    : CDialogCoord(
          title, value,
          [](std::int32_t v, const std::string&) { return IsValidCoordinateValue(v); },
          CoordinateRangeText(), parent) {}

bool CDialogCoord::SaveValue() {
    const std::string text = ValueText();
    const std::int32_t value = ParseLengthWithUnits(text);
    // The test gets the length converted to database units, while the refusal quotes the number
    // the user typed.
    if (test_ && !test_(value, rangeText_)) {
        return Refuse(ValueRefusal(ParseNumberText(text), rangeText_));
    }
    *out_ = value;
    return true;
}

CDialogDim::CDialogDim(const std::string& title, std::int32_t* value, bool negativeAllowed,
                       QWidget* parent)
    : CDialogNumberTemplate(title, DisplayLengthText(*value), parent), value_(value),
      negativeAllowed_(negativeAllowed) {}

// Sets length_ and leaves value_ null; SaveValue chooses its target by that.
CDialogDim::CDialogDim(const std::string& title, DIM_UNITS* length, bool negativeAllowed,
                       QWidget* parent)
    : CDialogNumberTemplate(title, FormatDimForField(*length, DisplayUnits()), parent),
      length_(length), negativeAllowed_(negativeAllowed) {}

bool CDialogDim::SaveValue() {
    const std::string text = ValueText();
    const std::int32_t value = ParseLengthWithUnits(text);
    if (negativeAllowed_ && !IsValidCoordinateValue(value)) {
        return Refuse(CoordinateRefusal(ParseNumberText(text)));
    }
    // The cast makes a negative length a huge unsigned one: -1 reaches the check as 4294967295.
    if (!negativeAllowed_ && !IsValidDimension(static_cast<std::uint32_t>(value))) {
        return Refuse(DimensionRefusal(ParseNumberText(text)));
    }
    // Each constructor sets just one of the two pointers. The DIM_UNITS target is built from the
    // text again, not from the converted value, so it keeps the unit as typed.
    if (value_ != nullptr) {
        *value_ = value;
    } else {
        *length_ = DIM_UNITS(text);
    }
    return true;
}

std::string DisplayLengthText(std::int32_t value) {
    std::string text;
    FormatLengthsToStrings({{&text, value}});
    return text;
}

DIM_UNITS MakeDisplayLength(std::int32_t value) {
    DIM_UNITS length;
    length.SetFromDatabase(value);
    return length;
}

// The value goes in through Set and is not taken as database units, unlike the one given to
// MakeDisplayLength.
DIM_UNITS MakeDisplayLengthFromValue(double value) {
    DIM_UNITS length;
    length.Set(value);
    return length;
}

// Borrows the coordinate dialog but replaces its test and range text with those of a dimension.
bool AskDimensionValue(const std::string& title, std::int32_t* value) {
    CDialogCoord dialog(
        title, value,
        [](std::int32_t v, const std::string&) {
            return IsValidDimension(static_cast<std::uint32_t>(v));
        },
        DimensionRangeText());
    return dialog.exec() == QDialog::Accepted;
}

// No test is passed, so negative angles and angles above 360 are accepted as typed.
bool AskAngleDegrees(double* value) {
    CDialogDouble dialog("Degrees (CounterClockWise)", value);
    return dialog.exec() == QDialog::Accepted;
}

bool AskLength(DIM_UNITS* length, const std::string& title, bool negativeAllowed) {
    CDialogDim dialog(title, length, negativeAllowed);
    return dialog.exec() == QDialog::Accepted;
}

// The check comes after the text dialog has closed: a bad entry gives an error box and false, with
// no second try, and the caller's length keeps its old value.
bool AskPositiveLength(DIM_UNITS* length, const std::string& title) {
    std::string text =
        FormatDimForField(MakeDisplayLengthFromValue(length->InUnits()), DisplayUnits());
    if (!AskText(title, text)) {
        return false;
    }
    const DIM_UNITS typed(text);
    if (typed.value <= 0 || typed.units == kNoUnits) {
        ErrorBox("%s is not a valid value", text);
        return false;
    }
    *length = typed;
    return true;
}

} // namespace kv
