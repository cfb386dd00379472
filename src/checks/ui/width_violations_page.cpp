/*
 * Lets the user edit the width rule: two sizes and the choice of what to look for. The sizes are
 * held as whole database units, so they can be compared directly, and are converted from and to
 * the shared parameters on construction and in OnOK. DoDataExchange also checks the two sizes
 * against each other when it saves.
 */
#include "checks/ui/width_violations_page.hpp"

#include "checks/ui/rule_page_fields.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/dialog_exchange.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <span>

namespace kv {

namespace {

constexpr std::uint32_t kWidthRuleBit = 1U << 0;
// Bits 1-2 of widthViolationsOptions hold the method.
constexpr int kMethodShift = 1;
// Covers bits 1 and 2. Options of 0x05 give (5 & 6) >> 1 = 2, the third button, which checks both
// sizes.
constexpr std::uint8_t kMethodMask = 0x06;
// Position of the slivers button in methods_; the size check depends on that order.
constexpr int kSliversOnly = 1;

} // namespace

CWidthViolationsParameters::CWidthViolationsParameters(DFM_PARAMETERS& parameters,
                                                       bool inAllViolations, QWidget* parent)
    : CPropertyPage("Width", parent), parameters_(parameters),
      featureSize_(parameters.widthViolation.ToDatabaseSize()),
      sliverSize_(parameters.sliverViolation.ToDatabaseSize()),
      method_((parameters.widthViolationsOptions & kMethodMask) >> kMethodShift),
      ruleOn_(FlagBitsSet(parameters.activeRules, kWidthRuleBit)), featureEdit_(DfmEdit("1972")),
      sliverEdit_(DfmEdit("1973")),
      methods_{
          new QRadioButton(QStringLiteral("Check for &feature size violations and ignore slivers")),
          new QRadioButton(QStringLiteral("Detect &slivers only")),
          new QRadioButton(QStringLiteral("Check for &both (feature size and silvers)"))} {
    // The names run from 1976 to 1978 in button order.
    for (std::size_t i = 0; i < methods_.size(); ++i) {
        methods_[i]->setObjectName(QString::number(1976 + static_cast<int>(i)));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RulePicture(kWidthBitmap));
    auto* sizes = new QFormLayout;
    sizes->addRow(QStringLiteral("Feature Si&ze:"), featureEdit_);
    sizes->addRow(QStringLiteral("Copper Sli&ver Size:"), sliverEdit_);
    layout->addLayout(sizes);
    auto* group = new QGroupBox(QStringLiteral("Method"));
    auto* groupLayout = new QVBoxLayout(group);
    for (QRadioButton* method : methods_) {
        groupLayout->addWidget(method);
    }
    layout->addWidget(group);
    if (inAllViolations) {
        ruleOnBox_ = DfmCheckBox(
            "2001", "Chec&k for width violations (NOTE: only circuit latyers will be checked)");
        layout->addWidget(ruleOnBox_);
    }
    layout->addStretch();
}

void CWidthViolationsParameters::DoDataExchange(DialogExchange& exchange) {
    ExchangeLength(exchange, *featureEdit_, featureSize_, false);
    ExchangeLength(exchange, *sliverEdit_, sliverSize_, true);
    DDX_Radio(exchange, std::span<QRadioButton* const>(methods_), method_);
    // Runs after the radio exchange because it needs the method just chosen. Equal sizes fail too:
    // 100 against 100 is refused, 101 against 100 passes. With slivers only, the feature size
    // plays no part and is not compared.
    if (exchange.Saving() && method_ != kSliversOnly && featureSize_ <= sliverSize_) {
        DDX_FailWithMessage(exchange, featureEdit_,
                            "\"Feature Size\" must be larger than \"Sliver Size\"");
    }
    if (ruleOnBox_ != nullptr) {
        DDX_Check(exchange, *ruleOnBox_, ruleOn_);
    }
}

void CWidthViolationsParameters::OnOK() {
    parameters_.widthViolation.SetFromDatabase(featureSize_);
    parameters_.sliverViolation.SetFromDatabase(sliverSize_);
    // Replaces the method bits and keeps the rest. Options of 0x05 with method 1 become (5 & ~6) |
    // 2 = 3, so bit 0 survives.
    parameters_.widthViolationsOptions = static_cast<std::uint8_t>(
        (parameters_.widthViolationsOptions & ~kMethodMask) | (method_ << kMethodShift));
    if (ruleOnBox_ != nullptr) {
        SetFlagBits(parameters_.activeRules, kWidthRuleBit, ruleOn_);
    }
}

} // namespace kv
