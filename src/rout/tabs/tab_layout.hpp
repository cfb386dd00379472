#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// How tabs are laid along a path.
enum TabType : std::int32_t {
    kTabSingle = 0,
    kTabSeriesForward = 1,
    kTabSeriesBackward = 2,
    kTabsByNumber = 3,
    kTabsByDistance = 4,
    kTabsAtCorners = 5,
};

// How a clicked point is carried onto the path for the single and series
// types.
enum TabPlacement : std::int32_t { kTabSameX = 0, kTabSameY = 1, kTabNearest = 2 };

// The five words of the tab settings; lengths in database units.
struct TAB_SETTINGS {
    std::int32_t type = kTabSingle;
    std::int32_t count = 1;
    std::int32_t length = 0;
    std::int32_t distance = 0;
    std::int32_t placement = kTabNearest;
};

struct PERFORATION_SETTINGS {
    std::uint8_t generate = 0;
    std::int32_t tool = 1;
    // The web wanted between holes, spacing by gap.
    std::int32_t gap = 0;
    // Holes per tab, spacing by number.
    std::int32_t holes = 2;
    std::int32_t byNumber = 0;
    // From the path edge; positive moves the row away from the path.
    std::int32_t offset = 0;
};

inline constexpr const char* kTabDistanceRefusal =
    "Distance between tabs is smaller than tab length";

// How many tabs go on a path and how far apart their centres lie. A
// refusal text when the tabs do not fit; a silent refusal (no tabs, no
// text) for the corner type on an open path or one shorter than eight gaps.
struct TAB_PLAN {
    int count = 0;
    double spacing = 0;
    std::string refusal;

    bool Refused() const { return count < 1; }
};

// gap: the stretch a tab leaves uncut (tool diameter + tab length);
// perimeter: the programmed path's, which an open path's distribution
// extends by the gap. A distribution that comes out without a tab is refused
// with the distance text rather than placing one.
TAB_PLAN PlanTabs(const TAB_SETTINGS& tabs, double perimeter, double gap, bool open);

// The hole centres of one tab as distances along the hole row from its first
// end, the row `length` long; `diameter` the drill's, `leastWeb` the web
// below which holes by number merge. Fewer than two holes give none.
std::vector<double> PerforationPositions(double length, double diameter, double leastWeb,
                                         const PERFORATION_SETTINGS& perf);

} // namespace kv
