#pragma once

#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"

#include <array>

namespace kv {
class Job;
}

namespace kv::view {

struct CLICK_KEYS;

// The dimensioning tool's first two points, in click order.
using DimensionPoints = std::array<lPOINT, 2>;
DimensionPoints& TheDimensionPoints();

// The measuring tool's click at the operation point (auto-snapped or
// grid-snapped): the first starts a measurement, the second holds it with
// its distance shown. Measuring from edges, the click that starts one picks
// the element at the crosshair, whose outline is measured from (error 36
// when it has none).
void MeasuringToolClick(Job& job, VIEW_STATE& view);
// The dimensioning tool's clicks at the grid-snapped crosshair: two points,
// the second at least a tenth of an inch from the first on one axis (else a
// beep and "Measurement too small (%s)", and the tool stays at step 1), then
// the position of the dimension line, where the dimension goes in (Shift
// and Ctrl turn its axis snapping and bar extension over) and the tool
// starts again.
void DimensioningToolClick(Job& job, const VIEW_STATE& view, TOOL_STATE& state,
                           const CLICK_KEYS& keys);

} // namespace kv::view
