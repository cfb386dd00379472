/*
 * Converts between board and window coordinates by a scale, an offset and a flip of y, with an
 * optional mirroring of x. The window size and mirrorCentreX are set by the caller; Fit then
 * chooses the scales, and CentreOn must follow it because the offsets depend on them. After that
 * the map is only read.
 */
#include "geometry/primitives/box_to_window.hpp"

#include "foundation/numbers/numeric.hpp"

#include <algorithm>

namespace kv {

namespace {

double Span(std::int32_t low, std::int32_t high) {
    return ExactDifference(high, low);
}

double Mirrored(bool mirror, std::int32_t centre, double x) {
    return mirror ? 2.0 * centre - x : x;
}

std::int32_t ShiftedCoordinate(std::int32_t base, double delta) {
    return SaturateToInt32(std::int64_t{base} + RoundToInt(delta));
}

} // namespace

void BOX_TO_WINDOW_MAP::Fit(const lRECT& box, std::int32_t marginX, std::int32_t marginY,
                            double aspect, bool mirrored) {
    const double roomX = windowWidth - 2.0 * marginX;
    const double roomY = windowHeight - 2.0 * marginY;
    const double boxX = Span(box.minx, box.maxx);
    const double boxY = Span(box.miny, box.maxy);
    double scale = 1.0;
    if (boxX > 0 && boxY > 0 && roomX > 0 && roomY > 0) {
        // The tighter direction decides. A window of 800 x 600 with margins of 10 and a box of
        // 7800 x 2900 gives 0.1 across and 0.2 down, so 0.1 is used.
        scale = std::min(roomX / boxX, roomY / boxY);
    }
    scaleX = scale;
    scaleY = scale;
    // Either branch only shrinks one scale, so a box that fitted still fits: 2 halves scaleY and
    // 0.5 halves scaleX. An aspect of 0 or less changes nothing.
    if (aspect > 1) {
        scaleY = scale / aspect;
    } else if (aspect > 0) {
        scaleX = scale * aspect;
    }
    mirror = mirrored;
}

void BOX_TO_WINDOW_MAP::CentreOn(const lRECT& box) {
    originX = box.minx;
    originY = box.maxy;
    // Half the window less half the scaled box. A window 800 wide and a box of 7800 at 0.1 give
    // 400 - 390 = 10.
    offsetX = RoundToInt(windowWidth / 2.0 - Span(box.minx, box.maxx) / 2.0 * scaleX);
    offsetY = RoundToInt(windowHeight / 2.0 - Span(box.miny, box.maxy) / 2.0 * scaleY);
}

lPOINT BOX_TO_WINDOW_MAP::ToWindow(std::int32_t x, std::int32_t y) const {
    // Mirroring is done in board coordinates, before the origin is taken off, so the box stays in
    // place only if mirrorCentreX is its middle.
    const DPOINT scaled{(Mirrored(mirror, mirrorCentreX, x) - originX) * scaleX,
                        ExactDifference(originY, y) * scaleY};
    return {ShiftedCoordinate(offsetX, scaled.x), ShiftedCoordinate(offsetY, scaled.y)};
}

DPOINT BOX_TO_WINDOW_MAP::ToWindowF(double x, double y) const {
    return {(Mirrored(mirror, mirrorCentreX, x) - originX) * scaleX + offsetX,
            (originY - y) * scaleY + offsetY};
}

lPOINT BOX_TO_WINDOW_MAP::FromWindow(std::int32_t px, std::int32_t py) const {
    // Undoes ToWindow in reverse order, so neither scale may be 0. With originX 0, offsetX 10 and
    // scale 0.1, pixel 60 gives 500. Mirroring is its own inverse, so the same helper takes it
    // back.
    const double dx = RoundToInt(ExactDifference(px, offsetX) / scaleX);
    const double dy = RoundToInt(ExactDifference(py, offsetY) / scaleY);
    return {RoundToInt(Mirrored(mirror, mirrorCentreX, originX + dx)), RoundToInt(originY - dy)};
}

} // namespace kv
