#pragma once

#include "checks/params/dfm_parameters.hpp"
#include "foundation/ui/property_sheet.hpp"

class QCheckBox;
class QLineEdit;

namespace kv {

// "Tombstone": the copper excess allowed on one side of a two-pin part (0 to
// 60 %) and whether silkscreen over the body counts. The box that switches
// the rule on shows only in the All Violations sheet.
class CTombstoneDFMParameters final : public CPropertyPage {
public:
    CTombstoneDFMParameters(DFM_PARAMETERS& parameters, bool inAllViolations,
                            QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DFM_PARAMETERS& parameters_;
    double excess_;
    bool silkscreen_;
    bool ruleOn_;
    QLineEdit* excessEdit_;
    QCheckBox* silkscreenBox_;
    QCheckBox* ruleOnBox_ = nullptr;
};

} // namespace kv
