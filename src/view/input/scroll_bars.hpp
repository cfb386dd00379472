#pragma once

#include "view/navigation/view_state.hpp"

#include <cstdint>

namespace kv::view {

// What a scroll-bar action asks for; the values are the window system's
// scroll codes.
enum ScrollCode : int {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEnd = 8,
};

enum ScrollBarId : int { kHorizontalBar = 0, kVerticalBar = 1 };

// One bar in database units, which pass the int32_t range far from the data:
// the range is the job extents grown on each side by half the visible
// window, the page the visible window. Vertically the position grows
// downwards while database y grows upwards.
struct SCROLL_BAR {
    std::int64_t max = 0;
    std::int64_t page = 0;
    std::int64_t pos = 0;

    friend bool operator==(const SCROLL_BAR&, const SCROLL_BAR&) = default;
};

SCROLL_BAR ScrollBarFor(const VIEW_STATE& view, const lRECT& extents, ScrollBarId bar);
// The position the code asks for, within 0 .. max - page; track is the
// dragged box's position.
std::int64_t ScrolledPosition(const SCROLL_BAR& bar, ScrollCode code, std::int64_t track);
// The view is recentred for the code at once, or (a drag of the box while
// the view does not follow it live) only when it ends.
bool ScrollCodeMovesView(ScrollCode code, bool dragLive);
// The wheel's scroll code: a line for less than three notches, else a page.
ScrollCode WheelScrollCode(int delta);
// The view centre that shows the bar's position.
lPOINT ScrolledCentre(const VIEW_STATE& view, const lRECT& extents, ScrollBarId bar,
                      std::int64_t pos);

} // namespace kv::view
