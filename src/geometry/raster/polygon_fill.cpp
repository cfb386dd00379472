/*
 * Fills polygons by the even-odd rule: a CHAIN_SCAN yields the crossings of one row at a time, and
 * consecutive pairs of them become spans for ClampSpan.
 */
#include "geometry/raster/polygon_fill.hpp"

#include "geometry/raster/edge_scan.hpp"

#include <algorithm>

namespace kv {

namespace {

void FillScannedRows(RASTER_CONTEXT& raster, CHAIN_SCAN& scan) {
    const std::int32_t first = std::max(scan.box.miny, 0);
    // The box's maxy is exclusive here: a box from 2 to 5 fills rows 2, 3 and 4.
    const std::int64_t last = std::min<std::int64_t>(std::int64_t{scan.box.maxy} - 1, raster.maxY);
    for (std::int64_t y = first; y <= last; ++y) {
        const auto row = static_cast<std::int32_t>(y);
        const std::vector<std::int32_t>& crossings = scan.Row(row);
        // Testing i + 1 keeps an unpaired last crossing from being read past the end.
        for (std::size_t i = 0; i + 1 < crossings.size() && crossings[i] <= raster.maxX; i += 2) {
            ClampSpan(raster, row, crossings[i], crossings[i + 1]);
        }
    }
}

} // namespace

void FillPolygon(RASTER_CONTEXT& raster, const lPOLY& poly) {
    CHAIN_SCAN scan(&poly, false);
    FillScannedRows(raster, scan);
}

void FillPolygonChain(RASTER_CONTEXT& raster, const lPOLY* first) {
    if (first == nullptr) {
        return;
    }
    CHAIN_SCAN scan(first, true);
    FillScannedRows(raster, scan);
}

} // namespace kv
