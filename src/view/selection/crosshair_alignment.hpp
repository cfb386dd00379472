#pragma once

#include "view/overlays/screen_grid.hpp"

namespace kv::view {

// The crosshair alignment's element finder: a pick at the crosshair over
// both banks; the crosshair moves onto the picked point. Auto-snap and its
// tolerance keep the defaults until the display settings carry them.
class PickingCrosshairAligner : public CrosshairAligner {
public:
    bool PickElementAt(VIEW_STATE& view, std::int32_t tolerance) override;
};

} // namespace kv::view
