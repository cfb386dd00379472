/*
 * Keeps hand-placed controls in step with their dialog by applying the size change since the last
 * applied size.
 */
#include "foundation/ui/control_layout.hpp"

#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace kv {

void MoveDlgItems(const std::vector<QWidget*>& controls, bool move, int dx, int dy) {
    for (QWidget* control : controls) {
        QRect place = control->geometry();
        if (move) {
            place.translate(dx, dy);
        } else {
            place.adjust(0, 0, dx, dy);
        }
        control->setGeometry(place);
    }
}

void CONTROL_LAYOUT::OnSize(QWidget& dialog, int width, int height, bool redraw) {
    // A negative initial height marks the first call, which only records the starting size.
    if (initialHeight < 0) {
        initialWidth = lastWidth = width;
        initialHeight = lastHeight = height;
        return;
    }
    if (height < initialHeight) {
        return;
    }
    const int dx = width - lastWidth;
    const int dy = height - lastHeight;
    // Returning before the last size is stored lets small changes add up: widths 100, 102, 104
    // move nothing at 102 and 4 pixels at 104.
    if (std::max(std::abs(dx), std::abs(dy)) < kStep) {
        return;
    }
    lastWidth = width;
    lastHeight = height;
    dialog.setUpdatesEnabled(redraw);
    MoveDlgItems(moveControls, true, dx, dy);
    MoveDlgItems(growControls, false, dx, dy);
    if (!redraw) {
        dialog.setUpdatesEnabled(true);
        dialog.update();
    }
}

} // namespace kv
