#pragma once

#include "geometry/raster/raster_clip.hpp"

namespace kv {

// The spans of a convex ring (as ClipPolygonToRaster makes it), through
// ClampSpan: on each row every pixel that an edge passes, a steep edge by
// its crossing of the row, a flat one by its whole run within the row;
// consecutive spans always touch. Only the rows of the frame are computed.
void FillConvexRing(RASTER_CONTEXT& raster, const RASTER_NODE* ring);

} // namespace kv
