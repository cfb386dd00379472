/*
 * Converts between the view's window and scroll-bar numbers without changing the view. A caller
 * gets the bar from the window and the job extents, applies a scroll code to its position, and
 * turns the new position into a view centre. Both conversions use the same scroll box, so an
 * unchanged position leads back to the same centre, give or take rounding.
 */
#include "view/input/scroll_bars.hpp"

#include <algorithm>

namespace kv::view {

namespace {

constexpr double kLineShare = 0.1;
constexpr double kPageShare = 0.9;
constexpr int kWheelPageDelta = 360;

struct WIDE_BOX {
    std::int64_t minx;
    std::int64_t miny;
    std::int64_t maxx;
    std::int64_t maxy;
};

// The half-window margin lets the centre reach the edges of the extents: extents 0 to 1000 with a
// window 400 wide give -200 to 1200.
WIDE_BOX ScrollBox(const VIEW_STATE& view, const lRECT& extents) {
    const lRECT& w = view.visibleWindow;
    const std::int64_t halfWidth = (static_cast<std::int64_t>(w.maxx) - w.minx) / 2;
    const std::int64_t halfHeight = (static_cast<std::int64_t>(w.maxy) - w.miny) / 2;
    return {extents.minx - halfWidth, extents.miny - halfHeight, extents.maxx + halfWidth,
            extents.maxy + halfHeight};
}

std::int64_t Share(double share, std::int64_t page) {
    return RoundWide(share * static_cast<double>(page));
}

} // namespace

// Continuing that example, a window from 100 to 500 gives max 1400, page 400 and pos 300. The
// position is not clamped here, so a window outside the box can yield a negative one.
SCROLL_BAR ScrollBarFor(const VIEW_STATE& view, const lRECT& extents, ScrollBarId bar) {
    const WIDE_BOX box = ScrollBox(view, extents);
    const lRECT& w = view.visibleWindow;
    if (bar == kHorizontalBar) {
        return {box.maxx - box.minx, static_cast<std::int64_t>(w.maxx) - w.minx, w.minx - box.minx};
    }
    return {box.maxy - box.miny, static_cast<std::int64_t>(w.maxy) - w.miny, box.maxy - w.maxy};
}

// From pos 300 with page 400, a line down gives 340 and a page down 660.
std::int64_t ScrolledPosition(const SCROLL_BAR& bar, ScrollCode code, std::int64_t track) {
    std::int64_t pos = bar.pos;
    switch (code) {
    case kScrollLineUp:
        pos -= Share(kLineShare, bar.page);
        break;
    case kScrollLineDown:
        pos += Share(kLineShare, bar.page);
        break;
    case kScrollPageUp:
        pos -= Share(kPageShare, bar.page);
        break;
    case kScrollPageDown:
        pos += Share(kPageShare, bar.page);
        break;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        pos = track;
        break;
    case kScrollTop:
        pos = 0;
        break;
    case kScrollBottom:
        pos = bar.max;
        break;
    case kScrollEnd:
        break;
    }
    // The bottom code's 1400 comes down to 1000 here. The inner max keeps the clamp's bounds in
    // order: an odd page over extents of no width makes max one less than the page.
    return std::clamp<std::int64_t>(pos, 0, std::max<std::int64_t>(bar.max - bar.page, 0));
}

bool ScrollCodeMovesView(ScrollCode code, bool dragLive) {
    return code != kScrollEnd && (code != kScrollThumbTrack || dragLive);
}

// Windows counts 120 per notch: 240 is a line up, 360 a page up, and 0 falls to a line up.
ScrollCode WheelScrollCode(int delta) {
    if (delta >= 0) {
        return delta < kWheelPageDelta ? kScrollLineUp : kScrollPageUp;
    }
    return delta > -kWheelPageDelta ? kScrollLineDown : kScrollPageDown;
}

lPOINT ScrolledCentre(const VIEW_STATE& view, const lRECT& extents, ScrollBarId bar,
                      std::int64_t pos) {
    const WIDE_BOX box = ScrollBox(view, extents);
    const SCROLL_BAR range = ScrollBarFor(view, extents, bar);
    // An empty range would make the division below divide by zero, so the view stays put.
    if (range.max <= 0) {
        return view.centre;
    }
    // The fraction marks the middle of the page: pos 300 gives 500 / 1400, and -200 + 500 is 300,
    // the centre of 100 to 500.
    const double f = (static_cast<double>(pos) + static_cast<double>(range.page) / 2) /
                     static_cast<double>(range.max);
    if (bar == kHorizontalBar) {
        const std::int64_t x = box.minx + RoundWide(f * static_cast<double>(range.max));
        return {ClampToViewRange(x), view.centre.y};
    }
    const std::int64_t y = box.maxy - RoundWide(f * static_cast<double>(range.max));
    return {view.centre.x, ClampToViewRange(y)};
}

} // namespace kv::view
