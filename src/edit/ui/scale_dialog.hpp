#pragma once

#include "edit/resize/selection_scale.hpp"
#include "foundation/ui/dialog_exchange.hpp"

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kv {

class DCODE_TABLE;

// "Scale Dimensions of Selected Elements ": the factors "&X:" ("x") and
// "&Y:" ("y"), each above 0; "Scale &D Codes of selected elements also"
// ("scaleDCodes"); the fixed point ("location0".."location2"); the range
// "&Transcode to:" ("range"). OK writes them back.
class CEditScale final : public ExchangeDialog {
public:
    CEditScale(SCALE_REQUEST& request, const DCODE_TABLE& dcodes, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    SCALE_REQUEST& request_;
    const DCODE_TABLE& dcodes_;
    QLineEdit* x_;
    QLineEdit* y_;
    QCheckBox* scaleDCodes_;
    std::array<QRadioButton*, 3> locations_{};
    QLineEdit* range_;
};

// Adds "Scale the selection" (32865) to the main frame's table: the dialog
// over the remembered factors and location, the settings' option and the
// aperture commands' range, then the scale.
void InstallScaleCommand();

} // namespace kv
