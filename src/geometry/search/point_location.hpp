#pragma once

#include "geometry/search/edge_bands.hpp"
#include "geometry/search/edge_tree.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// The query and result words of the location walks. Callers in other
// subsystems read them after a query. One set per thread; one query at a time.
struct LOCATE_STATE {
    lPOINT queryI{0, 0};
    DPOINT queryD{0.0, 0.0};
    std::int32_t windingCount = 0;
    // While a group is walked: 1 on the outline, 0 on the holes; after a
    // boundary hit it tells which boundary the point lies on.
    std::uint8_t inOutline = 1;
    std::int32_t boundaryContacts = 0;
    double tolerance = 0.6;
    // The query point's own vertex, for the next-direction walk.
    std::int32_t vertexIndex = 0;
    // Tree nodes the last walk entered.
    std::uint32_t nodesVisited = 0;
    bool running = false;
};

const LOCATE_STATE& LocateState();
double LocateTolerance();
std::int32_t WindingCount();
std::uint8_t LocateInOutline();
std::int32_t BoundaryContacts();
void SetLocateVertexIndex(std::int32_t index);

// Sets the on-edge distance for its lifetime: 0.3 (flag true), 0.74 (flag
// false) or the given value.
class LocateToleranceScope {
public:
    explicit LocateToleranceScope(bool tight);
    explicit LocateToleranceScope(double value);
    ~LocateToleranceScope() { Restore(); }
    LocateToleranceScope(const LocateToleranceScope&) = delete;
    LocateToleranceScope& operator=(const LocateToleranceScope&) = delete;
    void Restore();

private:
    double saved_;
    bool active_ = true;
};

// The distance of (px, py) from the line through the origin along (dx, dy).
double PointToDirectionLineDistance(double dx, double dy, double px, double py);
// One end lies below y and the other at or above it.
bool YStraddles(const DPOINT& start, const DPOINT& end, double y);
// -1 or 1: dy of the first edge from the vertex on that is not horizontal.
int NextNonHorizontalDirection(const lPOLY& poly, std::int32_t index);
// 1 near the start, plus 2 near the end (boxes inflated by the tolerance).
int SegmentEndsNearPoint(const END_PTS& segment, lPOINT p, std::int32_t tolerance);
// |q| minus the arc's radius, q relative to the centre; for an arc whose ends
// round to different radii, the radius of the end the point is near.
double ArcRadialDistance(const DPOINT& q, const lPOLY_EDGE& arc);
// The segment's x at the height y, differences as 32-bit integers.
DPOINT SegmentXAtYD(const END_PTS& segment, double y);

// The winding number, or `boundary` when the point lies within the tolerance
// of an edge.
int LocateInTree(const EDGE_TREE& tree, std::int32_t x, std::int32_t y, int boundary);
int LocateInTreeD(const EDGE_TREE& tree, double x, double y, int boundary);
// The same answers as LocateInTreeD and EDGE_TREE::WindingNumberD on the
// polygon's edge tree, from the edges of one band. On `boundary` the edge
// found within the tolerance goes to `nearEdge` (an index in Edges()).
int LocateInBands(const EDGE_BANDS& bands, double x, double y, int boundary,
                  std::uint32_t* nearEdge = nullptr);
std::int32_t WindingNumberInBands(const EDGE_BANDS& bands, double x, double y);
// The edge lies within the tolerance of the point as LocateInBands finds
// edges: then LocateInBands answers `boundary` there. A point probed along
// another boundary finds the same edge time after time.
bool LiesNearBandEdge(const EDGE_BANDS& bands, std::uint32_t edge, double x, double y);
// The same over an outline tree and a quadtree of hole trees; sets inOutline.
int LocateInOutlineAndHoles(const EDGE_TREE& outline, const PKPOLY_QT* holes, double x, double y,
                            int boundary);
int WindingNumberOfOutlineAndHoles(const EDGE_TREE& outline, const PKPOLY_QT* holes, double x,
                                   double y);
int WindingCountingOfOutlineAndHoles(const EDGE_TREE& outline, const PKPOLY_QT* holes, double x,
                                     double y);
int WindingNextDirOfOutlineAndHoles(const EDGE_TREE& outline, const PKPOLY_QT* holes, double x,
                                    double y);

// The probes beside each vertex at 50, 10 and 2 units inward, the first one
// for which `inside` holds; the first vertex when none does.
lPOINT InteriorPointSearch(const lPOLY& poly, const lRECT& outlineBox,
                           const std::function<bool(lPOINT)>& inside);

// The corner of the edges arriving at and leaving the vertex, both moved
// sideways by d (negative d inward for either orientation).
lPOINT OffsetVertexCorner(const lPOLY& poly, std::int32_t index, std::int32_t d);

} // namespace kv
