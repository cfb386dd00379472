#pragma once

#include "board/dcodes/thermal_shapes.hpp"
#include "foundation/ui/dialog_exchange.hpp"

#include <string>

class QLineEdit;

namespace kv {

struct DC_SHAPE;

// "Thermal": the outer and inner diameters, number of cuts (1..8), cut width
// and first cut angle of one thermal shape, edited in place. OK with a cut
// under 8 mils asks warning 9 first; No ends the dialog with the shape as it
// was. A thermal the normalisation refuses keeps the dialog open on the cut
// width; Cancel leaves the shape untouched. Fields "outer", "inner", "cuts",
// "cutWidth", "angle". Modal, UI thread only.
class CThermalDialog final : public ExchangeDialog {
public:
    explicit CThermalDialog(DC_SHAPE& shape, QWidget* parent = nullptr);

    void accept() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DC_SHAPE& shape_;
    THERMAL_PARAMS params_;
    QLineEdit* outer_;
    QLineEdit* inner_;
    QLineEdit* cuts_;
    QLineEdit* cutWidth_;
    QLineEdit* angle_;
};

} // namespace kv
