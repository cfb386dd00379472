/*
 * Lets the user edit the tombstone rule: a percentage of copper excess and a silkscreen switch.
 * Both are copied from the shared parameters on construction, changed through DoDataExchange and
 * stored by OnOK, so a dialog closed without OnOK leaves the shared values alone.
 */
#include "checks/ui/tombstone_dfm_page.hpp"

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

constexpr std::uint32_t kTombstoneRuleBit = 1U << 5;
// Upper limit in percent, applied by the range check in DoDataExchange.
constexpr double kMostExcess = 60.0;

} // namespace

// The silkscreen field is a number in the parameters and a bool here; every value but 0 reads as
// on.
CTombstoneDFMParameters::CTombstoneDFMParameters(DFM_PARAMETERS& parameters, bool inAllViolations,
                                                 QWidget* parent)
    : CPropertyPage("Tombstone", parent), parameters_(parameters),
      excess_(parameters.tombstoneExcess), silkscreen_(parameters.tombstoneSilkscreen != 0),
      ruleOn_(FlagBitsSet(parameters.activeRules, kTombstoneRuleBit)), excessEdit_(DfmEdit("2073")),
      silkscreenBox_(DfmCheckBox("2016", "Inspect Silkscreen Overlap")) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Allowed Copper Excess on Side:"));
    // The buddy lets the label's Alt+A shortcut move the focus to the edit field.
    label->setBuddy(excessEdit_);
    row->addWidget(label);
    row->addWidget(excessEdit_);
    row->addWidget(new QLabel(QStringLiteral("%")));
    layout->addLayout(row);
    layout->addWidget(silkscreenBox_);
    layout->addWidget(
        new QLabel(QStringLiteral("Only components with 2 pins will be considered.\nCMx, CPx and "
                                  "mask(SPx or SMx) layers must be present.")));
    if (inAllViolations) {
        ruleOnBox_ = DfmCheckBox("2001", "Chec&k for tombstone violations");
        layout->addWidget(ruleOnBox_);
    }
    layout->addStretch();
}

void CTombstoneDFMParameters::DoDataExchange(DialogExchange& exchange) {
    DDX_NumberInRange(exchange, *excessEdit_, excess_, 0.0, kMostExcess);
    DDX_Check(exchange, *silkscreenBox_, silkscreen_);
    if (ruleOnBox_ != nullptr) {
        DDX_Check(exchange, *ruleOnBox_, ruleOn_);
    }
}

// The bool goes back as 1 or 0, so a stored 2 would come out as 1 even if the user changed
// nothing.
void CTombstoneDFMParameters::OnOK() {
    parameters_.tombstoneExcess = excess_;
    parameters_.tombstoneSilkscreen = silkscreen_ ? 1 : 0;
    if (ruleOnBox_ != nullptr) {
        SetFlagBits(parameters_.activeRules, kTombstoneRuleBit, ruleOn_);
    }
}

} // namespace kv
