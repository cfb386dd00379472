/*
 * Carries spans from the fills to the pixel target. A fill calls the current span function, which
 * by default goes through the ring span writer with no hole, and the pieces left over are clipped
 * to the frame and written.
 */
#include "geometry/raster/raster_context.hpp"

#include <algorithm>

namespace kv {

// Only the target's address is kept, so the target must outlive the context.
RASTER_CONTEXT::RASTER_CONTEXT(SPAN_TARGET& spanTarget, std::int32_t frameMaxX,
                               std::int32_t frameMaxY)
    : target(&spanTarget), maxX(frameMaxX), maxY(frameMaxY), span(PassSpanWithoutHole),
      ringSpan(WriteRingSpan) {}

ELLIPSE EllipseFromSemiAxes(std::int32_t a, std::int32_t b) {
    return {2 * a, 2 * b, a, b, 0, 0};
}

void WritePlainSpan(RASTER_CONTEXT& raster, std::int64_t y, std::int64_t x1, std::int64_t x2) {
    if (y < 0 || y > raster.maxY) {
        return;
    }
    x1 = std::max<std::int64_t>(x1, 0);
    x2 = std::min<std::int64_t>(x2, raster.maxX);
    if (x1 <= x2) {
        // Narrowing is harmless here because all three values already lie within the frame.
        raster.target->WriteSpan(static_cast<std::int32_t>(y), static_cast<std::int32_t>(x1),
                                 static_cast<std::int32_t>(x2));
    }
}

// The row is not checked here; WritePlainSpan rejects one outside the frame.
void ClampSpan(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1, std::int32_t x2) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, raster.maxX);
    if (x1 <= x2) {
        raster.span(raster, y, x1, x2);
    }
}

void PlotPixel(RASTER_CONTEXT& raster, std::int32_t x, std::int32_t y) {
    if (x >= 0 && x <= raster.maxX && y >= 0 && y <= raster.maxY) {
        raster.target->WriteSpan(y, x, x);
    }
}

void WriteRingSpan(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1, std::int32_t x2,
                   std::int32_t hole) {
    const std::int64_t left = std::int64_t{raster.centre.x} - hole;
    const std::int64_t right = std::int64_t{raster.centre.x} + hole;
    if (hole <= 0 || left >= x2 || right <= x1) {
        WritePlainSpan(raster, y, x1, x2);
        return;
    }
    // The hole's two border columns are still drawn: centre 10 and hole 3 turn 5..20 into 5..7 and
    // 13..20.
    if (left >= x1) {
        WritePlainSpan(raster, y, x1, left);
    }
    if (right <= x2) {
        WritePlainSpan(raster, y, right, x2);
    }
}

void PassSpanWithoutHole(RASTER_CONTEXT& raster, std::int32_t y, std::int32_t x1, std::int32_t x2) {
    raster.ringSpan(raster, y, x1, x2, -1);
}

} // namespace kv
