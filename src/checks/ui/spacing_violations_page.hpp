#pragma once

#include "checks/params/dfm_parameters.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kv {

// "Spacing": between separate copper areas, within one area (any gap or
// acid traps only), open and closed traps with their aspect ratio and swell.
// The box that switches the rule on shows only in the All Violations sheet.
class CSpacingViolationsParameters final : public CPropertyPage {
public:
    CSpacingViolationsParameters(DFM_PARAMETERS& parameters, bool inAllViolations,
                                 QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DFM_PARAMETERS& parameters_;
    DFM_PARAMETERS values_;
    bool betweenAreas_;
    bool withinArea_;
    int anyOrTraps_;
    bool openTraps_;
    bool closedTraps_;
    bool ruleOn_;
    QCheckBox* betweenBox_;
    QLineEdit* spacingEdit_;
    QCheckBox* withinBox_;
    std::array<QRadioButton*, 2> withinChoice_;
    QLineEdit* withinEdit_;
    QCheckBox* openBox_;
    QLineEdit* openEdit_;
    QLineEdit* aspectEdit_;
    QCheckBox* closedBox_;
    QLineEdit* closedEdit_;
    QLineEdit* swellEdit_;
    QCheckBox* ruleOnBox_ = nullptr;
};

} // namespace kv
