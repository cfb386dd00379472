/*
 * Works out the crosshair's lines in pixels and toggles them on screen in XOR. The shown flag
 * records whether they are there, and hiding means drawing the same lines again. Whatever shapes
 * them, such as position, size or frame mode, must therefore change only while the crosshair is
 * hidden.
 */
#include "view/overlays/crosshair_cursor.hpp"

#include "view/navigation/view_hooks.hpp"

#include <algorithm>

namespace kv::view {

CROSSHAIR_CURSOR& TheCrosshairCursor() {
    static CROSSHAIR_CURSOR cursor;
    return cursor;
}

std::vector<END_PTS> CrosshairCursorLines(const VIEW_STATE& view, const CROSSHAIR_CURSOR& cursor,
                                          FrameCornerMode mode, bool fullScreen) {
    const lPOINT p = view.crosshairPixel;
    const lPOINT m = view.maxPixel;
    if (fullScreen && mode == FrameCornerMode::None) {
        // Ends lie one past the last pixel: with m.x 799 the row runs from 0 to 800.
        return {{{0, p.y}, {m.x + 1, p.y}}, {{p.x, 0}, {p.x, m.y + 1}}};
    }
    // Pixel rows grow downward: the upper arm ends at the smaller row.
    const std::int64_t hx = cursor.halfSize.x;
    const std::int64_t hy = cursor.halfSize.y;
    std::int64_t left = p.x - hx;
    std::int64_t right = p.x + hx;
    std::int64_t top = p.y - hy;
    std::int64_t bottom = p.y + hy;
    // A corner drag keeps two arms: Move those to the right and up, UpperRight those to the left
    // and down.
    if (mode == FrameCornerMode::Move) {
        left = p.x;
        bottom = p.y;
    } else if (mode == FrameCornerMode::UpperRight) {
        right = p.x;
        top = p.y;
    }
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, m.x);
    bottom = std::min<std::int64_t>(bottom, m.y);
    // Nothing is left in the window: p.x 900 with half size 50 and m.x 799 gives left 850 beyond
    // right 799.
    if (left > right || top > bottom) {
        return {};
    }
    std::vector<END_PTS> lines;
    const auto l = static_cast<std::int32_t>(left);
    const auto r = static_cast<std::int32_t>(right);
    const auto t = static_cast<std::int32_t>(top);
    const auto b = static_cast<std::int32_t>(bottom);
    // Each line also needs its own row or column inside the window. With p.x 820 in that example
    // the horizontal arm still shows from 770, but the vertical line is dropped.
    if (p.y >= t && p.y <= b) {
        lines.push_back({{l, p.y}, {r + 1, p.y}});
    }
    if (p.x >= l && p.x <= r) {
        lines.push_back({{p.x, t}, {p.x, b + 1}});
    }
    return lines;
}

void DrawCrosshairCursor(const VIEW_STATE& view, CROSSHAIR_CURSOR& cursor, const VIEW_FRAME& frame,
                         bool show) {
    // A second XOR pass would undo the first, so a repeated request must draw nothing.
    if (cursor.shown == show) {
        return;
    }
    cursor.shown = show;
    ViewHooks& hooks = TheViewHooks();
    for (const END_PTS& line :
         CrosshairCursorLines(view, cursor, frame.mode, hooks.FullScreenCursor())) {
        hooks.XorLine(line);
    }
}

void BeginFrameCornerDrag(const VIEW_STATE& view, CROSSHAIR_CURSOR& cursor, VIEW_FRAME& frame,
                          FrameCornerMode mode) {
    if (frame.mode == mode) {
        return;
    }
    const bool shown = cursor.shown;
    // Erased under the old mode, whose lines are the ones on screen, then redrawn under the new
    // one only if it was visible before.
    DrawCrosshairCursor(view, cursor, frame, false);
    frame.mode = mode;
    DrawCrosshairCursor(view, cursor, frame, shown);
}

void EndFrameCornerDrag(const VIEW_STATE& view, CROSSHAIR_CURSOR& cursor, VIEW_FRAME& frame) {
    BeginFrameCornerDrag(view, cursor, frame, FrameCornerMode::None);
}

} // namespace kv::view
