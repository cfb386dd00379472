#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

namespace kv {

// A clip of the active layers at a window. The side acted upon is the
// window selection's side (AreaSense: 1 inside, 0 outside): its elements and
// pieces end selected, the other side's pieces unselected, whole elements
// there stay as they are. With replaceWithPad the inside is deleted instead
// and a rectangular flash the size of the window put at its centre; the side
// is inside for that run only.
struct WINDOW_CLIP {
    // Corners in any order.
    lRECT window{};
    bool deselectFirst = true;
    bool replaceWithPad = false;
    // Filled regions are clipped too (when the view does not limit the walk
    // to the current D-code: regions have none).
    bool clipRegions = false;
};

// One edit step; the number of elements clipped, -1 when the run failed (the
// board then is as it was).
int ClipElementsAtWindow(const WINDOW_CLIP& clip);

// Cuts the draws, arcs and filled regions of the active layers that the
// line crosses: the pieces on one side end unselected, on the other
// selected. Flashes are not cut. One edit step; the number cut, or -1.
int CutElementsAlongLine(const END_PTS& line);

} // namespace kv
