/*
 * Edits four soldermask sizes and, where offered, the switch of the rule. The page works on a copy
 * of the parameters: the exchange fills the copy from the controls, and OnOK moves the results to
 * the caller's structure, which must outlive the page.
 */
#include "checks/ui/soldermask_dfm_page.hpp"

#include "checks/ui/rule_page_fields.hpp"
#include "foundation/ui/button_exchange.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv {

namespace {

// Bit 4, value 16, of activeRules, a word shared with other rules.
constexpr std::uint32_t kSoldermaskRuleBit = 1U << 4;

} // namespace

CSoldermaskDFMParameters::CSoldermaskDFMParameters(DFM_PARAMETERS& parameters, bool inAllViolations,
                                                   QWidget* parent)
    : CPropertyPage("Soldermask", parent), parameters_(parameters), values_(parameters),
      ruleOn_(FlagBitsSet(parameters.activeRules, kSoldermaskRuleBit)),
      openingEdit_(DfmEdit("1352")), webEdit_(DfmEdit("1353")), innerEdit_(DfmEdit("1354")),
      outerEdit_(DfmEdit("1355")) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RulePicture(kSoldermaskBitmap));
    auto* sizes = new QFormLayout;
    sizes->addRow(QStringLiteral("Minimum Soldermask &Opening:"), openingEdit_);
    sizes->addRow(QStringLiteral("Minimum &Web:"), webEdit_);
    sizes->addRow(QStringLiteral("&Inner Pad to Mask:"), innerEdit_);
    sizes->addRow(QStringLiteral("Outer &Copper to Mask:"), outerEdit_);
    // Adding the form to the page's layout also gives the page ownership of the edits in it.
    layout->addLayout(sizes);
    if (inAllViolations) {
        ruleOnBox_ = DfmCheckBox("2001", "Chec&k for soldermask violations");
        layout->addWidget(ruleOnBox_);
    }
    layout->addStretch();
}

void CSoldermaskDFMParameters::DoDataExchange(DialogExchange& exchange) {
    // An opening must be larger than 0, while the web and both distances to the mask may be 0.
    ExchangeDimUnits(exchange, *openingEdit_, values_.minSoldermaskWidth, false);
    ExchangeDimUnits(exchange, *webEdit_, values_.soldermaskWeb, true);
    ExchangeDimUnits(exchange, *innerEdit_, values_.innerPadToMask, true);
    ExchangeDimUnits(exchange, *outerEdit_, values_.outerCopperToMask, true);
    if (ruleOnBox_ != nullptr) {
        DDX_Check(exchange, *ruleOnBox_, ruleOn_);
    }
}

// Stores just the fields shown here, so the rest of the parameters keep their current values.
void CSoldermaskDFMParameters::OnOK() {
    parameters_.minSoldermaskWidth = values_.minSoldermaskWidth;
    parameters_.soldermaskWeb = values_.soldermaskWeb;
    parameters_.innerPadToMask = values_.innerPadToMask;
    parameters_.outerCopperToMask = values_.outerCopperToMask;
    // Without the box the user had no say, so activeRules is left untouched.
    if (ruleOnBox_ != nullptr) {
        SetFlagBits(parameters_.activeRules, kSoldermaskRuleBit, ruleOn_);
    }
}

} // namespace kv
