/*
 * Steps through the navigator's sorted point list. Each button function first refuses an empty
 * list, then sets the current index and lets ShowCurrentPoint move the view. The index therefore
 * stays within the list whenever a step has been made.
 */
#include "view/navigate/point_navigation.hpp"

#include "foundation/reporting/messages.hpp"
#include "view/navigation/view_position.hpp"

#include <cstddef>
#include <cstdint>

namespace kv::view {

namespace {

int PointCount(const NAVIGATOR_STATE& state) {
    return static_cast<int>(state.points.size());
}

// An empty list has nothing to show: a beep, the index left at -1.
bool RefuseEmpty(const NAVIGATOR_STATE& state) {
    if (state.points.empty()) {
        BeepWarning();
        return true;
    }
    return false;
}

} // namespace

void FirstPoint(NAVIGATOR_STATE& state, VIEW_STATE& view) {
    if (RefuseEmpty(state)) {
        return;
    }
    state.current = 0;
    ShowCurrentPoint(state, view);
}

// From -1 the first step goes to index 0 without a beep. With 5 points, a step from index 4
// reaches 5, beeps and wraps to 0.
void NextPoint(NAVIGATOR_STATE& state, VIEW_STATE& view) {
    if (RefuseEmpty(state)) {
        return;
    }
    if (state.current < 0) {
        state.current = 0;
    } else if (++state.current >= PointCount(state)) {
        BeepWarning();
        state.current = 0;
    }
    ShowCurrentPoint(state, view);
}

// From -1 this also goes to the first point, not the last. With 5 points, a step back from index 0
// beeps and goes to 4.
void PreviousPoint(NAVIGATOR_STATE& state, VIEW_STATE& view) {
    if (RefuseEmpty(state)) {
        return;
    }
    if (state.current < 0) {
        state.current = 0;
    } else if (--state.current < 0) {
        BeepWarning();
        state.current = PointCount(state) - 1;
    }
    ShowCurrentPoint(state, view);
}

void ClosestPoint(NAVIGATOR_STATE& state, VIEW_STATE& view) {
    if (RefuseEmpty(state)) {
        return;
    }
    // Starts at the largest distance, with index 0 as a valid answer because the list is not
    // empty. The strict comparison below keeps the earlier of equal points.
    std::uint32_t best = 0xFFFFFFFF;
    std::size_t closest = 0;
    for (std::size_t i = 0; i < state.points.size(); ++i) {
        const std::uint32_t d = view.crosshair.DistanceTo(state.points[i].x, state.points[i].y);
        if (d < best) {
            best = d;
            closest = i;
        }
    }
    state.current = static_cast<int>(closest);
    ShowCurrentPoint(state, view);
}

void ShowCurrentPoint(const NAVIGATOR_STATE& state, VIEW_STATE& view) {
    // Covers the index -1 before the first step as well as one past the end.
    if (state.current < 0 || state.current >= PointCount(state)) {
        return;
    }
    const lPOINT point = state.points[static_cast<std::size_t>(state.current)];
    SetView(view, view.zoom, point.x, point.y, true, false);
}

} // namespace kv::view
