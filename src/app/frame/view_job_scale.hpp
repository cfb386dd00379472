#pragma once

#include "job/settings/unit_system.hpp"

namespace kv {

// The view's part of a unit or resolution change: the centre, crosshair,
// mark, frame and the edit overlay's points scale with the job, and the
// view's scale follows the new database unit, so the view shows the same
// place at the same zoom.
class ViewJobScale final : public JobScaleServices {
public:
    void ScaleState(double factor) override;
    void UpdateViewScale() override;
};

} // namespace kv
