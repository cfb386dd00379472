#pragma once

#include "checks/params/dfm_parameters.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <array>

class QCheckBox;
class QLineEdit;

namespace kv {

// "Drill": annular rings and clearances of plated holes, the minimum drill
// size, the clearance of non-plated holes, double hits and hole spacing. A
// large-hole spacing below the hole spacing is stored as the hole spacing.
// The box that switches the rule on shows only in the All Violations sheet.
class CDrillDFMParameters final : public CPropertyPage {
public:
    CDrillDFMParameters(DFM_PARAMETERS& parameters, bool inAllViolations,
                        QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    static constexpr int kRuleCount = 6;

    DFM_PARAMETERS& parameters_;
    DFM_PARAMETERS values_;
    std::array<bool, kRuleCount> rules_{};
    bool ruleOn_;
    std::array<QCheckBox*, kRuleCount> ruleBoxes_;
    QLineEdit* ringOuterEdit_;
    QLineEdit* ringInnerEdit_;
    QLineEdit* clearanceOuterEdit_;
    QLineEdit* clearanceInnerEdit_;
    QLineEdit* minDrillEdit_;
    QLineEdit* nonplatedEdit_;
    QLineEdit* holeSpacingEdit_;
    QLineEdit* holeSpacingLargeEdit_;
    QLineEdit* largeDiameterEdit_;
    QCheckBox* ruleOnBox_ = nullptr;
};

} // namespace kv
