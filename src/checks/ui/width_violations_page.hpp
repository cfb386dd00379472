#pragma once

#include "checks/params/dfm_parameters.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kv {

// "Width": the feature and sliver sizes and the method (feature size, slivers
// only, both). The feature size must exceed the sliver size unless only
// slivers are looked for. The box that switches the rule on shows only in
// the All Violations sheet.
class CWidthViolationsParameters final : public CPropertyPage {
public:
    CWidthViolationsParameters(DFM_PARAMETERS& parameters, bool inAllViolations,
                               QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DFM_PARAMETERS& parameters_;
    std::int32_t featureSize_;
    std::int32_t sliverSize_;
    int method_;
    bool ruleOn_;
    QLineEdit* featureEdit_;
    QLineEdit* sliverEdit_;
    std::array<QRadioButton*, 3> methods_;
    QCheckBox* ruleOnBox_ = nullptr;
};

} // namespace kv
