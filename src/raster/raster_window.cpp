/*
 * Works out how many pixels a board box needs at a given pixel size and checks that raster against
 * the limit for a run.
 */
#include "raster/raster_window.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>

namespace kv::view {

std::optional<RASTER_WINDOW> RasterWindowOver(const lRECT& box, double pixelSize) {
    // Written as a negated comparison so that a NaN pixel size is refused too.
    if (box.maxx <= box.minx || box.maxy <= box.miny || !(pixelSize > 0)) {
        return std::nullopt;
    }
    RASTER_WINDOW out;
    out.unitsPerPixel = 10.0 * ResolutionFactor() * pixelSize;
    out.window = box;
    // Rounds up so that a partly covered pixel counts: 1005 units at 10 units per pixel give 101.
    const auto pixels = [&out](std::int32_t low, std::int32_t high) {
        return static_cast<std::int32_t>(std::min(
            std::ceil((static_cast<double>(high) - low) / out.unitsPerPixel), 2147483647.0));
    };
    out.width = pixels(box.minx, box.maxx);
    out.rows = pixels(box.miny, box.maxy);
    return out;
}

bool RasterWindowFits(const RASTER_WINDOW& window) {
    // The shift turns megabytes into bytes, 350 x 1048576 = 367001600; a raster of exactly that
    // size passes.
    if (window.Bytes() <= (kRunRasterMegabytes << 20)) {
        return true;
    }
    ReportError(kErrMessageText,
                FormatString("A raster of %d x %d pixels exceeds %d MB; choose a coarser "
                             "raster resolution",
                             window.width, window.rows, static_cast<int>(kRunRasterMegabytes)));
    return false;
}

} // namespace kv::view
