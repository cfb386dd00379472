#pragma once

#include "checks/params/dfm_parameters.hpp"
#include "foundation/ui/property_sheet.hpp"

class QCheckBox;
class QLineEdit;

namespace kv {

// "Soldermask": the minimum opening (above 0), the minimum web and the inner
// pad and outer copper clearances to the mask (0 switches a measure off). The
// box that switches the rule on shows only in the All Violations sheet.
class CSoldermaskDFMParameters final : public CPropertyPage {
public:
    CSoldermaskDFMParameters(DFM_PARAMETERS& parameters, bool inAllViolations,
                             QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DFM_PARAMETERS& parameters_;
    DFM_PARAMETERS values_;
    bool ruleOn_;
    QLineEdit* openingEdit_;
    QLineEdit* webEdit_;
    QLineEdit* innerEdit_;
    QLineEdit* outerEdit_;
    QCheckBox* ruleOnBox_ = nullptr;
};

} // namespace kv
