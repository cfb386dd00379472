/*
 * Edits a thermal shape through five text fields and writes it back only once OK has passed each
 * step. The constructor turns the shape into params_ and shows them; accept reads the fields back
 * through DoDataExchange, builds a separate shape from params_ and has it normalised. The caller's
 * shape is held by reference, so it must outlive the dialog.
 */
#include "generate/ui/thermal_dialog.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

namespace kv {

namespace {

constexpr int kCutSmallerThan8Mils = 9;
constexpr int kFewestCuts = 1;
constexpr int kMostCuts = 8;

// The owner frees the field as its Qt parent. addRow makes the field the label's buddy, so the
// letter after & in the label moves the focus to it.
QLineEdit* AddField(QFormLayout& fields, QWidget& owner, const char* name, const char* label) {
    auto* field = new QLineEdit(&owner);
    field->setObjectName(QString::fromLatin1(name));
    fields.addRow(QString::fromUtf8(label), field);
    return field;
}

std::string Text(const QLineEdit& field) {
    return field.text().toStdString();
}

} // namespace

CThermalDialog::CThermalDialog(DC_SHAPE& shape, QWidget* parent)
    : ExchangeDialog(parent), shape_(shape), params_(ThermalParamsFromShape(shape)) {
    setWindowTitle(QStringLiteral("Thermal"));
    auto* fields = new QFormLayout;
    outer_ = AddField(*fields, *this, "outer", "&Outer diameter:");
    inner_ = AddField(*fields, *this, "inner", "&Inner diameter:");
    cuts_ = AddField(*fields, *this, "cuts", "&Number of cuts:");
    cutWidth_ = AddField(*fields, *this, "cutWidth", "&Cut width:");
    angle_ = AddField(*fields, *this, "angle", "First cut &angle:");
    auto* buttons = MakeDialogOkCancel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    // Runs last because DoDataExchange writes to all five fields, which must exist by then.
    UpdateData(false);
}

void CThermalDialog::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        std::string outer;
        std::string inner;
        std::string cutWidth;
        FormatLengthsToStrings(
            {{&outer, params_.outer}, {&inner, params_.inner}, {&cutWidth, params_.cutWidth}});
        outer_->setText(QString::fromStdString(outer));
        inner_->setText(QString::fromStdString(inner));
        cuts_->setText(QString::number(params_.cutCount));
        cutWidth_->setText(QString::fromStdString(cutWidth));
        // Ten significant digits without trailing zeros: 22.5 shows as "22.5" and 45 as "45".
        angle_->setText(QString::fromStdString(FormatString("%.10g", params_.angle)));
        return;
    }
    for (QLineEdit* field : {outer_, inner_}) {
        exchange.Prepare(field);
        DDV_Dimension(exchange, Text(*field));
    }
    bool isInteger = false;
    // A fraction is no integer here: "4.5" leaves isInteger false, while " 4 " is trimmed and
    // gives 4.
    const int cuts = cuts_->text().trimmed().toInt(&isInteger);
    if (!isInteger || cuts < kFewestCuts || cuts > kMostCuts) {
        DDX_FailWithFormat(exchange, cuts_, "Please enter an integer between %d and %d.",
                           kFewestCuts, kMostCuts);
    }
    exchange.Prepare(cutWidth_);
    DDV_Dimension(exchange, Text(*cutWidth_));
    bool isNumber = false;
    const double angle = angle_->text().trimmed().toDouble(&isNumber);
    if (!isNumber) {
        DDX_FailWithMessage(exchange, angle_, "Please enter a number.");
    }
    // The fields reach params_ only here, below the checks on them.
    ParseLengthsWithUnits({{&params_.outer, Text(*outer_)},
                           {&params_.inner, Text(*inner_)},
                           {&params_.cutWidth, Text(*cutWidth_)}});
    params_.cutCount = cuts;
    params_.angle = angle;
}

void CThermalDialog::accept() {
    if (!UpdateData(true)) {
        return;
    }
    // The limit is converted to the database units that cutWidth is held in. The comparison is
    // strict, so a cut of exactly 8 mils asks nothing.
    if (params_.cutWidth < MilsToDbUnits(8) && !AskWarning(kCutSmallerThan8Mils, kAskYesDefault)) {
        QDialog::accept();
        return;
    }
    // Built apart from shape_, so that the return below leaves the caller's shape unwritten.
    DC_SHAPE made;
    MakeThermalShape(made, params_);
    if (made.kind == kShapeEmpty || !NormalizeThermalShape(made)) {
        cutWidth_->setFocus();
        cutWidth_->selectAll();
        return;
    }
    // Only the members named here are taken from the new shape. The thermal part can be moved, as
    // the local shape is not used again.
    ChangeShapeKind(shape_, made.kind);
    shape_.secondary = made.secondary;
    shape_.x = made.x;
    shape_.y = made.y;
    shape_.rotation = made.rotation;
    shape_.thermal = std::move(made.thermal);
    QDialog::accept();
}

} // namespace kv
