#pragma once

#include "geometry/polygon/edge_overlap.hpp"
#include "geometry/search/group_trees.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kv {

inline constexpr std::uint32_t CR_UNCERTAIN_1 = 0x400;
inline constexpr std::uint32_t CR_UNCERTAIN_2 = 0x800;

// Where the boundaries of two operands (or of one operand with itself) meet.
// `point` is the integer point both edges are cut at: the crossing, or an
// end of either edge within one unit of it.
struct CROSSING_REC {
    double x = 0.0;
    double y = 0.0;
    EDGE_REF first;
    EDGE_REF second;
    std::uint32_t flags = 0;
    lPOINT point{0, 0};
    // Position of the point along the first edge, 0 at its start.
    double along = 0.0;
};

using CROSSING_TABLE = std::vector<CROSSING_REC>;

// Side 0 holds the records with an edge of the first operand first, side 1
// their twins with first and second exchanged. An operand's crossings with
// itself are all on side 0, each under both its edges.
struct CROSSING_TABLES {
    // Grown as crossings are found: most pairs of a layer meet at a few points.
    CROSSING_TABLE side[2];

    bool Empty() const { return side[0].empty(); }
};

// How far apart two crossings, or a crossing and an edge's end, are still one point.
inline constexpr std::int32_t kMaxMergeDistance = 2;
inline std::int32_t MergeDistance(const CROSSING_REC& r) {
    return (r.flags & CR_UNCERTAIN_2) != 0 ? kMaxMergeDistance : 1;
}

// By first polygon id (unsigned), first vertex index, position along the
// first edge, second polygon id and second vertex index.
int CompareCrossings(const CROSSING_REC& a, const CROSSING_REC& b);
// The partner's record of the same crossing; throws the engine's internal
// error when it is missing.
const CROSSING_REC& FindTwin(const CROSSING_TABLE& partner, const CROSSING_REC& record);
// The records of the table whose first edge is one of the polygon's, by its
// edges' vertex indices and in order along each edge.
std::span<const CROSSING_REC> CrossingsOfPolygon(const CROSSING_TABLE& table, const lPOLY& poly);

// The position of a point along an edge: the fraction of a straight edge,
// the swept angle of an arc in its direction of travel.
double PositionAlong(const lPOLY_EDGE& edge, lPOINT p);

// Both operands' boundaries, edge pairs from overlapping boxes of their edge
// trees; false when they do not meet.
bool FindCrossings(CROSSING_TABLES& tables, GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b);
// Every polygon of the group against itself and the others; points rounded.
bool FindSelfCrossings(CROSSING_TABLES& tables, GROUP_EDGE_TREES& g);
// The same for an operand of many polygons, in one sweep over the real
// extents of all their edges.
bool FindCrossingsAmongPolygons(CROSSING_TABLES& tables, GROUP_EDGE_TREES& g);
// Every crossing is one of straight edges lying on its integer point as
// computed: nothing was rounded, snapped, merged or found only near.
bool AllCrossingsExact(const CROSSING_TABLES& tables);
// The points of the crossings that are not exact so, in PointLess order.
std::vector<lPOINT> RoundedCrossings(const CROSSING_TABLES& tables);

// Test seam: runs on the prepared tables before their twins are checked.
std::function<void(CROSSING_TABLES&)>& CrossingTablesSeam();

} // namespace kv
