/*
 * Asks for a new component's designator, rotation and mirroring in a modal dialog and builds the
 * component from the answers. The dialog edits a values struct owned by its caller, with
 * DoDataExchange carrying data both ways, and AskNewComponent copies the values over once the
 * dialog is accepted.
 */
#include "camcommon/ui/component_dialog.hpp"

#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace kv {

namespace {

// One full turn in degrees, used as the bound in both directions.
constexpr double kRotationLimit = 360;

} // namespace

CDialogComponent::CDialogComponent(COMPONENT_DIALOG_VALUES& values, QWidget* parent)
    : ExchangeDialog(parent), values_(values), refDes_(new QLineEdit(this)),
      rotation_(new QLineEdit(this)), mirror_(new QCheckBox(QStringLiteral("&Mirror X"), this)) {
    setWindowTitle(QStringLiteral("Component"));
    refDes_->setObjectName(QStringLiteral("refDes"));
    rotation_->setObjectName(QStringLiteral("rotation"));
    mirror_->setObjectName(QStringLiteral("mirror"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("&Reference Designator:"), refDes_);
    layout->addRow(QStringLiteral("R&otation (degrees, clockwise):"), rotation_);
    layout->addRow(mirror_);
    layout->addRow(static_cast<QWidget*>(MakeDialogOkCancel(*this)));
    // Fills the fields from values_, so the widgets must already exist.
    UpdateData(false);
}

void CDialogComponent::DoDataExchange(DialogExchange& exchange) {
    if (exchange.Saving()) {
        // Trimming comes first, so a designator of blanks counts as missing.
        values_.refDes = refDes_->text().trimmed().toStdString();
        if (values_.refDes.empty()) {
            DDX_FailWithMessage(exchange, refDes_, "Missing reference designator");
        }
    } else {
        refDes_->setText(QString::fromStdString(values_.refDes));
    }
    DDX_NumberInRange(exchange, *rotation_, values_.cwDegrees, -kRotationLimit, kRotationLimit);
    DDX_Check(exchange, *mirror_, values_.mirror);
}

QXT::ComponentInfo AskNewComponent(lPOINT centre, std::uint32_t packageId, QWidget* parent) {
    // Cancelling returns this component as built here, with an empty designator, which callers can
    // tell from an accepted one because the dialog refuses an empty entry.
    QXT::ComponentInfo component(packageId, {}, centre, 0);
    COMPONENT_DIALOG_VALUES values;
    CDialogComponent dialog(values, parent);
    if (dialog.exec() == QDialog::Accepted) {
        component.refDesignator = values.refDes;
        // The dialog takes clockwise degrees and the component stores counterclockwise: 90 becomes
        // -90. Subtracting from 0.0 keeps zero positive, where plain negation would give -0.0.
        component.ccwDegrees = 0.0 - values.cwDegrees;
        component.mirrorX = values.mirror;
    }
    return component;
}

} // namespace kv
