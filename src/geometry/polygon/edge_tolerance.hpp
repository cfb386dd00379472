#pragma once

#include "geometry/arcs/poly_edge.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace kv {

// Status bits of the last tolerant intersection.
inline constexpr std::uint8_t IS_FROM_NEAR_RECORD = 1;
inline constexpr std::uint8_t IS_INEXACT_ARC = 2;

inline constexpr double kDefaultAcceptance = 0.49;

// Up to two points in doubles; x1 = +infinity means none, x2 = +infinity only one.
struct TOL_POINTS {
    double x1 = std::numeric_limits<double>::infinity();
    double y1 = 0;
    double x2 = std::numeric_limits<double>::infinity();
    double y2 = 0;
    std::uint8_t status = 0;

    int Count() const;
    void Add(double x, double y);
    void Add(lPOINT p) { Add(p.x, p.y); }
    DPOINT First() const { return {x1, y1}; }
    DPOINT Second() const { return {x2, y2}; }
};

// The end points of each edge that come close to the other, nearest first.
struct NEAR_APPROACH {
    std::array<lPOINT, 2> point{kNoPoint, kNoPoint};
    std::array<double, 2> distance{2.0, 2.0};
    std::int32_t count = 0;
    double limit = 1.0;

    void Reset(double collectLimit);
    // Kept when within the limit and not already held; the two nearest stay.
    void Offer(lPOINT p, double d);
    // The Chebyshev distance of the two points is more than the separation.
    bool ApartBy(double separation) const;
};

// What the last intersection left behind, and the touch distance in force.
// One per thread.
struct INTERSECTION_STATE {
    NEAR_APPROACH nearRecord;
    std::uint8_t status = 0;
    double acceptance = kDefaultAcceptance;
};

INTERSECTION_STATE& IntersectionState();
std::uint8_t IntersectionStatus();
double AcceptanceDistance();

// Sets the touch distance for its lifetime; the previous one comes back on
// every way out.
class IntersectionToleranceScope {
public:
    explicit IntersectionToleranceScope(double acceptance);
    ~IntersectionToleranceScope();
    IntersectionToleranceScope(const IntersectionToleranceScope&) = delete;
    IntersectionToleranceScope& operator=(const IntersectionToleranceScope&) = delete;

private:
    double previous_;
};

// Crossings in doubles reconciled with the closest approach of the edges'
// end points, so that edges meeting at a shared vertex give that vertex and
// a touch within the acceptance distance counts.
TOL_POINTS IntersectEdgesTol(const lPOLY_EDGE& a, const lPOLY_EDGE& b);
TOL_POINTS IntersectSegmentsTol(const END_PTS& a, const END_PTS& b);
// The same worked out in full, without the short cut for a clear corner.
TOL_POINTS IntersectSegmentsTolFully(const END_PTS& a, const END_PTS& b);
// The end two segments share, when each other end lies more than 2 units
// off the other segment's line and every coordinate difference is below
// 2^25: the one point IntersectSegmentsTol finds for such a pair.
std::optional<lPOINT> ClearCornerOf(const END_PTS& a, const END_PTS& b);
TOL_POINTS IntersectSegmentArcTol(const END_PTS& segment, const lPOLY_EDGE& arc);
TOL_POINTS IntersectArcsTol(const lPOLY_EDGE& a, const lPOLY_EDGE& b);
// The crossing of the two segments' lines; kNoDPoint for parallel lines.
DPOINT IntersectLinesD(const END_PTS& a, const END_PTS& b);
// The same, rounded; the second point is the no-point marker when single.
END_PTS IntersectSegmentWithEdge(const END_PTS& segment, const lPOLY_EDGE& edge);

// Euclidean, in doubles, from the point to the nearest point of the segment.
double PointToSegmentDistanceExact(lPOINT p, const END_PTS& segment);
// A working copy of an arc: clockwise form with its quadrant mask, a full
// circle when its ends coincide. Straight edges are returned as they are.
lPOLY_EDGE PreparedArc(const lPOLY_EDGE& edge);
// Distance of a point from the arc: radial within its sweep (one unit less,
// down to 0, for an inexact arc), else to the nearer end.
double PointToArcDistanceTol(lPOINT p, const lPOLY_EDGE& arc, bool inexact);

} // namespace kv
