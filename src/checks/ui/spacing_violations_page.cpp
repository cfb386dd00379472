/*
 * Lets the user edit the spacing rule on one property sheet page. The constructor takes the
 * current values out of the shared parameter set into the page's own members and builds the
 * controls; DoDataExchange moves data between those members and the controls, and OnOK writes the
 * members back. The page leaves the shared set alone until OnOK, and keeps a reference to it, so
 * the set must outlive the page. The switches are unpacked from single bits into bools on
 * construction and packed again in OnOK.
 */
#include "checks/ui/spacing_violations_page.hpp"

#include "checks/ui/rule_page_fields.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/number_dialogs.hpp"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <span>

namespace kv {

namespace {

// Bits of spacingViolationsOptions.
constexpr std::uint32_t kBetweenAreasBit = 1U << 0;
constexpr std::uint32_t kOpenTrapsBit = 1U << 1;
constexpr std::uint32_t kClosedTrapsBit = 1U << 3;
constexpr std::uint32_t kWithinAnyBit = 1U << 4;
constexpr std::uint32_t kWithinAreaBit = 1U << 5;
// This bit belongs to activeRules, not to spacingViolationsOptions, so its having the same value
// as kOpenTrapsBit is no clash.
constexpr std::uint32_t kSpacingRuleBit = 1U << 1;

} // namespace

// anyOrTraps_ is a radio index, 0 for any gap and 1 for traps only, so a set bit maps to 0.
// Options of 0x11 (bits 0 and 4) give betweenAreas_ true, anyOrTraps_ 0, and withinArea_,
// openTraps_ and closedTraps_ false.
CSpacingViolationsParameters::CSpacingViolationsParameters(DFM_PARAMETERS& parameters,
                                                           bool inAllViolations, QWidget* parent)
    : CPropertyPage("Spacing", parent), parameters_(parameters), values_(parameters),
      betweenAreas_(FlagBitsSet(parameters.spacingViolationsOptions, kBetweenAreasBit)),
      withinArea_(FlagBitsSet(parameters.spacingViolationsOptions, kWithinAreaBit)),
      anyOrTraps_(FlagBitsSet(parameters.spacingViolationsOptions, kWithinAnyBit) ? 0 : 1),
      openTraps_(FlagBitsSet(parameters.spacingViolationsOptions, kOpenTrapsBit)),
      closedTraps_(FlagBitsSet(parameters.spacingViolationsOptions, kClosedTrapsBit)),
      ruleOn_(FlagBitsSet(parameters.activeRules, kSpacingRuleBit)),
      betweenBox_(DfmCheckBox("1959", "Spacing between &separate copper areas")),
      spacingEdit_(DfmEdit("1971")),
      withinBox_(DfmCheckBox("1961", "Spacing w&ithin a connected copper are")),
      withinChoice_{new QRadioButton(QStringLiteral("An&y")),
                    new QRadioButton(QStringLiteral("Acid &Traps Only"))},
      withinEdit_(DfmEdit("1977")), openBox_(DfmCheckBox("1960", "&Open")),
      openEdit_(DfmEdit("1972")), aspectEdit_(DfmEdit("1979")),
      closedBox_(DfmCheckBox("1962", "&Closed")), closedEdit_(DfmEdit("1975")),
      swellEdit_(DfmEdit("1131")) {
    withinChoice_[0]->setObjectName(QStringLiteral("2014"));
    withinChoice_[1]->setObjectName(QStringLiteral("2015"));
    auto* grid = new QGridLayout;
    grid->addWidget(RulePicture(kSpacingBitmap), 0, 0);
    grid->addWidget(betweenBox_, 0, 1);
    grid->addWidget(spacingEdit_, 0, 2);
    grid->addWidget(RulePicture(kWithinAreaBitmap), 1, 0);
    grid->addWidget(withinBox_, 1, 1);
    // Qt makes radio buttons with one parent exclusive. These two become children of the page
    // through the layouts, so choosing one clears the other.
    auto* choices = new QVBoxLayout;
    choices->addWidget(withinChoice_[0]);
    choices->addWidget(withinChoice_[1]);
    grid->addLayout(choices, 2, 1);
    grid->addWidget(withinEdit_, 2, 2);
    grid->addWidget(RulePicture(kOpenTrapBitmap), 3, 0);
    grid->addWidget(openBox_, 3, 1);
    grid->addWidget(openEdit_, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("<- -- &Aspect ratio:")), 4, 1);
    grid->addWidget(aspectEdit_, 4, 2);
    grid->addWidget(
        new QLabel(QStringLiteral("(closer to 0 limits detection to more elongated shapes)")), 5, 1,
        1, 2);
    grid->addWidget(RulePicture(kClosedTrapBitmap), 6, 0);
    grid->addWidget(closedBox_, 6, 1);
    grid->addWidget(closedEdit_, 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("S&well corrections by:")), 7, 1);
    grid->addWidget(swellEdit_, 7, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // Without the box ruleOnBox_ stays null, and the later methods take that null as the sign to
    // leave the rule's switch alone.
    if (inAllViolations) {
        ruleOnBox_ = DfmCheckBox(
            "2001", "Chec&k for spacing violations (NOTE: only circuit layers will be checked)");
        layout->addWidget(ruleOnBox_);
    }
    layout->addStretch();
}

void CSpacingViolationsParameters::DoDataExchange(DialogExchange& exchange) {
    DDX_Check(exchange, *betweenBox_, betweenAreas_);
    ExchangeDimUnits(exchange, *spacingEdit_, values_.spacingViolation, false);
    DDX_Check(exchange, *withinBox_, withinArea_);
    // The index counts along withinChoice_, so changing the order of the buttons there would turn
    // the meaning of the stored bit round.
    DDX_Radio(exchange, std::span<QRadioButton* const>(withinChoice_), anyOrTraps_);
    ExchangeDimUnits(exchange, *withinEdit_, values_.spacingSameAny, false);
    DDX_Check(exchange, *openBox_, openTraps_);
    ExchangeLength(exchange, *openEdit_, values_.openAcidTrap, false);
    DDX_NumberInRange(exchange, *aspectEdit_, values_.acidTrapAspectRatio, 0.0, 1.0);
    DDX_Check(exchange, *closedBox_, closedTraps_);
    ExchangeLength(exchange, *closedEdit_, values_.closedAcidTrap, false);
    ExchangeLength(exchange, *swellEdit_, values_.acidTrapCorrectionSwell, true);
    if (ruleOnBox_ != nullptr) {
        DDX_Check(exchange, *ruleOnBox_, ruleOn_);
    }
}

// Copies the edited fields one by one. Assigning the whole of values_ would also put back the old
// state of fields that other code had changed in the shared set since the page was built.
void CSpacingViolationsParameters::OnOK() {
    parameters_.spacingViolation = values_.spacingViolation;
    parameters_.spacingSameAny = values_.spacingSameAny;
    parameters_.openAcidTrap = values_.openAcidTrap;
    parameters_.acidTrapAspectRatio = values_.acidTrapAspectRatio;
    parameters_.closedAcidTrap = values_.closedAcidTrap;
    parameters_.acidTrapCorrectionSwell = values_.acidTrapCorrectionSwell;
    std::uint8_t& options = parameters_.spacingViolationsOptions;
    SetFlagBits(options, kBetweenAreasBit, betweenAreas_);
    SetFlagBits(options, kOpenTrapsBit, openTraps_);
    SetFlagBits(options, kClosedTrapsBit, closedTraps_);
    // The reverse of the mapping in the constructor: index 0 sets the bit, index 1 clears it.
    SetFlagBits(options, kWithinAnyBit, anyOrTraps_ == 0);
    SetFlagBits(options, kWithinAreaBit, withinArea_);
    // With no box the user had no say, and ruleOn_ is still the state read on construction;
    // writing it could undo a later change.
    if (ruleOnBox_ != nullptr) {
        SetFlagBits(parameters_.activeRules, kSpacingRuleBit, ruleOn_);
    }
}

} // namespace kv
