/*
 * Two small forms that show the caller's values in their constructors and write them back only in
 * accept(), so Cancel changes nothing. One works on two strings through pointers, the other on a
 * settings object through a reference; in both cases the target must outlive the dialog. Text
 * fields pass through the same trimming helper before they are stored or parsed.
 */
#include "app/ui/dialogs/package_dialogs.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace kv {

namespace {

std::string TrimmedText(const QLineEdit& edit) {
    return edit.text().trimmed().toStdString();
}

} // namespace

// Both pointers are dereferenced at once to fill the fields, so neither may be null.
CPackageDialog::CPackageDialog(std::string* name, std::string* partNumber, QWidget* parent)
    : QDialog(PickerOwner(parent)), name_(name), partNumber_(partNumber),
      nameEdit_(new QLineEdit(QString::fromStdString(*name), this)),
      partEdit_(new QLineEdit(QString::fromStdString(*partNumber), this)) {
    setWindowTitle(QStringLiteral("Package Info"));
    nameEdit_->setObjectName(QStringLiteral("name"));
    partEdit_->setObjectName(QStringLiteral("partNumber"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("&Name:"), nameEdit_);
    layout->addRow(QStringLiteral("Manufacturer &Part Number:"), partEdit_);
    layout->addRow(static_cast<QWidget*>(MakeDialogOkCancel(*this)));
}

void CPackageDialog::accept() {
    *name_ = TrimmedText(*nameEdit_);
    *partNumber_ = TrimmedText(*partEdit_);
    QDialog::accept();
}

CompValOptionsDlg::CompValOptionsDlg(CAM_SETTINGS& settings, QWidget* parent)
    : QDialog(PickerOwner(parent)), settings_(settings),
      margin_(new QLineEdit(
          QString::fromStdString(settings.Get(settings::kComponentValidationMargin).Format()),
          this)),
      connectors_(new QCheckBox(QStringLiteral("&Connectors Also"), this)) {
    setWindowTitle(QStringLiteral("Components Validation Options"));
    margin_->setObjectName(QStringLiteral("margin"));
    connectors_->setObjectName(QStringLiteral("connectors"));
    // The setting is a number, and whatever is not 0 shows as ticked; accept() writes back just 0
    // or 1.
    connectors_->setChecked(settings.Get(settings::kComponentValidationConnectors) != 0);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Board &Outline Margin:"), margin_);
    layout->addRow(connectors_);
    layout->addRow(static_cast<QWidget*>(MakeDialogOkCancel(*this)));
}

void CompValOptionsDlg::accept() {
    const DIM_UNITS margin(TrimmedText(*margin_));
    // Tested before either Set, so a refused margin leaves the check box setting unsaved too. A
    // margin of 0 passes; a negative one puts the focus back in its field and keeps the dialog
    // open.
    if (margin.value < 0) {
        margin_->setFocus();
        return;
    }
    settings_.Set(settings::kComponentValidationMargin, margin);
    settings_.Set(settings::kComponentValidationConnectors,
                  static_cast<std::uint8_t>(connectors_->isChecked() ? 1 : 0));
    QDialog::accept();
}

} // namespace kv
