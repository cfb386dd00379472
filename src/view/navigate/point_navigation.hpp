#pragma once

#include "geometry/primitives/point.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_state.hpp"

namespace kv::view {

// The point navigator's buttons. Each moves the current index and shows the
// point; an empty list only beeps and stays at -1. Past either end a warning
// beep and the other end.
void FirstPoint(NAVIGATOR_STATE& state, VIEW_STATE& view);
void NextPoint(NAVIGATOR_STATE& state, VIEW_STATE& view);
void PreviousPoint(NAVIGATOR_STATE& state, VIEW_STATE& view);
// The point nearest the crosshair; the earlier of equal distances.
void ClosestPoint(NAVIGATOR_STATE& state, VIEW_STATE& view);
// Centres the view on the current point at the current zoom, the crosshair on
// it; a point outside the view's range beeps and is not shown.
void ShowCurrentPoint(const NAVIGATOR_STATE& state, VIEW_STATE& view);

} // namespace kv::view
