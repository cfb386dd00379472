/*
 * Builds the dialog that gathers the settings of a netlist compare and moves them between its
 * widgets and the shared NetCompareOptions(). The constructor lays out the widgets, connects the
 * buttons and then shows the stored state; DoDataExchange works in both directions, and its saving
 * pass writes the layer set, the report name and the options. The layer set stays a member of the
 * dialog, so a caller reads it through BoardLayers() after exec() has returned and before the
 * dialog is destroyed.
 */
#include "netlist/ui/net_compare_dialog.hpp"

#include "app/ui/controls/board_layer_select.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/controls/report_name_edit.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "job/file/job_side_state.hpp"
#include "netlist/compare/compare_options.hpp"
#include "netlist/compare/net_compare_command.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

namespace kv {

namespace {

// The box is a child of owner, which deletes it. The object name is set apart from the visible
// text, whose & marks the shortcut letter.
QCheckBox* OptionBox(QWidget& owner, const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), &owner);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* DialogButton(QWidget& owner, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text), &owner);
    button->setObjectName(QString::fromLatin1(name));
    // Qt makes push buttons in a dialog auto-default, so Enter would press whichever has the
    // focus. With that off, Enter stays with the button chosen by setDefault.
    button->setAutoDefault(false);
    return button;
}

// "40 (board.ipc)", "40" without a name, "?" when no REF start is set.
QString RefStartText() {
    const JOB_SIDE_STATE& side = JobSideState();
    if (side.referenceJobLayer == 0) {
        return QStringLiteral("?");
    }
    QString text = QString::number(side.referenceJobLayer);
    if (!side.referenceJobName.empty()) {
        text += QStringLiteral(" (%1)").arg(QString::fromStdString(side.referenceJobName));
    }
    return text;
}

} // namespace

CNetCompareDlg::CNetCompareDlg(QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), boardLayers_(DefaultCompareBoardLayers()),
      list_(new CBoardLayerSelect(this)),
      onlyNut_(OptionBox(*this, "1755", "&Flag netlists that exist only in NUT")),
      padCenter_(OptionBox(*this, "1756", "&Use pad center for matching")),
      mismatchedNcs_(
          OptionBox(*this, "1757", "Flag &N/C short or open (N/C in one but not the other)")),
      inconsistencies_(OptionBox(*this, "1816", "Check REF for &inconsistencies")),
      tolerance_(new QLineEdit(this)), reportName_(new QLineEdit(this)),
      reportField_(std::make_unique<LineEditReportName>(*reportName_)) {
    setWindowTitle(QStringLiteral("Compare Netlists"));
    list_->setObjectName(QStringLiteral("1753"));
    tolerance_->setObjectName(QStringLiteral("1493"));
    reportName_->setObjectName(QStringLiteral("1530"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Compares the netlist info in the selected board layers from the netlist "
                       "under test (NUT) and the reference netlist (REF) and generates a report "
                       "as well as error info.\nNote: only pads are used when comparing nets!"),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* refStart = new QLabel(
        QStringLiteral("Reference Netlist (REF) starts at layer %1").arg(RefStartText()), this);
    refStart->setObjectName(QStringLiteral("1212"));
    layout->addWidget(refStart);
    auto* listLabel = new QLabel(QStringLiteral("Board &layers to compare:"), this);
    listLabel->setBuddy(list_);
    layout->addWidget(listLabel);
    layout->addWidget(list_);
    layout->addWidget(onlyNut_);
    auto* centre = new QHBoxLayout;
    centre->addWidget(padCenter_);
    auto* toleranceLabel = new QLabel(QStringLiteral("&Tolerance:"), this);
    toleranceLabel->setBuddy(tolerance_);
    centre->addWidget(toleranceLabel);
    centre->addWidget(tolerance_);
    layout->addLayout(centre);
    layout->addWidget(mismatchedNcs_);
    layout->addWidget(inconsistencies_);
    auto* report = new QFormLayout;
    report->addRow(QStringLiteral("Report File"), reportName_);
    layout->addLayout(report);
    auto* buttons = new QHBoxLayout;
    QPushButton* view = DialogButton(*this, "33131", "&View...");
    QPushButton* browse = DialogButton(*this, "1346", "&Browse...");
    QPushButton* compare = DialogButton(*this, "1", "&Compare");
    QPushButton* mapNut = DialogButton(*this, "1765", "&Map NUT");
    QPushButton* cancel = DialogButton(*this, "2", "Cancel");
    compare->setDefault(true);
    for (QPushButton* button : {view, browse, compare, mapNut, cancel}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(view, &QPushButton::clicked, this, [this] { BrowseReportFile(1, reportField_.get()); });
    connect(browse, &QPushButton::clicked, this,
            [this] { BrowseReportNameForControl(reportField_.get()); });
    connect(compare, &QPushButton::clicked, this, &CNetCompareDlg::accept);
    // done() bypasses accept(), so no saving pass runs. 1765 differs from both Accepted (1) and
    // Rejected (0), which lets the caller tell the mapping from a compare.
    connect(mapNut, &QPushButton::clicked, this, [this] { done(kMapNutResult); });
    connect(cancel, &QPushButton::clicked, this, &CNetCompareDlg::reject);
    // The list and the report name are filled here because the loading pass of DoDataExchange
    // covers the check boxes and the tolerance only.
    list_->Fill(boardLayers_);
    SaveOrRestoreWindowText(false, reportField_.get());
    UpdateData(false);
}

// reportField_ is destroyed after this body, so a registered pointer to it would dangle. The
// comparison leaves another dialog's field registered.
CNetCompareDlg::~CNetCompareDlg() {
    if (ReportNameControl() == reportField_.get()) {
        ReportNameControl() = nullptr;
    }
}

void CNetCompareDlg::DoDataExchange(DialogExchange& exchange) {
    NET_COMPARE_OPTIONS& options = NetCompareOptions();
    // The two arrays run in parallel: boxes[i] shows bits[i]. A new option needs an entry at the
    // same index in both.
    QCheckBox* const boxes[] = {onlyNut_, padCenter_, mismatchedNcs_, inconsistencies_};
    const std::uint8_t bits[] = {kFlagOnlyNUT, kUsePadCenter, kMismatchedNCs, kREFInconsistencies};
    if (!exchange.Saving()) {
        for (std::size_t i = 0; i < std::size(bits); ++i) {
            boxes[i]->setChecked((options.bits & bits[i]) != 0);
        }
        tolerance_->setText(QString::fromStdString(options.tolerance.Format()));
        return;
    }
    exchange.Prepare(tolerance_);
    // The tolerance is checked ahead of all the stores below, so if the check leaves by an
    // exception, the layers, the report name and the options are still as they were. New stores
    // belong after it.
    const std::string tolerance = FieldText(*tolerance_);
    DDV_Dimension(exchange, tolerance);
    list_->StoreSelection(boardLayers_);
    ReadReportNameFromControl(*reportField_);
    // Built up from zero, so that a cleared box also clears its bit. With the second and fourth
    // boxes ticked, the result is kUsePadCenter | kREFInconsistencies, whatever options.bits held
    // before.
    std::uint8_t chosen = 0;
    for (std::size_t i = 0; i < std::size(bits); ++i) {
        if (boxes[i]->isChecked()) {
            chosen |= bits[i];
        }
    }
    options.bits = chosen;
    options.tolerance = DIM_UNITS(tolerance);
}

} // namespace kv
