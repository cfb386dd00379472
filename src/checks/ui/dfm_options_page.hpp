#pragma once

#include "foundation/ui/property_sheet.hpp"

#include <cstdint>

class QCheckBox;
class QLineEdit;

namespace kv {

struct DFM_PARAMETERS;

// "Options" of the DFM sheets: only inside the frame, stop after a number of
// errors, the report text and the marker layers (bits 0 to 3 of the
// parameters' options, the other bits kept) and the error count, 1..20000.
class CDFMOptions final : public CPropertyPage {
public:
    explicit CDFMOptions(DFM_PARAMETERS& parameters, QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DFM_PARAMETERS& parameters_;
    bool insideFrame_;
    bool stopAfter_;
    bool showReport_;
    bool markerLayers_;
    int errorLimit_;
    QCheckBox* insideFrameBox_;
    QCheckBox* stopAfterBox_;
    QLineEdit* errorLimitEdit_;
    QCheckBox* showReportBox_;
    QCheckBox* markerLayersBox_;
};

} // namespace kv
