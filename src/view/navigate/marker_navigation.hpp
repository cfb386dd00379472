#pragma once

#include "board/store/markers.hpp"
#include "geometry/primitives/point.hpp"
#include "view/navigation/view_state.hpp"

namespace kv::view {

// Centres the view on the current marker (zoomed to its box with zoom and a
// box of some size) and puts its text, when it has one, in the status bar;
// nothing without a current marker.
void GoToMarker(MARKER_LIST& markers, VIEW_STATE& view, bool zoom);
// The marker whose centre lies nearest the point becomes current; the earlier
// of equal distances. An empty list keeps none.
void ClosestMarker(MARKER_LIST& markers, lPOINT point);
// The polygons of the current marker, or of every marker, inserted on their
// layers as one edit step and reported as "2 polygons inserted"; the count.
int CorrectMarkers(MARKER_LIST& markers, bool all);
bool CurrentMarkerHasPolygons(MARKER_LIST& markers);
bool AnyMarkerHasPolygons(const MARKER_LIST& markers);

} // namespace kv::view
