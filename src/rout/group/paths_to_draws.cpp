/*
 * Replaces routing paths by straight and arc draws. The walk over the selected paths takes them
 * one at a time: it finds the D-code of the path's tool, adds a draw per edge to the insert bank
 * and hands back the action that deletes the path. The added draws are committed once, after a
 * walk that ran through.
 */
#include "rout/group/paths_to_draws.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "io/gerber/read/tool_dcodes.hpp"
#include "rout/frame/path_command.hpp"

namespace kv {

int RoutingPathToDraws(const ROUTING_PATH& path, std::uint32_t dcode, bool compensated,
                       const POSITION& position) {
    const lPOLY& polygon = compensated ? GetCompensatedPath(path) : path.path;
    int added = 0;
    polygon.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        const bool arc = edge.IsArc();
        // Straight and arc draws go to regions of different kinds, so the region is chosen anew
        // for each edge.
        OpenRegion(position, arc ? kArc : kStraight, dcode);
        if (arc) {
            // The edge is const and belongs to the path's polygon, so a copy is turned.
            lPOLY_EDGE clockwise = edge;
            clockwise.NormalizeDirection();
            lARC shape;
            shape = clockwise;
            added += AddArcElement(shape) ? 1 : 0;
        } else {
            added += AddStraightElement(edge.EndPoints()) ? 1 : 0;
        }
    });
    return added;
}

PATHS_TO_TRACES UngroupSelectedPaths(bool displaced) {
    PATHS_TO_TRACES result;
    const bool walked = VisitSelectedPaths([&] {
        const ROUTING_PATH& path = CurrentRoutingPath();
        // The returned record is only tested; the draws below take the table's current index, so
        // nothing in between may make another D-code current.
        if (FindOrAddMatchingDCode(GetNCTool(BoardTools(), path.tool)) == nullptr) {
            ThrowError("No D code for tool T%d", static_cast<int>(path.tool));
        }
        // Recorded before anything is added: adding makes the new draw current.
        RecordUndoCurrentElement(1);
        // Only the bank is replaced, which keeps the draws on the layer and sub-layer of their
        // path.
        POSITION position = GetRegionPosition(Board().currentDbp.region);
        position.bank = Board().insertBank;
        result.traces += RoutingPathToDraws(path, BoardDCodes().currentIndex, displaced, position);
        ++result.paths;
        return ACT_DELETE;
    });
    if (!walked) {
        return {0, -1};
    }
    CommitNewElements(true, false);
    return result;
}

bool AnySelectedPathCompensated() {
    bool any = false;
    VisitSelectedPaths([&any] {
        any = any || GetCompensation(CurrentRoutingPath()) != 0;
        return ACT_KEEP;
    });
    return any;
}

} // namespace kv
