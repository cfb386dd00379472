/*
 * Drags a frame or a line by erasing the old XOR drawing before its ends move and drawing it again
 * after. The ends are kept in database units, so a repaint at another zoom still places them
 * correctly. The shown flag must match what is on screen, or an erase would draw instead.
 */
#include "view/overlays/rubber_frame.hpp"

#include "view/overlays/overlays.hpp"

#include <algorithm>
#include <cstdlib>

namespace kv::view {

namespace {

void XorRubber(const VIEW_STATE& view, const RUBBER_FRAME& rubber) {
    const lPOINT a = UnitsToPixel(view, rubber.start.x, rubber.start.y);
    const lPOINT b = UnitsToPixel(view, rubber.end.x, rubber.end.y);
    if (rubber.asLine) {
        XorOverlayLine({a, b});
        return;
    }
    // Each corner once: the ends of neighbouring sides would cancel.
    XorOverlayLine({a, {b.x, a.y}});
    // With a at 10,10 and b at 14,13 the sides run 10,10 to 14,10, then 14,11 to 14,13, 13,13 to
    // 10,13 and 10,12 to 10,11.
    if (a.y != b.y) {
        XorOverlayLine({{b.x, a.y + (b.y > a.y ? 1 : -1)}, b});
    }
    if (a.x != b.x && a.y != b.y) {
        XorOverlayLine({{b.x + (a.x > b.x ? 1 : -1), b.y}, {a.x, b.y}});
    }
    if (std::abs(b.y - a.y) > 1 && a.x != b.x) {
        XorOverlayLine({{a.x, b.y + (a.y > b.y ? 1 : -1)}, {a.x, a.y + (b.y > a.y ? 1 : -1)}});
    }
}

} // namespace

RUBBER_FRAME& TheRubberFrame() {
    static RUBBER_FRAME rubber;
    return rubber;
}

void RubberBandToMouse(VIEW_STATE& view, bool start, lPOINT pixel, bool asLine) {
    const lPOINT point = PixelToUnits(view, pixel.x, pixel.y);
    if (!IsValidViewPoint(point.x, point.y)) {
        return;
    }
    RUBBER_FRAME& rubber = TheRubberFrame();
    // Erased with the old ends and the old asLine, before either changes below.
    if (rubber.shown) {
        XorRubber(view, rubber);
    }
    if (start) {
        rubber.start = point;
        rubber.asLine = asLine;
    }
    rubber.end = point;
    rubber.shown = true;
    XorRubber(view, rubber);
}

void RedrawRubberFrame(const VIEW_STATE& view) {
    if (TheRubberFrame().shown) {
        XorRubber(view, TheRubberFrame());
    }
}

lRECT EndRubberFrame(const VIEW_STATE& view) {
    RUBBER_FRAME& rubber = TheRubberFrame();
    if (rubber.shown) {
        XorRubber(view, rubber);
        rubber.shown = false;
    }
    // The ends outlive the drawing, so a box is returned even when nothing was shown.
    return {std::min(rubber.start.x, rubber.end.x), std::min(rubber.start.y, rubber.end.y),
            std::max(rubber.start.x, rubber.end.x), std::max(rubber.start.y, rubber.end.y)};
}

} // namespace kv::view
