#pragma once

#include "geometry/raster/raster_context.hpp"
#include "geometry/records/poly_record.hpp"

namespace kv {

// Even-odd scan fill of one polygon (its next link is not followed): the
// rows of its box that lie in the frame, each pair of crossings clamped to
// the frame and passed through ClampSpan.
void FillPolygon(RASTER_CONTEXT& raster, const lPOLY& poly);
// The same for the chain that starts at first, one scanner per polygon:
// holes cancel by the even-odd pairing.
void FillPolygonChain(RASTER_CONTEXT& raster, const lPOLY* first);

} // namespace kv
