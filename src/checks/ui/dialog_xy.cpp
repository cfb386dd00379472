/*
 * Shows two integers in a small modal dialog and writes them back into the caller's array. The
 * constructor builds the fields, fills them through DoDataExchange and then lets the callback
 * adjust the dialog. The same exchange reads the fields when saving, with Exchange choosing
 * between number and length for each by its flag.
 */
#include "checks/ui/dialog_xy.hpp"

#include "foundation/numbers/field_checks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>
#include <utility>

namespace kv {

// The array is held by reference, so it has to outlive the dialog.
CDialogXY::CDialogXY(const std::string& title, std::int32_t (&values)[2], unsigned flags,
                     RangeTest test, std::function<void(CDialogXY&)> onInit, QWidget* parent)
    : ExchangeDialog(parent), values_(values), flags_(flags),
      test_(test ? std::move(test) : RangeTest(IsValidCoordinateValue)),
      refusal_(CoordinateRefusal), xLabel_(new QLabel(QStringLiteral("&X:"), this)),
      yLabel_(new QLabel(QStringLiteral("&Y:"), this)), x_(new QLineEdit(this)),
      y_(new QLineEdit(this)) {
    if (!title.empty()) {
        setWindowTitle(QString::fromStdString(title));
    }
    xLabel_->setObjectName(QStringLiteral("xLabel"));
    yLabel_->setObjectName(QStringLiteral("yLabel"));
    x_->setObjectName(QStringLiteral("x"));
    y_->setObjectName(QStringLiteral("y"));
    xLabel_->setBuddy(x_);
    yLabel_->setBuddy(y_);
    auto* fields = new QFormLayout;
    fields->addRow(xLabel_, x_);
    fields->addRow(yLabel_, y_);
    auto* buttons = MakeDialogOkCancel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    // Fills the fields before the callback runs, so the callback can change labels or the refusal
    // text of a complete dialog.
    UpdateData(false);
    if (onInit) {
        onInit(*this);
    }
    x_->setFocus();
    x_->selectAll();
}

// The labels keep their buddies, so an & in the new text still gives a shortcut to the field.
void CDialogXY::SetLabels(const std::string& x, const std::string& y) {
    xLabel_->setText(QString::fromStdString(x));
    yLabel_->setText(QString::fromStdString(y));
}

void CDialogXY::DoDataExchange(DialogExchange& exchange) {
    // Both fields are read into locals first, and the caller's array is written only after the
    // second one, when saving.
    const std::int32_t x = Exchange(exchange, *x_, (flags_ & kXIsLength) != 0, values_[0]);
    const std::int32_t y = Exchange(exchange, *y_, (flags_ & kYIsLength) != 0, values_[1]);
    if (exchange.Saving()) {
        values_[0] = x;
        values_[1] = y;
    }
}

std::int32_t CDialogXY::Exchange(DialogExchange& exchange, QLineEdit& field, bool isLength,
                                 std::int32_t value) {
    if (!exchange.Saving()) {
        field.setText(
            QString::fromStdString(isLength ? FormatLengthDouble(value) : std::to_string(value)));
        return value;
    }
    const std::string text = field.text().toStdString();
    // Plain numbers skip the range test; it applies to lengths alone.
    if (!isLength) {
        return RoundToInt(ParseNumberText(text));
    }
    DDV_LengthWith(exchange, &field, text, test_, refusal_);
    return ParseLengthWithUnits(text);
}

} // namespace kv
