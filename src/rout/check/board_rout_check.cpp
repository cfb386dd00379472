/*
 * Checks the closed routing paths of a layer by rebuilding the edge the tool leaves and comparing
 * it with the programmed contour. BoardRoutIsOK gathers copies of the paths, BoardEdge sweeps each
 * one into an outline and picks the contour that matters, and CompareRoutOutline subtracts
 * polygons in both directions. The first path that fails ends the check through ThrowError, so
 * "OK" is returned once every path has passed.
 */
#include "rout/check/board_rout_check.hpp"

#include "board/elements/draw_outline_groups.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/records/poly_group.hpp"

#include <cmath>
#include <vector>

namespace kv {

namespace {

constexpr const char* kRoutFailed = "Failed";
constexpr const char* kRoutOk = "OK";

std::vector<ROUTING_PATH> ClosedPathsOfLayer(int layer) {
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    std::vector<ROUTING_PATH> paths;
    ForEachRegionInLayers(layers, [&](REGION* region) {
        if (region->kind != kRoutingPath) {
            return;
        }
        for (ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
            const ROUTING_PATH& path = static_cast<ROUTING_PATH_RECORD*>(e)->path;
            // Open paths enclose no area to compare, so they are left out and do not make the
            // check fail.
            if (!path.path.IsOpen()) {
                CopyRoutingPathNoCache(paths.emplace_back(), path);
            }
        }
    });
    return paths;
}

std::size_t CountContours(const lPOLYGROUP& group) {
    std::size_t count = 0;
    for (const lPOLY* p = group.polys; p != nullptr; p = p->next) {
        ++count;
    }
    return count;
}

// The edge the tool leaves behind along the path.
lPOLY BoardEdge(const ROUTING_PATH& path) {
    const GroupListPtr outline = MakePathOutline(path);
    if (IsOutsideCut(path)) {
        // Sweeping the tool round a closed contour must give one ring: a single group with an
        // outer contour and one hole. The hole, second in the list, borders the board that stays.
        if (!outline || outline->next != nullptr || CountContours(*outline) != 2) {
            ThrowError("Invalid outside cut");
        }
        // Returned by value, since the outline that holds the polygon goes when this function
        // ends.
        return *outline->polys->next;
    }
    if (!outline || outline->polys == nullptr) {
        ThrowError("Invalid outside cut");
    }
    return *outline->polys;
}

} // namespace

bool IsOutsideCut(const ROUTING_PATH& path) {
    const int compensation = GetCompensation(path);
    if (path.path.IsOpen() || compensation == kCompensationNone) {
        return false;
    }
    const bool clockwise = OrientationName(path) == "CW";
    // After the tests above, right compensation is outside when counter-clockwise (true != false),
    // and left is outside when clockwise (false != true).
    return (compensation == kCompensationRight) != clockwise;
}

// Finds only what a has beyond b; an a lying wholly inside b passes, which is why the caller runs
// it both ways.
void CompareRoutOutline(const lPOLY& a, const lPOLY& b, double tolerance) {
    GroupListPtr pieces;
    AssignPolyGroupListFromPoly(pieces, a);
    GroupListPtr cutter;
    AssignPolyGroupListFromPoly(cutter, b);
    SubtractPolygonList(pieces, cutter.get());
    for (const lPOLYGROUP* piece = pieces.get(); piece != nullptr; piece = piece->next) {
        for (const lPOLY* p = piece->polys; p != nullptr; p = p->next) {
            // Each contour is judged by itself, so several small differences are not added up
            // against the tolerance.
            if (std::fabs(p->SignedArea()) > tolerance) {
                const lPOINT at = p->InteriorPoint();
                ThrowError("Difference found at %s", FormatPointInUnits(at.x, at.y, " ", false));
            }
        }
    }
}

std::string BoardRoutIsOK(int layer, double tolerance) {
    // The negated comparison also refuses NaN, which a plain "tolerance < 0" would let through.
    if (layer < 1 || layer > 255 || !(tolerance >= 0)) {
        return kRoutFailed;
    }
    const std::vector<ROUTING_PATH> paths = ClosedPathsOfLayer(layer);
    if (paths.empty()) {
        ThrowError("No closed routing paths found");
    }
    for (const ROUTING_PATH& path : paths) {
        if (GetCompensation(path) == kCompensationNone) {
            ThrowError("Uncompensated path found");
        }
        const lPOLY edge = BoardEdge(path);
        CompareRoutOutline(path.path, edge, tolerance);
        // With a 10 by 10 path and a 10 by 12 edge around it, the first call finds nothing and
        // this one finds a piece of area 20.
        CompareRoutOutline(edge, path.path, tolerance);
    }
    return kRoutOk;
}

} // namespace kv
