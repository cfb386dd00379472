/*
 * Places a lead-in on closed, compensated routing paths that have none. AutoLeadIn takes the
 * longest edge of the compensated centre path, finds the normal on the tool's side at its middle,
 * and steps out along that normal and back against the travel to get the lead's start.
 * RoutingAutoLead runs this on a copy of each selected path and stores the copy only when a lead
 * was made.
 */
#include "rout/commands/auto_lead.hpp"

#include "board/edit/undo.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "rout/frame/path_command.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The lead start's least distance from the edge, in mils.
constexpr double kLeastLeadOffsetMils = 0.1;
// How far back along the edge the lead starts, in tool diameters.
constexpr double kLeadRunDiameters = 1.5;

// The first of the longest edges by rounded length.
std::int32_t LongestEdge(const lPOLY& polygon) {
    std::int32_t longest = 0;
    // Starting below zero lets even an edge that rounds to 0 be chosen; the strict comparison
    // below keeps the earlier of two equal edges.
    int best = -1;
    polygon.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t index) {
        const int length = RoundToInt(edge.Length());
        if (length > best) {
            best = length;
            longest = index;
        }
    });
    return longest;
}

// The normal at p pointing to the side the tool runs on.
DPOINT ToolSideNormal(const lPOLY_EDGE& edge, lPOINT p, bool right) {
    if (edge.IsArc()) {
        const bool counterClockwise = (edge.flags & EF_CCW) != 0;
        // Right of a counter-clockwise arc is away from its centre, so the radius vector keeps its
        // sign; changing either the direction or the side flips it.
        const double sign = counterClockwise != right ? -1.0 : 1.0;
        return {sign * (p.x - edge.centre.x), sign * (p.y - edge.centre.y)};
    }
    const lPOINT d = edge.EndPoint() - edge.StartPoint();
    // The edge vector turned by a quarter: for an edge running (10, 0) the right side gives (0,
    // -10) and the left side (0, 10). The length does not matter, as only the angle is used.
    return right ? DPOINT{static_cast<double>(d.y), static_cast<double>(-d.x)}
                 : DPOINT{static_cast<double>(-d.y), static_cast<double>(d.x)};
}

} // namespace

bool AutoLeadIn(ROUTING_PATH& path, const LEAD_OPTIONS& options) {
    const int compensation = GetCompensation(path);
    if (path.path.IsOpen() || path.lead.kind != kNoLead || compensation == kCompensationNone) {
        return false;
    }
    const lPOLY& centre = GetCompensatedPath(path);
    const lPOLY_EDGE edge = centre.GetEdgeUnnormalized(LongestEdge(centre));
    const lPOINT join = edge.MidPoint();
    const bool right = compensation == kCompensationRight;
    const DPOINT normal = ToolSideNormal(edge, join, right);
    const std::int32_t diameter = GetToolDiameter(path);
    // The offset counts from the edge, but the centre path already lies half a tool away from it.
    // Offset 100 with diameter 60 leaves 70 to go across.
    std::int32_t across = options.offset - diameter / 2;
    if (across < 1) {
        across = RoundToInt(kLeastLeadOffsetMils * UnitsPerMil());
    }
    // Never less than the distance across: diameter 60 gives max(90, 70) = 90.
    std::int32_t back = std::max(RoundToInt(kLeadRunDiameters * diameter), across);
    if (right) {
        // The right normal is opposite to the left one, so the sign must flip to keep the start
        // behind the join. On an edge running along +x, back -90 and across 70 put the start at
        // (-90, -70) from the join.
        back = -back;
    }
    const double angle = std::atan2(normal.y, normal.x);
    const lPOINT start{join.x + RoundToInt(across * std::cos(angle) - back * std::sin(angle)),
                       join.y + RoundToInt(across * std::sin(angle) + back * std::cos(angle))};
    return SetLead(path, join, start, options.straight ? kStraightLead : kArcLead,
                   options.blendFactor);
}

int RoutingAutoLead(const LEAD_OPTIONS& options) {
    FileService().RecordMacroStatementCode(kMacroRoutingAutoLead, {});
    return RunPathCommand(
        [&options] {
            // Work on a copy keeps the stored path untouched until the undo record has been taken,
            // and a refused path leaves no undo record.
            ROUTING_PATH changed = CurrentRoutingPath();
            if (!AutoLeadIn(changed, options)) {
                return ACT_KEEP;
            }
            RecordUndoCurrentElement(1);
            CurrentRoutingPath() = changed;
            return ACT_CHANGED;
        },
        "changed");
}

} // namespace kv
