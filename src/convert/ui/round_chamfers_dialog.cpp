/*
 * Asks whether polygon chamfers are rounded by a radius or by an offset, and edits the caller's
 * remembered values in place. The constructor builds the widgets and then loads them through
 * `UpdateData(false)`. The same DoDataExchange handles saving, where it checks both lengths before
 * it replaces the values.
 */
#include "convert/ui/round_chamfers_dialog.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <span>
#include <string>

namespace kv {

CRoundChamfersDlg::CRoundChamfersDlg(ROUND_CHAMFER_VALUES& values, QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), values_(values), radius_(new QLineEdit(this)),
      offset_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Round Chamfer for Polygons"));
    radius_->setObjectName(QStringLiteral("radius"));
    offset_->setObjectName(QStringLiteral("offset"));
    methods_ = {new QRadioButton(QStringLiteral("By &Radius:"), this),
                new QRadioButton(QStringLiteral("By &Offset:"), this)};
    methods_[0]->setObjectName(QStringLiteral("byRadius"));
    methods_[1]->setObjectName(QStringLiteral("byOffset"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Arcs will be inserted where two straight edges meet.\nIf  \"By Offset\" is "
                       "picked then the distance from the vertex to the arc cannot exceed the "
                       "given value."),
        this));
    auto* form = new QFormLayout;
    form->addRow(methods_[0], radius_);
    form->addRow(methods_[1], offset_);
    layout->addLayout(form);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Comes last, because DoDataExchange dereferences both fields and the radio buttons.
    UpdateData(false);
}

void CRoundChamfersDlg::DoDataExchange(DialogExchange& exchange) {
    // The radio index follows the order of methods_: 0 is by radius, 1 is by offset.
    int method = values_.method == ChamferMethod::ByOffset ? 1 : 0;
    if (!exchange.Saving()) {
        radius_->setText(QString::fromStdString(values_.radius.Format()));
        offset_->setText(QString::fromStdString(values_.offset.Format()));
    }
    DDX_Radio(exchange, std::span<QRadioButton* const>(methods_), method);
    if (!exchange.Saving()) {
        return;
    }
    // Both lengths are checked whichever method is picked, so the field of the other method must
    // hold a valid length too.
    const std::string radius = FieldText(*radius_);
    exchange.Prepare(radius_);
    DDV_Length(exchange, radius);
    const std::string offset = FieldText(*offset_);
    exchange.Prepare(offset_);
    DDV_Length(exchange, offset);
    // Replaced in a single assignment after both checks, so the caller's struct is not filled
    // field by field.
    values_ = {method == 1 ? ChamferMethod::ByOffset : ChamferMethod::ByRadius, DIM_UNITS(radius),
               DIM_UNITS(offset)};
}

} // namespace kv
