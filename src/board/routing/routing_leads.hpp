#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_record.hpp"

#include <array>
#include <cstdint>
#include <functional>

namespace kv {

// The lead-in (start to join point) and lead-out (overlap end to lead end)
// of a lead on a tool-centre polygon.
struct LEAD_EDGES {
    lPOLY_EDGE leadIn{};
    lPOLY_EDGE leadOut{};
};

// The position of a join point on the polygon, counter-clockwise from its
// reference vertex as a fraction of the perimeter, and back.
double PositionOnPath(const lPOLY& poly, std::int32_t x, std::int32_t y);
lPOINT PointAtPosition(const lPOLY& poly, double position, std::int32_t& vertex,
                       std::int32_t tolerance);

// points[0] the lead start, points[1] the join point: fills position, along
// and across, snapping the join point to a vertex within 1.5 mil; the kind
// becomes 0 for an open polygon, a join point off it or equal points.
void LeadSpecFromPoints(LEAD_SPEC& lead, const std::array<lPOINT, 2>& points, const lPOLY& poly);
// The lead of two stored lead edges (moved onto the polygon first); an arc
// lead-in gives an arc lead, the overlap is measured along the path.
void LeadSpecFromEdges(LEAD_SPEC& lead, const LEAD_EDGES& edges, const lPOLY& poly,
                       std::int32_t toolDiameter);
// The two lead edges; vertex is the vertex index of the join.
LEAD_EDGES MakeLeadEdges(const LEAD_SPEC& lead, const lPOLY& poly, std::int32_t toolDiameter,
                         std::int32_t& vertex);
// The lead edges and entry normal from the lead and the tool-centre polygon.
void RebuildLeads(ROUTING_PATH& path);
// False when the lead was refused: an open path, a join point off the
// tool-centre path, a start equal to it, or a lead on the wrong side of a
// compensated path (which keeps its old join point, without lead). A start
// ahead of the join point runs a closed path the other way.
bool SetLead(ROUTING_PATH& path, lPOINT join, lPOINT start, int kind, double overlap);
// The join point moved without lead geometry; an open path joined at its
// other end is reversed. False when the point already is the start.
bool MoveJoinPoint(ROUTING_PATH& path, std::int32_t x, std::int32_t y);
// The join point nearest to a picked point (or the middle of its edge).
bool SetJoinPoint(ROUTING_PATH& path, std::int32_t x, std::int32_t y, bool atMidEdge);
// No lead, the join point back at the first vertex.
void ClearLead(ROUTING_PATH& path);
// The lead-in, then the lead-out, when the path has a lead.
void ForEachLeadEdge(const ROUTING_PATH& path, const std::function<void(const lPOLY_EDGE&)>& fn);

} // namespace kv
