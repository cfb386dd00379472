#pragma once

#include <vector>

class QWidget;

namespace kv {

// Moves each control by (dx, dy), or with move false widens and heightens it
// by them (its top-left corner stays).
void MoveDlgItems(const std::vector<QWidget*>& controls, bool move, int dx, int dy);

// The resize keeper of a dialog laid out by hand: controls that follow the
// bottom-right corner and controls that stretch with it. Changes smaller than
// kStep pixels add up until they reach it; a dialog lower than its first
// height moves nothing. Dialogs that can use Qt layouts need none of this.
struct CONTROL_LAYOUT {
    static constexpr int kStep = 4;

    int initialWidth = 0;
    int initialHeight = -1;
    int lastWidth = 0;
    int lastHeight = 0;
    std::vector<QWidget*> moveControls;
    std::vector<QWidget*> growControls;

    // Called with the dialog's new client size. With redraw false the dialog
    // is repainted once after the moves.
    void OnSize(QWidget& dialog, int width, int height, bool redraw);
};

} // namespace kv
