#pragma once

#include "convert/selection_conversion.hpp"
#include "foundation/ui/dialog_exchange.hpp"

#include <array>

class QLineEdit;
class QRadioButton;

namespace kv {

// The remembered round chamfers of polygon corners.
struct ROUND_CHAMFER_VALUES {
    ChamferMethod method = ChamferMethod::ByRadius;
    DIM_UNITS radius{10, kUnitsMil};
    DIM_UNITS offset{2, kUnitsMil};
};

// "Round Chamfer for Polygons": "By &Radius:" or "By &Offset:", each with its
// length (larger than 0); OK writes the method and both lengths back.
class CRoundChamfersDlg final : public ExchangeDialog {
public:
    CRoundChamfersDlg(ROUND_CHAMFER_VALUES& values, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    ROUND_CHAMFER_VALUES& values_;
    std::array<QRadioButton*, 2> methods_{};
    QLineEdit* radius_;
    QLineEdit* offset_;
};

} // namespace kv
