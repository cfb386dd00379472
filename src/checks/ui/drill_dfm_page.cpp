/*
 * Edits the drill rules on working copies and writes them to the caller's parameters only when the
 * page is confirmed. The constructor copies the parameters and unpacks the rule bits into bools,
 * and the exchange moves both between the copies and the controls. OnOK then packs the bools and
 * stores the lengths, so it depends on a saving exchange having run before it. The parameters are
 * held by reference and must outlive the page.
 */
#include "checks/ui/drill_dfm_page.hpp"

#include "checks/ui/rule_page_fields.hpp"
#include "foundation/ui/button_exchange.hpp"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv {

namespace {

// Bit 2, value 4, of activeRules: the switch of the whole drill rule, apart from the single rules
// in drillRules.
constexpr std::uint32_t kDrillRuleBit = 1U << 2;

// The rules in the order of their bits in drillRules.
enum DrillRuleBox : int {
    // Each value is at once a bit number, an index into rules_ and an index into ruleBoxes_.
    // kMinDrillBox is 2, so it stands for mask 4 in drillRules. A new entry needs a box at the
    // same place in the constructor's list and a larger kRuleCount.
    kAnnularRingBox,
    kClearanceBox,
    kMinDrillBox,
    kNonplatedBox,
    kDoubleHitsBox,
    kHoleSpacingBox,
};

} // namespace

CDrillDFMParameters::CDrillDFMParameters(DFM_PARAMETERS& parameters, bool inAllViolations,
                                         QWidget* parent)
    : CPropertyPage("Drill", parent), parameters_(parameters), values_(parameters),
      ruleOn_(FlagBitsSet(parameters.activeRules, kDrillRuleBit)),
      ruleBoxes_{
          DfmCheckBox("1998", "&Annular Ring"),      DfmCheckBox("1494", "&Clearance"),
          DfmCheckBox("1495", "&Min drill size:"),   DfmCheckBox("1496", "C&learance"),
          DfmCheckBox("1497", "&Double drill hits"), DfmCheckBox("1498", "Check hole spacing")},
      ringOuterEdit_(DfmEdit("1999")), ringInnerEdit_(DfmEdit("2000")),
      clearanceOuterEdit_(DfmEdit("2002")), clearanceInnerEdit_(DfmEdit("2003")),
      minDrillEdit_(DfmEdit("2004")), nonplatedEdit_(DfmEdit("2005")),
      holeSpacingEdit_(DfmEdit("2006")), holeSpacingLargeEdit_(DfmEdit("2007")),
      largeDiameterEdit_(DfmEdit("2008")) {
    // With drillRules at 5, bits 0 and 2 are set, so the annular ring and minimum drill boxes
    // start ticked and the other four start clear.
    for (int rule = 0; rule < kRuleCount; ++rule) {
        rules_[static_cast<std::size_t>(rule)] = FlagBitsSet(parameters.drillRules, 1U << rule);
    }
    auto* plated = new QGroupBox(QStringLiteral("Plated Holes"));
    auto* platedGrid = new QGridLayout(plated);
    platedGrid->addWidget(new QLabel(QStringLiteral("Outer Layers:")), 0, 1);
    platedGrid->addWidget(new QLabel(QStringLiteral("Inner Layers:")), 0, 2);
    platedGrid->addWidget(ruleBoxes_[kAnnularRingBox], 1, 0);
    platedGrid->addWidget(ringOuterEdit_, 1, 1);
    platedGrid->addWidget(ringInnerEdit_, 1, 2);
    platedGrid->addWidget(ruleBoxes_[kClearanceBox], 2, 0);
    platedGrid->addWidget(clearanceOuterEdit_, 2, 1);
    platedGrid->addWidget(clearanceInnerEdit_, 2, 2);
    platedGrid->addWidget(
        new QLabel(QStringLiteral(
            "(0 Clearance means that uncovered holes (no copper covering)  are errors)")),
        3, 0, 1, 3);
    platedGrid->addWidget(ruleBoxes_[kMinDrillBox], 4, 0);
    platedGrid->addWidget(minDrillEdit_, 4, 1);
    auto* nonplated = new QGroupBox(QStringLiteral("Nonplated Holes"));
    auto* nonplatedRow = new QHBoxLayout(nonplated);
    nonplatedRow->addWidget(ruleBoxes_[kNonplatedBox]);
    nonplatedRow->addWidget(nonplatedEdit_);
    auto* spacing = new QGroupBox(QStringLiteral("Hole Spacing (edge to edge)"));
    auto* spacingGrid = new QGridLayout(spacing);
    spacingGrid->addWidget(ruleBoxes_[kHoleSpacingBox], 0, 0);
    spacingGrid->addWidget(holeSpacingEdit_, 0, 1);
    // The second row reads from left to right as one phrase: the spacing, the words, then the
    // diameter from which it applies.
    spacingGrid->addWidget(holeSpacingLargeEdit_, 1, 0);
    spacingGrid->addWidget(new QLabel(QStringLiteral("for diam larger than:")), 1, 1);
    spacingGrid->addWidget(largeDiameterEdit_, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plated);
    layout->addWidget(nonplated);
    layout->addWidget(ruleBoxes_[kDoubleHitsBox]);
    layout->addWidget(spacing);
    // Elsewhere the pointer stays null, and the exchange and OnOK both test it before they touch
    // the switch.
    if (inAllViolations) {
        ruleOnBox_ = DfmCheckBox("2001", "Chec&k for drill violations");
        layout->addWidget(ruleOnBox_);
    }
    layout->addStretch();
}

// The same calls serve both directions: the exchange object decides whether the controls are
// filled or read. Lengths are checked even when the box of their rule is clear.
void CDrillDFMParameters::DoDataExchange(DialogExchange& exchange) {
    for (int rule = 0; rule < kRuleCount; ++rule) {
        const auto at = static_cast<std::size_t>(rule);
        DDX_Check(exchange, *ruleBoxes_[at], rules_[at]);
    }
    ExchangeLength(exchange, *ringOuterEdit_, values_.annularRingOuter, false);
    ExchangeLength(exchange, *ringInnerEdit_, values_.annularRingPlane, false);
    // Only these two fields accept 0, since a clearance of 0 has a meaning of its own: holes not
    // covered by copper are errors.
    ExchangeLength(exchange, *clearanceOuterEdit_, values_.drillClearanceOuter, true);
    ExchangeLength(exchange, *clearanceInnerEdit_, values_.drillClearanceInner, true);
    ExchangeDimUnits(exchange, *minDrillEdit_, values_.minDrillSize, false);
    ExchangeDimUnits(exchange, *nonplatedEdit_, values_.drillClearanceNonplated, false);
    ExchangeDimUnits(exchange, *holeSpacingEdit_, values_.holeSpacing, false);
    ExchangeDimUnits(exchange, *holeSpacingLargeEdit_, values_.holeSpacingLarge, false);
    ExchangeDimUnits(exchange, *largeDiameterEdit_, values_.hsDiamLarge, false);
    if (ruleOnBox_ != nullptr) {
        DDX_Check(exchange, *ruleOnBox_, ruleOn_);
    }
}

// Copies field by field rather than assigning the whole structure, so that the other members keep
// their current values and not those from when the page was built.
void CDrillDFMParameters::OnOK() {
    // One bit is changed at a time, so bits 6 and above of drillRules stay as they were.
    for (int rule = 0; rule < kRuleCount; ++rule) {
        SetFlagBits(parameters_.drillRules, 1U << rule, rules_[static_cast<std::size_t>(rule)]);
    }
    parameters_.annularRingOuter = values_.annularRingOuter;
    parameters_.annularRingPlane = values_.annularRingPlane;
    parameters_.drillClearanceOuter = values_.drillClearanceOuter;
    parameters_.drillClearanceInner = values_.drillClearanceInner;
    parameters_.minDrillSize = values_.minDrillSize;
    parameters_.drillClearanceNonplated = values_.drillClearanceNonplated;
    parameters_.holeSpacing = values_.holeSpacing;
    // The two lengths may carry different units, so they are compared in database units, while the
    // one chosen is stored with its own unit. A spacing of 10 mil with a large-hole spacing of 8
    // mil stores 10 mil for both.
    parameters_.holeSpacingLarge =
        values_.holeSpacingLarge.ToDatabaseSize() < values_.holeSpacing.ToDatabaseSize()
            ? values_.holeSpacing
            : values_.holeSpacingLarge;
    parameters_.hsDiamLarge = values_.hsDiamLarge;
    if (ruleOnBox_ != nullptr) {
        SetFlagBits(parameters_.activeRules, kDrillRuleBit, ruleOn_);
    }
}

} // namespace kv
