#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

namespace kv {

class Job;
struct DC_SHAPE;
struct DIX_DESC;

// Where a custom shape is built from: the elements inside the frame, about
// the origin (the cursor), which becomes the shape's zero.
struct FRAME_SHAPE_SOURCE {
    lRECT frame{0, 0, 0, 0};
    lPOINT origin{0, 0};
    // The D-code whose shape is built: none of its elements may lie inside.
    const DIX_DESC* edited = nullptr;
};

// The flashes, draws, arcs and polygons inside the frame on the current
// layer, or on every shown layer in all-layers mode, become the primitives
// of a GerberX custom shape named "<Screen>": self-clearing pads first, so
// that what paints over them stays. "Shape primitives: Paint=%d Scratch=%d"
// tells the counts. False, the shape unchanged, after error 21 (nothing
// inside), 82 (the edited D-code inside) or 50 (a D-code without a shape).
bool BuildShapeFromFrame(Job& job, DC_SHAPE& shape, const FRAME_SHAPE_SOURCE& source);

} // namespace kv
