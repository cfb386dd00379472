/*
 * Walks the view over a data box in overlapping screens, by rows or by columns. The walk keeps no
 * position of its own: a step starts from view.centre, so moving the view between steps moves the
 * walk too. ScreenWalk repeats StepScreenWalk around the caller's render callback.
 */
#include "view/navigation/screen_walk.hpp"

#include "foundation/reporting/messages.hpp"
#include "view/navigation/view_position.hpp"

namespace kv::view {

namespace {

struct WALK_METRICS {
    // The margins are in window pixels, unlike the fields below.
    std::int64_t marginX;
    std::int64_t marginY;
    // Window steps in database units.
    std::int64_t stepX;
    std::int64_t stepY;
    // Centre of the screen whose lower-left corner is the box's.
    std::int64_t firstX;
    std::int64_t firstY;
};

// With maxPixel.x 1000, centrePixel.x 500 and a scale of 0.1 pixels per unit, the margin is 100
// pixels, the step 900 / 0.1 = 9000 units of the 10000 visible, and firstX lies 4000 units right
// of minx, which puts the box's left edge at pixel 100.
WALK_METRICS MetricsOf(const VIEW_STATE& view, const lRECT& box) {
    const std::int64_t mx = view.maxPixel.x / 10;
    const std::int64_t my = view.maxPixel.y / 10;
    return {mx,
            my,
            RoundWide(static_cast<double>(view.maxPixel.x - mx) / view.scale.x),
            RoundWide(static_cast<double>(view.maxPixel.y - my) / view.scale.y),
            box.minx + RoundWide(static_cast<double>(view.centrePixel.x - mx) / view.scale.x),
            box.miny + RoundWide(static_cast<double>(view.centrePixel.y - my) / view.scale.y)};
}

// Through SetView: the zoom is kept, and a centre that left the valid range
// counts as having passed the box.
bool MoveWalkTo(VIEW_STATE& view, std::int64_t x, std::int64_t y) {
    // The 64-bit values are checked first, so the casts to 32 bits cannot cut off a centre that
    // ran out of range.
    return IsValidViewPoint(x, y) && SetView(view, view.zoom, static_cast<std::int32_t>(x),
                                             static_cast<std::int32_t>(y), false, false);
}

bool Restart(VIEW_STATE& view, const WALK_METRICS& m) {
    BeepWarning();
    MoveWalkTo(view, m.firstX, m.firstY);
    return false;
}

} // namespace

bool StepScreenWalk(VIEW_STATE& view, ScreenWalkMode mode, const lRECT& box) {
    const WALK_METRICS m = MetricsOf(view, box);
    const lPOINT c = view.centre;
    switch (mode) {
    case ScreenWalkMode::First:
        return MoveWalkTo(view, m.firstX, m.firstY);
    case ScreenWalkMode::Next:
        // The move is made first and judged afterwards: visibleWindow then belongs to the new
        // centre, and a left edge beyond maxx means that this screen shows nothing of the box.
        if (!MoveWalkTo(view, c.x + m.stepX, c.y) || view.visibleWindow.minx > box.maxx) {
            if (!MoveWalkTo(view, m.firstX, c.y + m.stepY) || view.visibleWindow.miny > box.maxy) {
                return Restart(view, m);
            }
        }
        return true;
    case ScreenWalkMode::NextUp:
        if (!MoveWalkTo(view, c.x, c.y + m.stepY) || view.visibleWindow.miny > box.maxy) {
            if (!MoveWalkTo(view, c.x + m.stepX, m.firstY) || view.visibleWindow.minx > box.maxx) {
                return Restart(view, m);
            }
        }
        return true;
    }
    return false;
}

void ScreenWalk(VIEW_STATE& view, ScreenWalkMode mode, const lRECT& box,
                const std::function<bool()>& renderScreen) {
    if (box.IsInverted()) {
        BeepWarning();
        return;
    }
    const DrawSuspendScope suspend(view);
    StepScreenWalk(view, mode, box);
    const ScreenWalkMode next = mode == ScreenWalkMode::First ? ScreenWalkMode::Next : mode;
    // The step's result is ignored: past the last screen the walk beeps and starts again from the
    // first, until renderScreen returns false.
    while (renderScreen()) {
        StepScreenWalk(view, next, box);
    }
    // The walk's moves set this flag; clearing it keeps them from counting as a change still to be
    // drawn.
    view.viewChanged = false;
}

} // namespace kv::view
