#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>

namespace kv {
struct lPOLY;
struct lPOLYGROUP;
} // namespace kv

namespace kv::view {

// Pick distances, unsigned database units; kNoPickDistance means none (not
// applicable, or no limit).
inline constexpr std::uint32_t kNoPickDistance = 0xFFFFFFFF;

// |dx| + |dy| formed in 64 bits, saturated below kNoPickDistance.
std::uint32_t ManhattanDistance(lPOINT a, lPOINT b);
// A straight draw: the perpendicular distance when the point projects onto
// it, else the nearer end's Manhattan distance; a point draw gives the
// rounded Euclidean distance.
std::uint32_t DrawLineDistance(const END_PTS& segment, lPOINT p);
// The perpendicular distance alone; kNoPickDistance when the point does not
// project onto the draw.
std::uint32_t DrawPerpendicularDistance(const END_PTS& segment, lPOINT p);
// The smaller Manhattan distance to the two ends.
std::uint32_t DrawEndDistance(const END_PTS& segment, lPOINT p);
// An arc (absolute centre, ends relative to it): |distance from the centre -
// radius| when the point's direction lies within the sweep (or the arc is a
// full circle), else the vertex distance.
std::uint32_t ArcLineDistance(const lARC& arc, lPOINT p);
// The smallest Manhattan distance to the vertices of the arc's polyline.
std::uint32_t ArcVertexDistance(const lARC& arc, lPOINT p);
// The smallest distance to an edge of any polygon of the group moved by the
// offset (open polygons have no closing edge); polygons whose box lies
// farther than the bound are not measured.
std::uint32_t GroupEdgeDistance(const lPOLYGROUP& group, lPOINT offset, lPOINT p,
                                std::uint32_t bound = kNoPickDistance);
// The same over a chain of polygons linked by next.
std::uint32_t PolyChainEdgeDistance(const lPOLY& first, lPOINT offset, lPOINT p,
                                    std::uint32_t bound = kNoPickDistance);

} // namespace kv::view
