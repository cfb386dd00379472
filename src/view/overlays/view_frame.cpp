/*
 * Keeps one shared frame rectangle ordered and inside the coordinate limits while it is set,
 * shifted or dragged by the crosshair. Each of these changes passes through LimitFrameCorners
 * before it counts as done. Setting and dragging put the change between two overlay toggles, the
 * first for the old rectangle and the second for the new one, while MoveFrameBy leaves drawing to
 * its caller.
 */
#include "view/overlays/view_frame.hpp"

#include "foundation/numbers/resolution.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/overlays/crosshair_cursor.hpp"

#include <algorithm>

namespace kv::view {

namespace {

// The upper-right corner at most the limit, the lower-left one at least the
// negative limit and at most the upper-right one.
void LimitFrameCorners(lRECT& r) {
    // The inner max keeps the clamp's upper bound from falling below its lower one, and the last
    // two lines lift a maximum that lay below the range: x from -1,500,000,000 to -1,200,000,000
    // becomes -1,000,000,000 at both ends.
    r.maxx = std::min(r.maxx, kMaxCoordinate);
    r.maxy = std::min(r.maxy, kMaxCoordinate);
    r.minx = std::clamp(r.minx, -kMaxCoordinate, std::max(r.maxx, -kMaxCoordinate));
    r.miny = std::clamp(r.miny, -kMaxCoordinate, std::max(r.maxy, -kMaxCoordinate));
    r.maxx = std::max(r.maxx, r.minx);
    r.maxy = std::max(r.maxy, r.miny);
}

std::int32_t ShiftClamped(std::int32_t v, std::int64_t d) {
    return ClampToViewRange(v + d);
}

bool TouchesWindow(const VIEW_STATE& view, const lRECT& r) {
    return !r.IsDisjoint(view.visibleWindow);
}

} // namespace

VIEW_FRAME& TheFrame() {
    static VIEW_FRAME frame;
    return frame;
}

void ClampRectToRange(lRECT& box) {
    box.minx = std::max(box.minx, -kMaxCoordinate);
    box.miny = std::max(box.miny, -kMaxCoordinate);
    box.maxx = std::min(box.maxx, kMaxCoordinate);
    box.maxy = std::min(box.maxy, kMaxCoordinate);
}

bool SetFrameRect(VIEW_STATE& view, VIEW_FRAME& frame, const lRECT& box) {
    if (box.IsInverted()) {
        return false;
    }
    lRECT clamped = box;
    LimitFrameCorners(clamped);
    // While drawing is suspended nothing is toggled; the view is marked changed instead, and only
    // when the old or the new rectangle meets the window.
    if (view.drawSuspend > 0) {
        if (TouchesWindow(view, frame.rect) || TouchesWindow(view, clamped)) {
            view.viewChanged = true;
        }
        frame.rect = clamped;
        return true;
    }
    EndFrameCornerDrag(view, TheCrosshairCursor(), frame);
    TheViewHooks().ToggleFrameOverlay();
    frame.rect = clamped;
    TheViewHooks().ToggleFrameOverlay();
    return true;
}

// Each side is shifted and limited by itself, so a frame pushed against the limit gets narrower
// instead of stopping.
void MoveFrameBy(VIEW_FRAME& frame, std::int32_t dx, std::int32_t dy) {
    lRECT& r = frame.rect;
    r = {ShiftClamped(r.minx, dx), ShiftClamped(r.miny, dy), ShiftClamped(r.maxx, dx),
         ShiftClamped(r.maxy, dy)};
    LimitFrameCorners(r);
}

void FrameCornerFollow(const VIEW_STATE& view, VIEW_FRAME& frame, bool redraw) {
    if (frame.mode == FrameCornerMode::None) {
        return;
    }
    if (redraw) {
        TheViewHooks().ToggleFrameOverlay();
    }
    const lPOINT c = view.crosshair;
    lRECT& r = frame.rect;
    switch (frame.mode) {
    case FrameCornerMode::UpperRight:
        // The lower-left corner yields when the crosshair passes it: with minx 100 and the
        // crosshair at 40, LimitFrameCorners pulls minx to 40 and the width becomes 0.
        r.maxx = c.x;
        r.maxy = c.y;
        break;
    case FrameCornerMode::Span:
        r = {std::min(c.x, frame.anchor.x), std::min(c.y, frame.anchor.y),
             std::max(c.x, frame.anchor.x), std::max(c.y, frame.anchor.y)};
        break;
    default:
        // The width and height are read from the old rectangle before the assignment replaces it.
        r = {c.x, c.y, ShiftClamped(c.x, static_cast<std::int64_t>(r.maxx) - r.minx),
             ShiftClamped(c.y, static_cast<std::int64_t>(r.maxy) - r.miny)};
        break;
    }
    LimitFrameCorners(r);
    if (redraw) {
        TheViewHooks().ToggleFrameOverlay();
    }
}

bool SegmentTouchesFrame(const VIEW_FRAME& frame, const END_PTS& segment) {
    return frame.rect.ContainsPoint(segment.start) || frame.rect.ContainsPoint(segment.end);
}

} // namespace kv::view
