#pragma once

#include "foundation/numbers/field_checks.hpp"
#include "foundation/text/format.hpp"

#include <QDialog>
#include <functional>
#include <string>

class QComboBox;
class QWidget;

namespace kv {

// One exchange of a dialog's fields with its record: filling the fields
// (save flag clear) or reading and checking them (save flag set). A failed
// check refuses the field (error box, focus, text selected) and ends the
// exchange; `Run` reports that, so the dialog stays open and nothing after the
// failed field is stored. The failure never leaves `Run`, so no exception
// reaches Qt.
class DialogExchange {
public:
    DialogExchange(QWidget& dialog, bool saveAndValidate)
        : dialog_(dialog), saving_(saveAndValidate) {}

    bool Saving() const { return saving_; }
    QWidget& Dialog() const { return dialog_; }

    // The field a later failure points at when none is named; returns it.
    QWidget* Prepare(QWidget* field) { return prepared_ = field; }
    // The child of that object name.
    QWidget* Prepare(const char* objectName);
    QWidget* Prepared() const { return prepared_; }

    // Shows the message, refuses the field (the last prepared one when null)
    // and ends the exchange.
    [[noreturn]] void Fail(QWidget* field, const std::string& message);

    // Runs the exchange; false when a check failed.
    static bool Run(QWidget& dialog, bool saveAndValidate,
                    const std::function<void(DialogExchange&)>& exchange);

private:
    struct Failed {};

    QWidget& dialog_;
    bool saving_;
    QWidget* prepared_ = nullptr;
};

// A dialog that exchanges its fields with DoDataExchange: OK reads and checks
// them and closes only when every check passed.
class ExchangeDialog : public QDialog {
public:
    using QDialog::QDialog;

    // Fills the fields (false) or reads and checks them (true).
    bool UpdateData(bool saveAndValidate);
    void accept() override;

protected:
    virtual void DoDataExchange(DialogExchange& exchange) = 0;
    // Status tips of the controls go to the status bar.
    bool event(QEvent* event) override;
};

void DDX_FailWithMessage(DialogExchange& exchange, QWidget* field, const std::string& message);
template <typename... A>
void DDX_FailWithFormat(DialogExchange& exchange, QWidget* field, const char* format,
                        const A&... args) {
    exchange.Fail(field, FormatString(format, args...));
}

// Each check acts only while saving. The ones without a field argument fail
// on the last prepared field.
void DDV_NumberInRange(DialogExchange& exchange, QWidget* field, double value, bool ok,
                       const char* format, const std::string& rangeText);
void DDV_TextValue(DialogExchange& exchange, QWidget* field, const std::string& text, bool ok);
void DDV_Coordinate(DialogExchange& exchange, const std::string& text);
void DDV_Dimension(DialogExchange& exchange, const std::string& text);
void DDV_Length(DialogExchange& exchange, const std::string& text);
// The caller's own test of the typed length and its refusal of the typed number.
void DDV_LengthWith(DialogExchange& exchange, QWidget* field, const std::string& text,
                    const std::function<bool(std::int32_t)>& valid,
                    const std::function<std::string(double)>& refusal);
void DDV_DCodeNumber(DialogExchange& exchange, double number);
void DDV_LayerList(DialogExchange& exchange, const std::string& text, LayerListReader read);
// Trims the caller's text in place.
void DDV_NotEmpty(DialogExchange& exchange, std::string& text);
void DDV_RegexMatch(DialogExchange& exchange, const std::string& value, const std::string& pattern,
                    const std::string& message);

// The layer number typed in a field (1..255); fails the exchange otherwise.
// A combo box with a selected entry gives its index + 1.
int LayerNumberFromEdit(DialogExchange& exchange, QWidget& field);
int LayerNumberFromCombo(DialogExchange& exchange, QComboBox& combo);

} // namespace kv
