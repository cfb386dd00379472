#pragma once

#include "geometry/primitives/point.hpp"

namespace kv::view {

struct VIEW_STATE;

// The one shown selected element is a component with its record.
bool IsSingleSelectedComponent();

// The point selections rotate and mirror about: a single selected
// component's reference point; otherwise, unless useCursor, the centre of the
// selected elements' box when something is selected; otherwise the
// crosshair.
lPOINT PivotPoint(const VIEW_STATE& view, bool useCursor);

} // namespace kv::view
