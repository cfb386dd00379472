/*
 * Lets the user edit the least width of a thermal's connections. The constructor copies the width
 * and the rule's switch out of the shared parameters, DoDataExchange moves them to and from the
 * controls, and OnOK stores them. The shared parameters are held by reference and must outlive the
 * page.
 */
#include "checks/ui/thermal_dfm_page.hpp"

#include "checks/ui/rule_page_fields.hpp"
#include "foundation/ui/button_exchange.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv {

namespace {

// A bit of activeRules, the word that the other rule pages share.
constexpr std::uint32_t kThermalRuleBit = 1U << 3;

} // namespace

CThermalsDFMParameters::CThermalsDFMParameters(DFM_PARAMETERS& parameters, bool inAllViolations,
                                               QWidget* parent)
    : CPropertyPage("Thermals", parent), parameters_(parameters),
      width_(parameters.minThermalSpoke),
      ruleOn_(FlagBitsSet(parameters.activeRules, kThermalRuleBit)), widthEdit_(DfmEdit("1352")) {
    auto* layout = new QVBoxLayout(this);
    auto* sizes = new QFormLayout;
    sizes->addRow(QStringLiteral("Minimum Connection &Width:\n(Starved thermals)"), widthEdit_);
    layout->addLayout(sizes);
    auto* note = new QLabel(
        QStringLiteral("The check for thermals is done only at spots which have a drill hole "
                       "passing through or a soldermask opening.\nPick the drill and soldermask "
                       "layers that give those spots in the Layers tab."));
    note->setWordWrap(true);
    layout->addWidget(note);
    // The pointer doubles as a flag: null means that this sheet does not offer the switch.
    if (inAllViolations) {
        ruleOnBox_ = DfmCheckBox("2001", "Chec&k for thermal violations");
        layout->addWidget(ruleOnBox_);
    }
    layout->addStretch();
}

void CThermalsDFMParameters::DoDataExchange(DialogExchange& exchange) {
    ExchangeDimUnits(exchange, *widthEdit_, width_, false);
    if (ruleOnBox_ != nullptr) {
        DDX_Check(exchange, *ruleOnBox_, ruleOn_);
    }
}

// Stores what the last saving exchange left in the members; the shared switch is written only if
// its box exists.
void CThermalsDFMParameters::OnOK() {
    parameters_.minThermalSpoke = width_;
    if (ruleOnBox_ != nullptr) {
        SetFlagBits(parameters_.activeRules, kThermalRuleBit, ruleOn_);
    }
}

} // namespace kv
