/*
 * Shows a modal sheet of three pages and, once it is accepted, saves the choices and snaps the
 * chosen layers to the padmaster layer. The pages work on local copies of the options byte and the
 * tolerance, so the settings stay as they are unless the sheet is accepted. Two pages share that
 * one byte: the tool options page through a pointer, the snap settings page through a reference.
 */
#include "edit/ui/snap_padmaster_sheet.hpp"

#include "board/job.hpp"
#include "edit/snap/padmaster_snap.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/tool_pages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/selection/current_state.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv {

// Keeps references to both arguments, so they must outlive the page. The two bits are taken out of
// options once, here; a later change to the byte by another page does not reach the boxes.
CSnapToPadmaster::CSnapToPadmaster(std::int32_t& tolerance, std::uint8_t& options, QWidget* parent)
    : CPropertyPage("Snap Settings", parent), tolerance_(tolerance), options_(options),
      traces_((options & kSnapTraces) != 0), selectResult_((options & kSnapSelectResult) != 0),
      toleranceEdit_(Named(new QLineEdit, "tolerance")),
      tracesBox_(
          Named(new QCheckBox(QStringLiteral("Snap &traces in addition to pads")), "traces")),
      selectBox_(Named(new QCheckBox(QStringLiteral("S&elect result")), "selectResult")) {
    FormatLengthsToStrings({{&toleranceText_, tolerance}});
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Snap tolerance:"), toleranceEdit_);
    layout->addLayout(fields);
    layout->addWidget(tracesBox_);
    layout->addWidget(selectBox_);
    layout->addStretch();
}

void CSnapToPadmaster::DoDataExchange(DialogExchange& exchange) {
    DDX_Check(exchange, *tracesBox_, traces_);
    DDX_Check(exchange, *selectBox_, selectResult_);
    if (!exchange.Saving()) {
        toleranceEdit_->setText(QString::fromStdString(toleranceText_));
        return;
    }
    // The text is only checked here. OnOK turns it into a length, so the exchange must have run in
    // the saving direction before OnOK.
    toleranceText_ = toleranceEdit_->text().toStdString();
    exchange.Prepare(toleranceEdit_);
    DDV_Dimension(exchange, toleranceText_);
}

void CSnapToPadmaster::OnOK() {
    ParseLengthsWithUnits({{&tolerance_, toleranceText_}});
    // Only these two bits are written, as the tool options page works on other bits of the same
    // byte.
    SetFlag(options_, kSnapTraces, traces_);
    SetFlag(options_, kSnapSelectResult, selectResult_);
}

void RunSnapToPadmasterSheet(Job& job) {
    std::uint8_t options = CamSettings().Get(settings::kSnapPadmasterOptions);
    std::int32_t tolerance = SnapTolerance(CamSettings());
    CPropertySheet sheet("Snap To Padmaster", QApplication::activeWindow());
    // The layers chosen last time start chosen; kept while the program runs.
    static SET_OF_SMALL_INTS remembered;
    auto* layers = new CToolLayers(0, &remembered, ToolLayersMode::Padmaster, nullptr, 0, nullptr);
    auto* toolOptions =
        new CToolOptions(job, &options, kSnapCurrentDCode, kSnapInsideFrame, kSnapMilestone);
    sheet.AddPage(layers);
    sheet.AddPage(toolOptions);
    sheet.AddPage(new CSnapToPadmaster(tolerance, options));
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // Must come before options is read below: the page holds a pointer to that byte, and both the
    // settings and the request take their copy from it.
    toolOptions->Apply();
    CamSettings().Set(settings::kSnapPadmasterOptions, options);
    SetSnapTolerance(CamSettings(), tolerance);
    PADMASTER_SNAP request;
    request.padmaster = static_cast<int>(PadmasterLayer());
    request.layers = layers->Layers();
    request.options = options;
    request.tolerance = tolerance;
    request.currentDCode = view::ResolveCurrentDCode(job);
    SnapToPadmaster(request);
}

} // namespace kv
