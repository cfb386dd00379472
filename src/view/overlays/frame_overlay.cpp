/*
 * Draws the frame as an XORed pixel outline that a second identical call erases, and toggles its
 * visibility by that property. Erasing works only while the frame, the view's mapping to pixels
 * and the pen colour are as they were when it was drawn.
 */
#include "view/overlays/frame_overlay.hpp"

#include "foundation/files/file_services.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/overlays.hpp"
#include "view/overlays/view_frame.hpp"

#include <algorithm>

namespace kv::view {

namespace {

// Each pixel of the outline once, so the XOR undoes itself: the top and
// bottom rows whole, the sides between them. The window limits every run, so
// a frame far beyond the window costs nothing.
void XorPixelBox(RENDER_TARGET& target, lPOINT a, lPOINT b, std::uint32_t colour) {
    const lPOINT size = target.Size();
    // Clamped to one column outside the window on either side: with a width of 800, x from -5000
    // to 5000 becomes -1 to 800, and the loop below skips both sides.
    const std::int32_t left = std::max(std::min(a.x, b.x), -1);
    const std::int32_t right = std::min(std::max(a.x, b.x), size.x);
    const std::int32_t top = std::min(a.y, b.y);
    const std::int32_t bottom = std::max(a.y, b.y);
    if (left > right) {
        return;
    }
    target.XorSpan(top, left, right, colour);
    // A frame one row high gets a single span, as a second would erase it.
    if (bottom != top) {
        target.XorSpan(bottom, left, right, colour);
    }
    const std::int32_t firstRow = std::max(top + 1, 0);
    const std::int32_t lastRow = std::min(bottom - 1, size.y - 1);
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        if (std::min(a.x, b.x) >= -1) {
            target.XorSpan(row, std::min(a.x, b.x), std::min(a.x, b.x), colour);
        }
        if (std::max(a.x, b.x) != std::min(a.x, b.x) && std::max(a.x, b.x) <= size.x) {
            target.XorSpan(row, std::max(a.x, b.x), std::max(a.x, b.x), colour);
        }
    }
}

} // namespace

void XorFrameOverlay() {
    RENDER_TARGET* target = OverlayTarget();
    const lRECT& r = TheFrame().rect;
    if (target == nullptr || !ViewOption(kFrameVisible) || (r.minx == r.maxx && r.miny == r.maxy)) {
        return;
    }
    const VIEW_STATE& view = TheView();
    XorPixelBox(*target, UnitsToPixel(view, r.minx, r.miny), UnitsToPixel(view, r.maxx, r.maxy),
                OverlayPenColour());
}

void ToggleFrameVisible() {
    // At most one of the two calls draws, since each tests the bit: this one erases a visible
    // frame, the later one shows a newly visible frame.
    XorFrameOverlay();
    const bool visible = FlipViewOption(kFrameVisible);
    XorFrameOverlay();
    FileService().RecordMacroStatementCode(kMacroFrameVisible, {visible});
}

} // namespace kv::view
