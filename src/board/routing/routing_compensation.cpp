/*
 * Works out the path the tool centre follows by offsetting a programmed polygon sideways, and
 * keeps the result on the routing path. GetCompensatedPath looks up the tool diameter, turns flags
 * and diameter into a signed offset, calls CompensatePath and caches what comes back. The cache
 * notices a changed diameter only, so code that edits the polygon or the side flags has to drop it
 * first.
 */
#include "board/routing/routing_compensation.hpp"

#include "board/routing/routing_path.hpp"
#include "board/store/board_read_scope.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/path_offset.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/simplify.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kv {

namespace {

// Half the diameter, positive for a tool on the right. Division truncates toward zero, so both
// sides get the same distance: diameter 101 gives 50 or -50.
std::int32_t OffsetForDiameter(std::uint8_t flags, std::int32_t diameter) {
    if ((flags & kPathCompensated) == 0) {
        return 0;
    }
    return ((flags & kPathToolRight) != 0 ? diameter : -diameter) / 2;
}

// The region offset grows an outline for positive widths whatever its
// direction, so the width's sign follows the path's direction to put a
// positive offset on the right of travel.
std::unique_ptr<lPOLY> OffsetAsRegion(const lPOLY& path, std::int32_t offset) {
    lPOLY copy = path;
    const bool clockwise = copy.Orientation() == 1;
    GroupListPtr list(NewPolyGroup(new lPOLY(std::move(copy))));
    // The width is twice the offset. Offset 50 on a clockwise path passes -100 and shrinks the
    // outline, because the right of clockwise travel is the inside.
    OffsetPolygonList(list, clockwise ? -2 * offset : 2 * offset, false, nullptr);
    KeepLargestPolyGroup(list);
    if (list == nullptr || list->polys == nullptr) {
        return nullptr;
    }
    // The polygon is moved out of the group, and its next link is cleared so that it stands alone.
    auto result = std::make_unique<lPOLY>(std::move(*list->polys));
    result->next = nullptr;
    // The path's own direction is put back, since left and right of travel mean nothing without
    // it.
    result->SetOrientation(clockwise ? 1 : 0);
    return result;
}

std::unique_ptr<lPOLY> OffsetEdgeByEdge(const lPOLY& path, std::int32_t offset,
                                        bool removeConnectorArcs) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, path, false);
    list.open = path.IsOpen() ? 1U : 0U;
    list.RemoveShortEdges(static_cast<std::uint32_t>(MilsToDbUnits(0.1)));
    auto result = std::make_unique<lPOLY>();
    BuildPolyFromEdgeList(*result, list, false);
    result->flags = (result->flags & ~PF_OPEN) | (path.flags & PF_OPEN);
    const std::int32_t mil = MilsToDbUnits(1.0);
    // A tenth of the offset, but at least one mil: 30 mils allow 3, while 5 mils would allow 0.5
    // and get 1.
    SimplifyPolygon(*result, static_cast<std::uint32_t>(std::max(mil, std::abs(offset) / 10)));
    OffsetPathEdges(*result, offset, !removeConnectorArcs, static_cast<std::uint32_t>(mil));
    return result;
}

} // namespace

std::unique_ptr<lPOLY> CompensatePath(const lPOLY& path, std::int32_t offset,
                                      bool removeConnectorArcs) {
    if (offset == 0) {
        return nullptr;
    }
    const bool simple = !path.IsOpen() && !PolySelfIntersects(path, 1);
    // Removed connector arcs rule out the region offset even for a simple contour.
    if (simple && !removeConnectorArcs) {
        if (std::unique_ptr<lPOLY> region = OffsetAsRegion(path, offset)) {
            return region;
        }
    }
    std::unique_ptr<lPOLY> result = OffsetEdgeByEdge(path, offset, removeConnectorArcs);
    // An inward offset past the contour's middle turns inside out: the tool
    // does not fit, and no tool-centre path exists.
    if (simple && result != nullptr && result->count >= 2 &&
        result->ComputeOrientation() != path.ComputeOrientation()) {
        return nullptr;
    }
    return result;
}

// A tool number beyond the table counts as diameter 0, which leads to offset 0 and the programmed
// path.
std::int32_t GetToolDiameter(const ROUTING_PATH& path) {
    return path.tool < BoardTools().diameter.size() ? BoardTools().diameter[path.tool] : 0;
}

std::int32_t GetCompensationOffset(const ROUTING_PATH& path) {
    return OffsetForDiameter(path.flags, GetToolDiameter(path));
}

const lPOLY& GetCompensatedPath(const ROUTING_PATH& path) {
    COMPENSATION_CACHE& cache = path.compensation;
    const std::int32_t diameter = GetToolDiameter(path);
    // Readers under a grant never write; a stale polygon serves them until
    // the UI thread rebuilds it.
    if ((!cache.made || cache.diameter != diameter) && !IsBoardReadGranted()) {
        cache.Drop();
        // Set before computing, so a failed or zero offset is remembered too and not tried again
        // on each call.
        cache.made = true;
        cache.diameter = diameter;
        const std::int32_t offset = OffsetForDiameter(path.flags, diameter);
        if (offset != 0) {
            cache.polygon =
                CompensatePath(path.path, offset, (path.flags & kPathConnectorArcsRemoved) != 0);
            if (cache.polygon != nullptr && cache.polygon->count < 2) {
                cache.polygon.reset();
            }
            cache.failed = cache.polygon == nullptr;
        }
    }
    // Without a polygon the programmed path is returned, also after a failure; IsCompensationValid
    // tells the two apart. The reference may point into the cache, so it must not be used after a
    // drop or rebuild.
    return cache.polygon != nullptr ? *cache.polygon : path.path;
}

bool IsCompensationValid(const ROUTING_PATH& path) {
    // Called only to bring the cache, and with it the failed mark, up to date.
    GetCompensatedPath(path);
    return (path.flags & kPathCompensated) == 0 || !path.compensation.failed;
}

int GetCompensation(const ROUTING_PATH& path) {
    if ((path.flags & kPathCompensated) == 0) {
        return kCompensationNone;
    }
    return (path.flags & kPathToolRight) != 0 ? kCompensationRight : kCompensationLeft;
}

} // namespace kv
