/*
 * Shows the contour engine's options as check boxes and writes them back when the user accepts.
 * The constructor sets the boxes from the parameters, and accept is the one place that changes
 * them, so Cancel leaves them as they were.
 */
#include "netlist/ui/contour_options_dialog.hpp"

#include "netlist/extract/contour_options.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The dialog is the box's parent and deletes it, so the pointers kept in the members need no
// delete.
QCheckBox* OptionBox(QDialog& owner, QVBoxLayout& layout, const char* name, const char* text,
                     bool on) {
    auto* box = new QCheckBox(QString::fromUtf8(text), &owner);
    box->setObjectName(QString::fromUtf8(name));
    box->setChecked(on);
    layout.addWidget(box);
    return box;
}

} // namespace

// The parameters are held by reference and written at accept, so they must outlive the dialog.
CContourOptionsDlg::CContourOptionsDlg(CNL_PARAMS& params, QWidget* parent)
    : QDialog(parent), params_(params) {
    setWindowTitle(QStringLiteral("Netlist Extraction"));
    auto* layout = new QVBoxLayout(this);
    const std::uint16_t bits = params.options;
    // This box and the next show the opposite of their bits, which switch something off: with
    // kCnlQuick set, the combine box is unchecked. accept has to invert the same two.
    combine_ = OptionBox(*this, *layout, "combine", "&Combine board layers through holes",
                         (bits & kCnlQuick) == 0);
    netCount_ = OptionBox(*this, *layout, "netCount", "Report the net &count",
                          (bits & kCnlNoNetCount) == 0);
    midpointsByMask_ =
        OptionBox(*this, *layout, "midpoints", "Only pads in soldermask openings are &end points",
                  (bits & kCnlMidpointsByMask) != 0);
    exportFiles_ =
        OptionBox(*this, *layout, "export", "E&xport net files", (bits & kCnlExport) != 0);
    numberedNames_ = OptionBox(*this, *layout, "numberedNames", "Net number output as &N<number>",
                               (params.exportOptions & kCnlExportNetNumbers) != 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // The slot is virtual, so naming QDialog::accept still runs the override below, which stores
    // the options.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CContourOptionsDlg::accept() {
    SetContourOption(params_.options, kCnlQuick, !combine_->isChecked());
    SetContourOption(params_.options, kCnlNoNetCount, !netCount_->isChecked());
    SetContourOption(params_.options, kCnlMidpointsByMask, midpointsByMask_->isChecked());
    SetContourOption(params_.options, kCnlExport, exportFiles_->isChecked());
    SetContourOption(params_.exportOptions, kCnlExportNetNumbers, numberedNames_->isChecked());
    // Called last, so the parameters are already up to date when the dialog closes and its caller
    // goes on.
    QDialog::accept();
}

} // namespace kv
