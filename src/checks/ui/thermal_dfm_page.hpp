#pragma once

#include "checks/params/dfm_parameters.hpp"
#include "foundation/ui/property_sheet.hpp"

class QCheckBox;
class QLineEdit;

namespace kv {

// "Thermals": the minimum connection width of starved thermals, above 0. The
// box that switches the rule on shows only in the All Violations sheet.
class CThermalsDFMParameters final : public CPropertyPage {
public:
    CThermalsDFMParameters(DFM_PARAMETERS& parameters, bool inAllViolations,
                           QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DFM_PARAMETERS& parameters_;
    DIM_UNITS width_;
    bool ruleOn_;
    QLineEdit* widthEdit_;
    QCheckBox* ruleOnBox_ = nullptr;
};

} // namespace kv
