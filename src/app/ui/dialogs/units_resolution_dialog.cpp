/*
 * Asks for the display units and the database resolution and hands both back as indexes, changing
 * no setting itself. The two index members start with the current values and are rewritten only in
 * accept(), so after Cancel they still hold what the dialog opened with.
 */
#include "app/ui/dialogs/units_resolution_dialog.hpp"

#include "foundation/numbers/resolution.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

// Names are added only while the combo is empty, so a repeated call just moves the selection, even
// if it brings other names.
void FillUnitsCombo(QComboBox& combo, const std::vector<std::string_view>& names, int selected) {
    if (combo.count() == 0) {
        for (const std::string_view name : names) {
            combo.addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        }
    }
    combo.setCurrentIndex(selected);
}

CUnitsAndResolutionDialog::CUnitsAndResolutionDialog(int unitsIndex, QWidget* parent)
    : QDialog(parent), units_(new QComboBox(this)),
      resolution10nm_(new QRadioButton(QStringLiteral("1 microinch / 10 nanometers"), this)),
      resolution1nm_(new QRadioButton(QStringLiteral("0.1 microinch / 1 nanometer"), this)),
      resolutionIndex_(IsResolution1nm() ? 1 : 0), unitsIndex_(unitsIndex) {
    setWindowTitle(QStringLiteral("Units and Resolution"));
    units_->setObjectName(QStringLiteral("units"));
    // The order fixes the meaning of the index, from 0 for inch to 4 for micron, and has to match
    // the caller's numbering.
    FillUnitsCombo(*units_, {"inch", "mil", "cm", "mm", "micron"}, unitsIndex);
    resolution10nm_->setObjectName(QStringLiteral("resolution10nm"));
    resolution1nm_->setObjectName(QStringLiteral("resolution1nm"));
    (resolutionIndex_ == 1 ? resolution1nm_ : resolution10nm_)->setChecked(true);

    auto* resolution = new QGroupBox(QStringLiteral("Resolution"), this);
    auto* radios = new QVBoxLayout(resolution);
    radios->addWidget(resolution10nm_);
    radios->addWidget(resolution1nm_);
    auto* buttons = MakeDialogOkCancel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(units_);
    layout->addWidget(resolution);
    layout->addWidget(buttons);
}

void CUnitsAndResolutionDialog::accept() {
    resolutionIndex_ = resolution1nm_->isChecked() ? 1 : 0;
    // An index of -1 means nothing is selected; the units given at the start are then kept.
    if (units_->currentIndex() >= 0) {
        unitsIndex_ = units_->currentIndex();
    }
    QDialog::accept();
}

} // namespace kv
