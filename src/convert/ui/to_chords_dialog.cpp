/*
 * Edits the caller's arc-to-chord settings: one of four methods plus the lengths and angles they
 * use. The constructor creates the fields and radio buttons through small helpers and loads them
 * with `UpdateData(false)`. When saving, DoDataExchange reads and checks the fields in the order
 * they stand on the form, through one helper for lengths and one for angles, and hands the
 * complete set to the caller at the end.
 */
#include "convert/ui/to_chords_dialog.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "geometry/polygon/arc_chords.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

namespace kv {

namespace {

// The dialog becomes the Qt parent and so owns the field; the object name lets the field be looked
// up by name.
QLineEdit* NewField(QWidget& dialog, const char* name) {
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

QRadioButton* NewMethod(QWidget& dialog, const char* text, const char* name) {
    auto* button = new QRadioButton(QString::fromUtf8(text), &dialog);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QString AngleText(double angle) {
    return QString::fromStdString(FormatString("%g", angle));
}

// The angle typed in the field: larger than 0 and at most 90, else the
// exchange fails on it.
double ExchangeChordAngle(DialogExchange& exchange, QLineEdit& field) {
    const double angle = ParseNumberText(FieldText(field));
    DDV_NumberInRange(exchange, &field, angle, angle > 0 && angle <= 90,
                      "%g is not a valid chord angle value",
                      "larger than 0 and smaller or equal to 90");
    return angle;
}

// Prepare comes before the check so that a failure is tied to this field, and the text is turned
// into a length only after the check.
DIM_UNITS ExchangeLength(DialogExchange& exchange, QLineEdit& field) {
    exchange.Prepare(&field);
    const std::string text = FieldText(field);
    DDV_Length(exchange, text);
    return DIM_UNITS(text);
}

} // namespace

CToChordsDlg::CToChordsDlg(ARC_CHORD_PARAMS& params, bool selectionOnly, QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), params_(params),
      chordLength_(NewField(*this, "chordLength")), chordAngle_(NewField(*this, "chordAngle")),
      minChordLength_(NewField(*this, "minChordLength")),
      desiredAngle_(NewField(*this, "desiredAngle")), sagitta_(NewField(*this, "sagitta")),
      note_(new QLabel(QStringLiteral("(NOTE: Operation is in active layers only)"), this)) {
    setWindowTitle(QStringLiteral("Convert Arcs To Chords Method"));
    // The order must match the kChordBy constants: they index this array for the rows below, and
    // the index of the checked button is stored as the method.
    methods_ = {NewMethod(*this, "Chord &length:", "byLength"),
                NewMethod(*this, "Chord &angle:", "byAngle"),
                NewMethod(*this, "&Bounded angle", "byBoundedAngle"),
                NewMethod(*this, "&Sagitta:", "bySagitta")};
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(methods_[kChordByLength], chordLength_);
    form->addRow(methods_[kChordByAngle], chordAngle_);
    // This method has no field of its own; its two settings are the next two rows.
    form->addRow(methods_[kChordByBoundedAngle]);
    form->addRow(QStringLiteral("&Minimum chord length:"), minChordLength_);
    form->addRow(QStringLiteral("&Desired angle:"), desiredAngle_);
    form->addRow(methods_[kChordBySagitta], sagitta_);
    layout->addLayout(form);
    note_->setObjectName(QStringLiteral("note"));
    layout->addWidget(note_);
    if (selectionOnly) {
        note_->hide();
    }
    layout->addWidget(MakeDialogOkCancel(*this));
    UpdateData(false);
}

void CToChordsDlg::DoDataExchange(DialogExchange& exchange) {
    // A stored method above kChordBySagitta has no button and is shown as sagitta.
    int method = std::min<int>(params_.method, kChordBySagitta);
    if (!exchange.Saving()) {
        chordLength_->setText(QString::fromStdString(params_.chordLength.Format()));
        minChordLength_->setText(QString::fromStdString(params_.minChordLength.Format()));
        sagitta_->setText(QString::fromStdString(params_.sagitta.Format()));
        chordAngle_->setText(AngleText(params_.chordAngle));
        desiredAngle_->setText(AngleText(params_.desiredAngle));
    }
    DDX_Radio(exchange, std::span<QRadioButton* const>(methods_), method);
    if (!exchange.Saving()) {
        return;
    }
    // Collected in a local struct, so params_ stays untouched until all five fields have been
    // read. The fields of the methods not picked are checked as well.
    ARC_CHORD_PARAMS typed;
    // A negative index, which stands for no checked button, is stored as sagitta.
    typed.method = static_cast<std::uint8_t>(method < 0 ? kChordBySagitta : method);
    typed.chordLength = ExchangeLength(exchange, *chordLength_);
    typed.chordAngle = ExchangeChordAngle(exchange, *chordAngle_);
    typed.minChordLength = ExchangeLength(exchange, *minChordLength_);
    typed.desiredAngle = ExchangeChordAngle(exchange, *desiredAngle_);
    typed.sagitta = ExchangeLength(exchange, *sagitta_);
    params_ = typed;
}

} // namespace kv
