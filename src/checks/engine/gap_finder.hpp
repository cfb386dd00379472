#pragma once

#include "checks/engine/violation_collector.hpp"

#include <cstdint>

namespace kv {

struct lPOLYGROUP;

// Which narrow places count. A sliver is one whose two points lie close
// along the boundary (less than three times their distance); any other is a
// feature-size finding.
enum class GapMethod : std::uint32_t {
    FeatureSize = 0, // slivers ignored
    SliversOnly = 1,
    Both = 2,
};

// The caller's record for a series of runs.
struct GAP_SEARCH_PARAMS {
    GapMethod method = GapMethod::FeatureSize;
    // Database units: `limit` for feature size, `sliverLimit` for slivers only.
    std::uint32_t limit = 0;
    std::uint32_t sliverLimit = 0;
    // Groups still to run; each run decrements it first, and the progress
    // text shows it.
    std::int32_t countdown = 0;
    DIM_VIOLATION_COLLECTOR* receiver = nullptr;
};

// Every place where the group is narrower than the limit in force across its
// own inside, to the record's receiver before it returns. Holes of area at
// most limit^2 / 10 are ignored. A group without holes that is narrower than
// the limit everywhere gives one finding across its widest place, without
// polygons (methods 1 and 2), or nothing (method 0).
void FindGapsInPolyGroup(GAP_SEARCH_PARAMS& params, const lPOLYGROUP& group);

// Sets the countdown to the number of groups and runs each in list order.
void FindGapsInPolyGroupList(GAP_SEARCH_PARAMS& params, const lPOLYGROUP* head);

} // namespace kv
