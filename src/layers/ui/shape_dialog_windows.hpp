#pragma once

#include "layers/dcodes/shape_parameters.hpp"

namespace kv {

// The parameter dialogs of the shape kinds as windows, over the active
// window: dimensions in `CDialogXY`, thermals in `CThermalDialog`, and the
// dialogs of shape_small_dialogs.hpp. The checks after OK are the engine's
// `EditShapeParameters`; custom (M) shapes in `CCustomDialog` on the
// current job. NC-tool (N) shapes have no dialog here yet and stay
// cancelled. Modal, UI thread only.
class ShapeDialogWindows : public ShapeDialogs {
public:
    bool EditDimensions(DC_SHAPE& shape, const SHAPE_DIMENSIONS_LOOK& look) override;
    bool EditRoundedRectangle(DC_SHAPE& shape) override;
    bool EditTarget(DC_SHAPE& shape) override;
    bool EditThermal(DC_SHAPE& shape) override;
    bool EditPolygonOutline(DC_SHAPE& shape) override;
    bool EditDrawnCross(DC_SHAPE& shape) override;
    bool EditCustom(DC_SHAPE& shape, DIX_DESC& record) override;
};

} // namespace kv
