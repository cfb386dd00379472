#pragma once

#include <cstdint>

namespace kv {

struct ROUTING_PATH;

// How leads are made: straight or arcs tangent to the path, the blend
// segment as a multiple of the tool diameter, and Auto Lead-In's offset of
// the lead start from the edge (database units).
struct LEAD_OPTIONS {
    bool straight = false;
    double blendFactor = 0;
    std::int32_t offset = 0;
};

// The lead-in at the middle of the longest edge of a closed compensated
// path without a lead, starting on the tool's side and back against the
// direction of travel; false, the path unchanged, for any other path or a
// lead SetLead refuses.
bool AutoLeadIn(ROUTING_PATH& path, const LEAD_OPTIONS& options);

// Auto Lead-In over the selected paths (statement RoutingAutoLead) in one
// undo step; the result of the path frame.
int RoutingAutoLead(const LEAD_OPTIONS& options);

} // namespace kv
