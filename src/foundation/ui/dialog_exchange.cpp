/*
 * Moves values between a dialog's fields and its record in one pass, either filling the fields or
 * saving and checking them. ExchangeDialog::accept calls UpdateData(true), where Run builds a
 * DialogExchange and passes it to DoDataExchange. A refused check there ends in Fail, which shows
 * the message at the field and throws Failed; Run catches it and returns false, so the dialog
 * stays open. Checks without a field argument need Prepare called for their field first.
 */
#include "foundation/ui/dialog_exchange.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/dialog_item_text.hpp"
#include "foundation/ui/field_refusal.hpp"
#include "foundation/ui/tool_tips.hpp"

#include <QComboBox>

namespace kv {

namespace {

void FailIfRefused(DialogExchange& exchange, QWidget* field,
                   const std::optional<std::string>& refusal) {
    if (exchange.Saving() && refusal) {
        exchange.Fail(field, *refusal);
    }
}

} // namespace

QWidget* DialogExchange::Prepare(const char* objectName) {
    // An unknown name clears the prepared field, so a later failure without a field is shown
    // against the dialog itself.
    return Prepare(dialog_.findChild<QWidget*>(QString::fromLatin1(objectName)));
}

void DialogExchange::Fail(QWidget* field, const std::string& message) {
    QWidget* refused = field != nullptr ? field : prepared_;
    if (refused != nullptr) {
        RefuseField(*refused, message);
    } else {
        RefuseField(dialog_, message);
    }
    // Unwinds through the caller's exchange function, skipping its remaining fields, up to the
    // catch in Run.
    throw Failed{};
}

bool DialogExchange::Run(QWidget& dialog, bool saveAndValidate,
                         const std::function<void(DialogExchange&)>& exchange) {
    DialogExchange context(dialog, saveAndValidate);
    try {
        // Just Failed is caught; another exception from the exchange function passes through. Run
        // undoes nothing that was stored before the failure.
        exchange(context);
    } catch (const Failed&) {
        return false;
    }
    return true;
}

bool ExchangeDialog::UpdateData(bool saveAndValidate) {
    return DialogExchange::Run(*this, saveAndValidate,
                               [this](DialogExchange& exchange) { DoDataExchange(exchange); });
}

bool ExchangeDialog::event(QEvent* event) {
    // A forwarded status tip counts as handled and does not reach QDialog.
    return ForwardStatusTip(*this, *event) || QDialog::event(event);
}

void ExchangeDialog::accept() {
    if (UpdateData(true)) {
        QDialog::accept();
    }
}

void DDX_FailWithMessage(DialogExchange& exchange, QWidget* field, const std::string& message) {
    exchange.Fail(field, message);
}

void DDV_NumberInRange(DialogExchange& exchange, QWidget* field, double value, bool ok,
                       const char* format, const std::string& rangeText) {
    if (!exchange.Saving() || ok) {
        return;
    }
    std::string message =
        format != nullptr ? FormatString(format, value) : ValueRefusal(value, std::string());
    // The range text completes the sentence: "from 1 to 10" adds a second line reading "Enter a
    // value from 1 to 10".
    if (!rangeText.empty()) {
        message += ".\nEnter a value " + rangeText;
    }
    exchange.Fail(field, message);
}

void DDV_TextValue(DialogExchange& exchange, QWidget* field, const std::string& text, bool ok) {
    if (exchange.Saving() && !ok) {
        exchange.Fail(field, text + " is not a valid value");
    }
}

void DDV_Coordinate(DialogExchange& exchange, const std::string& text) {
    if (exchange.Saving()) {
        FailIfRefused(exchange, nullptr, CheckCoordinateText(text));
    }
}

void DDV_Dimension(DialogExchange& exchange, const std::string& text) {
    if (exchange.Saving()) {
        FailIfRefused(exchange, nullptr, CheckDimensionText(text));
    }
}

void DDV_Length(DialogExchange& exchange, const std::string& text) {
    if (exchange.Saving()) {
        FailIfRefused(exchange, nullptr, CheckLengthText(text));
    }
}

void DDV_LengthWith(DialogExchange& exchange, QWidget* field, const std::string& text,
                    const std::function<bool(std::int32_t)>& valid,
                    const std::function<std::string(double)>& refusal) {
    // The test gets the length converted with its units, while the refusal gets the number parsed
    // from the same text, so the message can quote what was typed.
    if (exchange.Saving() && !valid(ParseLengthWithUnits(text))) {
        exchange.Fail(field, refusal(ParseNumberText(text)));
    }
}

void DDV_DCodeNumber(DialogExchange& exchange, double number) {
    if (exchange.Saving()) {
        FailIfRefused(exchange, nullptr, CheckDCodeNumber(number));
    }
}

void DDV_LayerList(DialogExchange& exchange, const std::string& text, LayerListReader read) {
    if (exchange.Saving()) {
        FailIfRefused(exchange, nullptr, CheckLayerList(text, read));
    }
}

void DDV_NotEmpty(DialogExchange& exchange, std::string& text) {
    if (exchange.Saving()) {
        // The trimming happens inside this check, so the text is left untouched while filling.
        // Store or use the text after this call to get the trimmed form.
        FailIfRefused(exchange, nullptr, CheckNotEmpty(text));
    }
}

void DDV_RegexMatch(DialogExchange& exchange, const std::string& value, const std::string& pattern,
                    const std::string& message) {
    if (exchange.Saving()) {
        FailIfRefused(exchange, nullptr, CheckRegexMatch(value, pattern, message));
    }
}

int LayerNumberFromEdit(DialogExchange& exchange, QWidget& field) {
    const LayerNumberReading reading =
        ReadLayerNumberText(ControlText(field).value_or(QString()).toStdString());
    // Unlike the DDV checks this does not look at Saving(), so bad text fails the exchange in
    // either direction.
    if (reading.refusal) {
        exchange.Fail(&field, *reading.refusal);
    }
    return reading.number;
}

int LayerNumberFromCombo(DialogExchange& exchange, QComboBox& combo) {
    if (combo.currentIndex() >= 0) {
        // Entries are taken to stand in layer order from 1, so index 0 is layer 1 and the entry's
        // text is not read. Typed text counts only when no entry is current.
        return combo.currentIndex() + 1;
    }
    return LayerNumberFromEdit(exchange, combo);
}

} // namespace kv
