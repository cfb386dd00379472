#pragma once

#include "checks/rules/minimum_values.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <cstdint>

class QCheckBox;

namespace kv {

struct DFM_PARAMETERS;

// "Options" of the Find Minimum commands: only inside the frame, and for
// the spacing the BOL layer and connected copper areas (bits 0, 2 and 4 of
// the parameters' options, the other bits kept). Bit 2 is also "Show report
// text" of the DFM options.
class CSpacingParameters final : public CPropertyPage {
public:
    CSpacingParameters(DFM_PARAMETERS& parameters, MinimumMode mode, QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DFM_PARAMETERS& parameters_;
    bool insideFrame_;
    bool bolCheck_;
    bool connectedAreas_;
    QCheckBox* insideFrameBox_;
    QCheckBox* bolBox_ = nullptr;
    QCheckBox* connectedBox_ = nullptr;
};

} // namespace kv
