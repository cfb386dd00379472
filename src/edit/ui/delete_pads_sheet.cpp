/*
 * Runs the sheet for removing pads and plugs it, with several related sheets, into the engine
 * tables. The removal page unpacks the settings into working members, exchanges those with its
 * controls and packs them back in OnOK. The two tool pages are given a pointer to the same flags
 * word, each with its own bits. After the sheet is accepted, the run gathers the layers,
 * destination and current D code into a target and calls RemovePads.
 */
#include "edit/ui/delete_pads_sheet.hpp"

#include "app/document/component_commands.hpp"
#include "app/document/module_engines.hpp"
#include "board/job.hpp"
#include "edit/pads/pad_patterns.hpp"
#include "edit/pads/pad_spacing.hpp"
#include "edit/ui/filleting_sheet.hpp"
#include "edit/ui/outlines_sheet.hpp"
#include "edit/ui/overlap_sheet.hpp"
#include "edit/ui/snap_padmaster_sheet.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/tool_pages.hpp"
#include "view/selection/current_state.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The formatter fills a list of strings through pointers; this wraps it for a single length, so
// that the constructor can use it in its initializer list.
std::string LengthText(std::int32_t length) {
    std::string text;
    FormatLengthsToStrings({{&text, length}});
    return text;
}

} // namespace

// The flag bits become bools, and the transfer bit becomes a radio index: 0 for deleting, 1 for
// transferring. The lengths are held as text, so that the edit fields can show them directly.
CDeletePadsDlg::CDeletePadsDlg(PAD_REMOVAL_SETTINGS& settings, QWidget* parent)
    : CPropertyPage("Removal Settings", parent), settings_(settings),
      unused_((settings.flags & kPadRemovalUnused) != 0),
      stacked_((settings.flags & kPadRemovalStacked) != 0),
      centreOffsetPads_((settings.flags & kPadRemovalCentreOffset) != 0),
      removeBy_((settings.flags & kPadRemovalTransfer) != 0 ? 1 : 0),
      padGap_(LengthText(settings.padGap)), centreOffset_(LengthText(settings.centreOffset)) {
    auto* layout = new QVBoxLayout(this);
    auto* pads = new QGroupBox(QStringLiteral("Pads to remove"));
    auto* padsLayout = new QVBoxLayout(pads);
    unusedBox_ = Named(new QCheckBox(QStringLiteral("&Unused pads")), "unused");
    stackedBox_ = Named(new QCheckBox(QStringLiteral("Stacked &pads")), "stacked");
    centreOffsetBox_ =
        Named(new QCheckBox(QStringLiteral("&Center offset pads")), "centreOffsetPads");
    padsLayout->addWidget(unusedBox_);
    padsLayout->addWidget(stackedBox_);
    padsLayout->addWidget(centreOffsetBox_);
    auto* lengths = new QFormLayout;
    padGapEdit_ = Named(new QLineEdit, "padGap");
    centreOffsetEdit_ = Named(new QLineEdit, "centreOffset");
    lengths->addRow(QStringLiteral("Pad &gap:"), padGapEdit_);
    lengths->addRow(QStringLiteral("Center &offset:"), centreOffsetEdit_);
    auto* by = new QGroupBox(QStringLiteral("Remove pads by"));
    auto* byLayout = new QVBoxLayout(by);
    deleting_ = Named(new QRadioButton(QStringLiteral("&Deleting")), "deleting");
    transferring_ =
        Named(new QRadioButton(QStringLiteral("&Transferring / Selecting")), "transferring");
    byLayout->addWidget(deleting_);
    byLayout->addWidget(transferring_);
    layout->addWidget(pads);
    layout->addLayout(lengths);
    layout->addWidget(by);
    layout->addStretch();
}

void CDeletePadsDlg::DoDataExchange(DialogExchange& exchange) {
    DDX_Check(exchange, *unusedBox_, unused_);
    DDX_Check(exchange, *stackedBox_, stacked_);
    DDX_Check(exchange, *centreOffsetBox_, centreOffsetPads_);
    DDX_Radio(exchange, {deleting_, transferring_}, removeBy_);
    // Loading ends here. The lines below read the fields back and check them, which is wanted on
    // saving alone.
    if (!exchange.Saving()) {
        padGapEdit_->setText(QString::fromStdString(padGap_));
        centreOffsetEdit_->setText(QString::fromStdString(centreOffset_));
        return;
    }
    padGap_ = padGapEdit_->text().toStdString();
    // Prepare is given the field whose text is checked next, so each Prepare must stay directly in
    // front of its own check.
    exchange.Prepare(padGapEdit_);
    DDV_Dimension(exchange, padGap_);
    centreOffset_ = centreOffsetEdit_->text().toStdString();
    exchange.Prepare(centreOffsetEdit_);
    DDV_Dimension(exchange, centreOffset_);
}

// SetFlag changes one bit at a time, which leaves the bits of the two tool pages in the same word
// alone. The lengths are parsed from the texts that the exchange has already checked.
void CDeletePadsDlg::OnOK() {
    SetFlag(settings_.flags, kPadRemovalUnused, unused_);
    SetFlag(settings_.flags, kPadRemovalStacked, stacked_);
    SetFlag(settings_.flags, kPadRemovalCentreOffset, centreOffsetPads_);
    SetFlag(settings_.flags, kPadRemovalTransfer, removeBy_ == 1);
    ParseLengthsWithUnits({{&settings_.padGap, padGap_}, {&settings_.centreOffset, centreOffset_}});
}

void RunDeletePadsSheet(Job& job) {
    PAD_REMOVAL_SETTINGS& settings = PadRemovalSettings();
    CPropertySheet sheet("Delete Pads", QApplication::activeWindow());
    // The layers chosen last time start chosen; kept while the program runs.
    static SET_OF_SMALL_INTS remembered;
    auto* layers = new CToolLayers(0, &remembered, ToolLayersMode::Destination, &settings.flags,
                                   kPadRemovalClearDestination, nullptr);
    auto* options = new CToolOptions(job, &settings.flags, kPadRemovalCurrentDCode,
                                     kPadRemovalInsideFrame, kPadRemovalMilestone);
    sheet.AddPage(layers);
    sheet.AddPage(options);
    sheet.AddPage(new CDeletePadsDlg(settings));
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // Has to come before RemovePads, which gets the settings whose flags this page was built on.
    options->Apply();
    PAD_REMOVAL_TARGET target;
    // The pages are asked after exec has returned but while the sheet is still in scope.
    target.layers = layers->Layers();
    // The destination layer is not part of the settings: it lives in a value shared by the tools
    // and is read after the sheet has closed.
    target.destination = static_cast<int>(ToolsDestinationLayer());
    target.currentDcode = view::GetCurrentDCode(job);
    RemovePads(settings, target);
}

void InstallPadEditCommands() {
    // CurrentJob() is called inside the lambda, at the moment the command runs, so the sheet works
    // on the job that is current then and not on the one at installation.
    ModuleEngines().deletePadsVector = [] { RunDeletePadsSheet(CurrentJob()); };
    ModuleEngines().runFilleting = [] { RunFilletingSheet(CurrentJob()); };
    ModuleEngines().runTracePadOverlap = [] { RunOverlapSheet(CurrentJob()); };
    ModuleEngines().generatePolygonOutlines = [] { RunOutlinesSheet(CurrentJob()); };
    ModuleEngines().runSnapToPadmaster = [] { RunSnapToPadmasterSheet(CurrentJob()); };
    ModuleEngines().enforcePadSpacing = [](std::int32_t spacing) { EnforceMinPadSpacing(spacing); };
    ComponentEngines().selectSimilarFootprints = [] { return SelectSimilarFootprints(); };
}

} // namespace kv
