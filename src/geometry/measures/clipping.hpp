#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

namespace kv {

// Cohen-Sutherland: true when the segment had to be clipped and a piece lies
// in the box; out holds that piece. A segment wholly inside gives false.
bool ClipSegmentToRect(const END_PTS& segment, const lRECT& box, END_PTS& out);

// The raster clipper's segment and window {width, height}, per thread.
extern constinit thread_local END_PTS RasterClipSegment;
extern constinit thread_local lPOINT RasterClipWindow;
// Clips RasterClipSegment to [0, width] x [0, height] in place: 1 when a
// part remains (or all of it was inside), 0 when it lies wholly outside.
int ClipRasterSegment();

} // namespace kv
