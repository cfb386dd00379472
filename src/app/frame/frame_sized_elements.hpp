#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/rect.hpp"

#include <functional>

namespace kv {

class Job;

// What the frame-sized elements take from the layer and D-code services
// (filled by their owner at start-up): the layers the contour goes to (the
// active layer group's visible layers) and the flash of a rectangular D-code
// of a box's size at its centre (D-code 10000 when none could be made).
struct FRAME_SIZED_SEAMS {
    std::function<SET_OF_SMALL_INTS(Job&)> contourLayers;
    std::function<void(ELEMENT_REC&, const lRECT&)> framePadRecord;
};
FRAME_SIZED_SEAMS& FrameSizedSeams();

// Records InsertFrameSizedPolygon and inserts the frame as a region.
void InsertFrameSizedPolygon(Job& job);
// Records InsertFrameSizedContour and inserts the frame's four sides as
// traces of the insertion D-code into the contour layers, one edit.
void InsertFrameSizedContour(Job& job);
// Inserts a flash of the frame's size at its centre, its D-code made
// current; nothing when no D-code could be made.
void InsertFrameSizedPad(Job& job);

} // namespace kv
