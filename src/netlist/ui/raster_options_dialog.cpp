/*
 * Shows the raster extraction's options and hands the choice back through the caller's block. The
 * constructor sets the widgets from the block, and accept() writes them back before closing, so a
 * cancel leaves the block untouched. The block is held by reference and must outlive the dialog.
 */
#include "netlist/ui/raster_options_dialog.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

CRasterNetOptionsDlg::CRasterNetOptionsDlg(RNL_PARAM_BLOCK& block, QWidget* parent)
    : QDialog(parent), block_(block) {
    setWindowTitle(QStringLiteral("Raster Netlist Extraction"));
    auto* layout = new QVBoxLayout(this);
    // Both radio buttons share this dialog as parent, which makes them exclusive in Qt. Exactly
    // one starts checked.
    const bool eight = HasRasterNetOption(block, kRnlEightConnected);
    auto* four = new QRadioButton(QStringLiteral("Copper joins through pixel &sides"), this);
    four->setObjectName(QStringLiteral("fourConnected"));
    four->setChecked(!eight);
    layout->addWidget(four);
    eightConnected_ =
        new QRadioButton(QStringLiteral("Copper joins through sides and &corners"), this);
    eightConnected_->setObjectName(QStringLiteral("eightConnected"));
    eightConnected_->setChecked(eight);
    layout->addWidget(eightConnected_);
    exportFile_ = new QCheckBox(QStringLiteral("E&xport the net file"), this);
    exportFile_->setObjectName(QStringLiteral("export"));
    exportFile_->setChecked(HasRasterNetOption(block, kRnlExport));
    layout->addWidget(exportFile_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CRasterNetOptionsDlg::accept() {
    // Reading one button is enough: unchecked means the joining through sides was chosen.
    SetRasterNetOption(block_, kRnlEightConnected, eightConnected_->isChecked());
    SetRasterNetOption(block_, kRnlExport, exportFile_->isChecked());
    QDialog::accept();
}

} // namespace kv
