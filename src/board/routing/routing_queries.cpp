/*
 * Answers questions about a routing path's start, extent, length, area and distance from a point.
 * The measurements start from GetCompensatedPath, so they follow the tool centre and change with
 * the tool diameter and the compensation side. Lead edges are stored apart from that polygon and
 * are added separately when the path has a lead.
 */
#include "board/elements/draw_outline_groups.hpp"
#include "board/routing/routing_path.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/measures/distances.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

lPOINT GetRoutingPathStart(const ROUTING_PATH& path) {
    const lPOLY& poly = GetCompensatedPath(path);
    return poly.count > 0 ? poly.PointOf(0) : lPOINT{0, 0};
}

lRECT GetRoutingPathExtent(const ROUTING_PATH& path, bool withTool) {
    const lPOLY& poly = GetCompensatedPath(path);
    if (poly.count == 0) {
        return kEmptyRect;
    }
    lRECT box = poly.box;
    if (path.lead.kind != kNoLead) {
        box.Include(path.leadIn.BBox());
        box.Include(path.leadOut.BBox());
    }
    if (withTool) {
        // Half the diameter rounded up, so an odd size is still covered: 125 gives 63.
        box.Inflate((GetToolDiameter(path) + 1) / 2);
    }
    return box;
}

double GetRoutingPathLength(const ROUTING_PATH& path) {
    const lPOLY& poly = GetCompensatedPath(path);
    const double perimeter = poly.Perimeter();
    if (path.lead.kind == kNoLead) {
        return perimeter;
    }
    // The overlap is a multiple of the tool diameter, reduced to less than one full round:
    // diameter 100 and overlap 2.5 give 250, which counts as 50 on a perimeter of 200. A zero
    // perimeter is kept away from fmod, which would return NaN.
    const double overlap =
        perimeter > 0.0
            ? std::fmod(static_cast<double>(static_cast<std::uint32_t>(GetToolDiameter(path))) *
                            path.lead.overlap,
                        perimeter)
            : 0.0;
    return perimeter + overlap + path.leadIn.Length() + path.leadOut.Length();
}

std::uint32_t GetShortestEdgeLength(const ROUTING_PATH& path) {
    std::uint32_t shortest = std::numeric_limits<std::uint32_t>::max();
    GetCompensatedPath(path).ForEachEdge([&shortest](const lPOLY_EDGE& edge, std::int32_t) {
        shortest = std::min(shortest, static_cast<std::uint32_t>(RoundToInt(edge.Length())));
    });
    return shortest;
}

double GetRoutedArea(const ROUTING_PATH& path) {
    if (GroupListPtr outline = MakePathOutline(path)) {
        double area = 0.0;
        // The first polygon of the outline is skipped and the areas of those after it are summed,
        // regardless of their direction. Without an outline the tool-centre polygon itself is
        // measured, and an open one encloses nothing.
        for (const lPOLY* hole = outline->polys != nullptr ? outline->polys->next : nullptr;
             hole != nullptr; hole = hole->next) {
            area += std::fabs(hole->SignedArea());
        }
        return area;
    }
    const lPOLY& poly = GetCompensatedPath(path);
    return poly.IsOpen() ? 0.0 : std::fabs(poly.SignedArea());
}

std::int32_t DistanceToRoutingPath(const ROUTING_PATH& path, std::int32_t x, std::int32_t y,
                                   bool withLeads, int mode) {
    const lPOLY& poly = GetCompensatedPath(path);
    // The two axis modes look at the polygon alone; withLeads has an effect just for the nearest
    // distance.
    if (mode != kDistanceNearest) {
        const BOUNDARY_POINT nearest = poly.NearestAxisAlignedBoundaryPoint(mode, x, y);
        if (nearest.point == kNoPoint) {
            return -1;
        }
        return static_cast<std::int32_t>(nearest.point.DistanceTo(x, y));
    }
    std::uint32_t best = poly.DistanceToBoundary(x, y);
    if (withLeads && path.lead.kind != kNoLead) {
        best = std::min({best, PointToEdgeDistance({x, y}, path.leadIn),
                         PointToEdgeDistance({x, y}, path.leadOut)});
    }
    // Capped before the cast, as a larger unsigned distance would turn negative and could be taken
    // for the -1 of the axis modes.
    return static_cast<std::int32_t>(std::min<std::uint32_t>(
        best, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
}

} // namespace kv
