/*
 * Turns a measured distance and the navigator's points into text labels XORed on the overlay
 * target. Positions are worked out from the shared label extent, which has to stay the same
 * between drawing a label and drawing it again, or the second pass misses the first.
 */
#include "view/overlays/view_labels.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/overlays.hpp"

#include <cmath>
#include <cstdlib>

namespace kv::view {

namespace {

// White text on black, XORed.
constexpr std::uint32_t kLabelColour = 0xFFFFFF;

} // namespace

lPOINT& LabelExtent() {
    // The memory surface's size of the text until the widget measures it.
    static lPOINT extent{66, 10};
    return extent;
}

std::string DistanceLabelText(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Widened before subtracting, since the difference of two 32-bit coordinates can overflow.
    // Axis-parallel distances skip hypot and are the plain difference.
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    double distance = std::hypot(dx, dy);
    if (dy == 0.0) {
        distance = std::abs(dx);
    } else if (dx == 0.0) {
        distance = std::abs(dy);
    }
    return FormatLengthDouble(distance);
}

void DrawDistanceLabel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       const std::string& secondText) {
    const std::string text = DistanceLabelText(x1, y1, x2, y2);
    // The status bar gets the text even when there is no target to draw on.
    SetStatusText(text);
    RENDER_TARGET* target = OverlayTarget();
    if (target == nullptr) {
        return;
    }
    const lPOINT p = UnitsToPixel(TheView(), x2, y2);
    // With an extent 10 high and the pixel at y 100, the label's top is 92 and the second text's
    // is 82.
    const double top = p.y + 2.0 - LabelExtent().y;
    target->XorLabel({RoundClamped(p.x + 3.0), RoundClamped(top)}, text, kLabelColour);
    if (!secondText.empty()) {
        target->XorLabel({RoundClamped(p.x + 3.0), RoundClamped(top - LabelExtent().y)}, secondText,
                         kLabelColour);
    }
}

void DrawPointLabels(const std::vector<POINT_LABEL>& labels) {
    RENDER_TARGET* target = OverlayTarget();
    if (target == nullptr) {
        return;
    }
    const lPOINT extent = LabelExtent();
    for (const POINT_LABEL& label : labels) {
        // With an extent of 66 by 10, a pixel at (100, 100) puts the label at (135, 88).
        const double x = label.pixel.x + extent.x / 2.0 + 2.0;
        const double y = static_cast<double>(label.pixel.y) - extent.y - 2.0;
        target->XorLabel({RoundClamped(std::floor(x)), RoundClamped(y)}, label.text, kLabelColour);
    }
}

} // namespace kv::view
