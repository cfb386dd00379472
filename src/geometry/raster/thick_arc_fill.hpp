#pragma once

#include "geometry/raster/raster_context.hpp"

#include <cstdint>

namespace kv {

// The thick arc of raster.thickArc: a ring (with a hole when hasHole) cut
// to the sector between the arc's two radial end cuts. True tells the caller
// to give the arc round caps at both ends (it was drawn with a hole, or as a
// bar). The span functions are put back on the way out.
bool FillThickArc(RASTER_CONTEXT& raster);

// Columns cx + x1 .. cx + x2 of the rows cy + lo - margin .. cy + hi + margin
// about raster.centre, lo and hi first replaced by -hi and -lo when
// belowCentre is false; clipped to the frame, through the plain span writer.
void FillRectRows(RASTER_CONTEXT& raster, std::int64_t x1, std::int64_t x2, std::int64_t lo,
                  std::int64_t hi, std::int64_t margin, bool belowCentre);

} // namespace kv
