#pragma once

#include "view/overlays/screen_grid.hpp"

namespace kv::view {

// The crosshair alignment's element finder: a pick at the crosshair over
// both banks; the crosshair moves onto the picked point. Auto-snap and its
// tolerance are the settings record's cursor options.
class PickingCrosshairAligner : public CrosshairAligner {
public:
    bool AutoSnap() override;
    bool PickElementAt(VIEW_STATE& view, std::int32_t tolerance) override;
    std::int32_t SnapTolerance() override;
};

} // namespace kv::view
