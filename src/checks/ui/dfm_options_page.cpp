/*
 * Edits the general DFM options on a sheet page. The constructor copies the flags and the error
 * limit out of the parameters, DoDataExchange moves them between these copies and the controls,
 * and OnOK writes them back. The parameters are held by reference and must outlive the page, and a
 * saving exchange has to precede OnOK for the user's input to arrive.
 */
#include "checks/ui/dfm_options_page.hpp"

#include "checks/params/dfm_parameters.hpp"
#include "checks/ui/rule_page_fields.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/number_dialogs.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr int kLowestErrorLimit = 1;
constexpr int kHighestErrorLimit = 20000;

} // namespace

CDFMOptions::CDFMOptions(DFM_PARAMETERS& parameters, QWidget* parent)
    : CPropertyPage("Options", parent), parameters_(parameters),
      insideFrame_((parameters.options & kDfmInsideFrame) != 0),
      stopAfter_((parameters.options & kDfmStopAfter) != 0),
      showReport_((parameters.options & kDfmShowReport) != 0),
      markerLayers_((parameters.options & kDfmMarkerLayers) != 0),
      errorLimit_(parameters.errorLimit),
      insideFrameBox_(DfmCheckBox("1961", "Check only &inside frame")),
      stopAfterBox_(DfmCheckBox("1963", "Stop &after:")), errorLimitEdit_(new QLineEdit),
      showReportBox_(DfmCheckBox("1962", "Show report &text")),
      markerLayersBox_(
          DfmCheckBox("1964", "Additional error &markers for all errors in separate layers")) {
    errorLimitEdit_->setObjectName(QStringLiteral("1975"));
    auto* stopRow = new QHBoxLayout;
    stopRow->addWidget(stopAfterBox_);
    stopRow->addWidget(errorLimitEdit_);
    stopRow->addWidget(new QLabel(QStringLiteral("errors")));
    stopRow->addStretch();
    // The controls were made without a parent; this layout, set on the page, hands them to it, and
    // the page then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(insideFrameBox_);
    layout->addLayout(stopRow);
    layout->addWidget(showReportBox_);
    layout->addWidget(markerLayersBox_);
    layout->addStretch();
}

void CDFMOptions::DoDataExchange(DialogExchange& exchange) {
    DDX_Check(exchange, *insideFrameBox_, insideFrame_);
    DDX_Check(exchange, *stopAfterBox_, stopAfter_);
    // The limit is checked whether or not "Stop after" is ticked: 0 and 20001 are refused either
    // way.
    DDX_IntInRange(exchange, *errorLimitEdit_, errorLimit_, kLowestErrorLimit, kHighestErrorLimit);
    DDX_Check(exchange, *showReportBox_, showReport_);
    DDX_Check(exchange, *markerLayersBox_, markerLayers_);
}

void CDFMOptions::OnOK() {
    // Each call touches one flag: options of 0x13 with all four boxes cleared become 0x10.
    SetFlagBits(parameters_.options, kDfmInsideFrame, insideFrame_);
    SetFlagBits(parameters_.options, kDfmStopAfter, stopAfter_);
    SetFlagBits(parameters_.options, kDfmShowReport, showReport_);
    SetFlagBits(parameters_.options, kDfmMarkerLayers, markerLayers_);
    // Stored even when the stop flag is off, so the number is kept for the next time.
    parameters_.errorLimit = errorLimit_;
}

} // namespace kv
