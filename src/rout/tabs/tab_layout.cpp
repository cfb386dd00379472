/*
 * Pure arithmetic for laying out tabs and their holes, without access to the board or to any
 * geometry. PlanTabs turns the settings and path length into a count and a spacing or a refusal,
 * and PerforationPositions spreads the holes inside one tab.
 */
#include "rout/tabs/tab_layout.hpp"

#include "foundation/numbers/numeric.hpp"

#include <cmath>

namespace kv {

namespace {

constexpr int kCornerTabs = 4;
// A corner-mode path must be longer than this many tab gaps.
constexpr double kCornerGapsPerPath = 8;

// Count is the number of stretches; an open path has one tab fewer, as none stands at its ends.
// Extended length 1000 with count 5 gives spacing 200 and 4 tabs.
TAB_PLAN Distribute(double perimeter, int count, bool open) {
    TAB_PLAN plan;
    plan.spacing = perimeter / count;
    plan.count = open ? count - 1 : count;
    return plan;
}

TAB_PLAN Refused(const char* text) {
    return TAB_PLAN{0, 0, text};
}

} // namespace

TAB_PLAN PlanTabs(const TAB_SETTINGS& tabs, double perimeter, double gap, bool open) {
    const double extended = open ? perimeter + gap : perimeter;
    TAB_PLAN plan;
    switch (tabs.type) {
    case kTabSingle:
        return TAB_PLAN{1, static_cast<double>(tabs.distance), {}};
    case kTabSeriesForward:
    case kTabSeriesBackward:
        if (tabs.count < 1) {
            return Refused(kTabDistanceRefusal);
        }
        return TAB_PLAN{tabs.count, static_cast<double>(tabs.distance), {}};
    case kTabsByNumber:
        if (tabs.count < 1) {
            return Refused(kTabDistanceRefusal);
        }
        plan = Distribute(extended, tabs.count, open);
        break;
    case kTabsByDistance: {
        const double n = tabs.distance > 0 ? std::trunc(extended / tabs.distance) : 0;
        // No tab fits: a distance as long as the path or longer.
        if (n < 1) {
            return Refused(kTabDistanceRefusal);
        }
        plan = Distribute(extended, static_cast<int>(n), open);
        break;
    }
    case kTabsAtCorners:
        if (open || kCornerGapsPerPath * gap > perimeter) {
            return {};
        }
        return TAB_PLAN{kCornerTabs, 0, {}};
    default:
        return {};
    }
    // A gap as wide as the spacing would leave nothing to rout between tabs. The count test
    // catches an open path with a single stretch, which has no tab.
    if (gap >= plan.spacing || plan.count < 1) {
        return Refused(kTabDistanceRefusal);
    }
    return plan;
}

std::vector<double> PerforationPositions(double length, double diameter, double leastWeb,
                                         const PERFORATION_SETTINGS& perf) {
    std::vector<double> at;
    if (perf.byNumber != 0) {
        int k = perf.holes;
        // Drops holes until the web is wide enough: length 100, drill 20, web 10 and 5 holes give
        // 25, too close, so 4 holes at 33.3 remain.
        while (k >= 2 && !(length / (k - 1) > diameter + leastWeb)) {
            --k;
        }
        for (int i = 0; i < k && k >= 2; ++i) {
            at.push_back(i == k - 1 ? length : length * i / (k - 1));
        }
        return at;
    }
    const double pitch = perf.gap + diameter;
    int k = pitch > 0 ? RoundToInt(length / pitch) + 1 : 0;
    double margin = 0;
    // The end holes are fixed and the inner ones centred at the pitch. Length 100, drill 20 and
    // gap 10 give pitch 30, k = 4 and margin 35, so holes at 0, 35, 65 and 100.
    while (k >= 3 && !((margin = (length - (k - 3) * pitch) / 2) > diameter)) {
        --k;
    }
    if (k < 2) {
        return at;
    }
    at.push_back(0);
    for (int i = 0; i < k - 2; ++i) {
        at.push_back(margin + i * pitch);
    }
    at.push_back(length);
    return at;
}

} // namespace kv
