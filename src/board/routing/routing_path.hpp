#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

// The record's constructor, copy, assignment and destructor are the life
// cycle's init, copy, assign and destroy; these make a path of a polygon.

// Compensation modes, named for the side of the direction of travel.
enum PathCompensation : int {
    kCompensationNone = 0,
    kCompensationLeft = 1,
    kCompensationRight = 2
};

// Path orientations (of a closed path).
enum PathOrientation : int { kPathCCW = 0, kPathCW = 1 };

// What DistanceToRoutingPath measures: along the vertical through x, along
// the horizontal through y, or to the nearest edge.
enum PathDistanceMode : int { kDistanceSameX = 0, kDistanceSameY = 1, kDistanceNearest = 2 };

// The polygon, tool, precedence and flags; no lead, the join point at the
// first tool-centre vertex. Computes the tool-centre polygon.
void MakeRoutingPath(ROUTING_PATH& path, const lPOLY& polygon, std::uint32_t tool,
                     std::int32_t precedence, std::uint8_t flags);
// Nothing for fewer than 2 vertices. Repeated vertices go; a closed path of
// two vertices runs there and back as an open one (A, B, A).
std::optional<ROUTING_PATH> NewRoutingPath(lPOLY& polygon, std::uint32_t tool, int compensation);
// Edges of 50 units or less merged into their longer neighbour, the polygon
// normalised, a closed path joined at its first vertex; an empty path when
// fewer than 2 vertices remain.
void MakeRoutingPathFromPolygon(ROUTING_PATH& out, const lPOLY& polygon, std::uint32_t tool,
                                int compensation, bool closed);
// A copy without the tool-centre polygon, which is made again on demand.
void CopyRoutingPathNoCache(ROUTING_PATH& out, const ROUTING_PATH& src);
// Tool, flags and lead kind equal, positions within 0.001, the other lead
// numbers equal when there is a lead, the same path words. Precedence and
// properties are not compared.
bool RoutingPathsEqual(const ROUTING_PATH& a, const ROUTING_PATH& b);

// Compensation and tool.
// The current job's tool-diameter table entry of the path's tool.
std::int32_t GetToolDiameter(const ROUTING_PATH& path);
// Half the diameter, negative on the left; 0 when not compensated.
std::int32_t GetCompensationOffset(const ROUTING_PATH& path);
// The tool-centre polygon; the path polygon itself when the path is not
// compensated, the offset is 0 or the offset left no path.
const lPOLY& GetCompensatedPath(const ROUTING_PATH& path);
// False only for a compensated path whose offset left no path (an inner
// contour smaller than the tool): its tool-centre path cannot be cut.
bool IsCompensationValid(const ROUTING_PATH& path);
int GetCompensation(const ROUTING_PATH& path);
// False when the mode is already the path's; mode 0 clears every flag.
bool SetCompensation(ROUTING_PATH& path, int mode);
void SetConnectorArcsRemoved(ROUTING_PATH& path, bool removed);
// "None", "Left", "Right".
std::string_view CompensationName(const ROUTING_PATH& path);
// "Open", "CCW", "CW".
std::string_view OrientationName(const ROUTING_PATH& path);

// Queries, all on the tool-centre polygon.
lPOINT GetRoutingPathStart(const ROUTING_PATH& path);
// With the leads when there are some; grown by half the tool with withTool.
lRECT GetRoutingPathExtent(const ROUTING_PATH& path, bool withTool);
// The perimeter (an open path stops at its end), plus overlap and leads.
double GetRoutingPathLength(const ROUTING_PATH& path);
// The shortest edge rounded; 0xFFFFFFFF without edges.
std::uint32_t GetShortestEdgeLength(const ROUTING_PATH& path);
// The area the cut encloses.
double GetRoutedArea(const ROUTING_PATH& path);
// For picking; -1 when mode 0 or 1 finds no edge spanning the coordinate.
std::int32_t DistanceToRoutingPath(const ROUTING_PATH& path, std::int32_t x, std::int32_t y,
                                   bool withLeads, int mode);

// Changes of geometry.
// Moves everything, the tool-centre polygon and the lead edges included.
void TransformRoutingPath(ROUTING_PATH& path, std::int32_t dx, std::int32_t dy);
// Through the current point transform; a transform that does not keep
// orientation (a mirror) swaps the side flag so the tool stays on its
// physical side. The lead follows its points.
void ApplyTransformToRoutingPath(ROUTING_PATH& path, bool keepsOrientation);
// The same through the checking transform; false, the path without its
// tool-centre polygon, when the result is not a valid polygon.
bool ApplyTransformToRoutingPathChecked(ROUTING_PATH& path, bool keepsOrientation);
// The current point transform, a mirror, applied in place (arcs reversed,
// side flag swapped).
void MirrorRoutingPath(ROUTING_PATH& path);
// Nothing when the path already runs that way; keeps the side flag, so the
// tool changes its physical side. For closed paths.
void SetRoutingPathOrientation(ROUTING_PATH& path, int orientation);
// A closed path run the other way with the tool on the same physical side.
void ReverseRoutingPath(ROUTING_PATH& path);
// A new polygon and no lead.
void ReplaceRoutingPathPolygon(ROUTING_PATH& path, lPOLY& polygon);
// Takes over the polygon's words; a path left without lead geometry has its
// join point moved onto the new geometry (MoveJoinPoint's result).
bool SetRoutingPathPolygon(ROUTING_PATH& path, lPOLY& polygon);
// The number of changes the simplification made.
std::uint32_t SimplifyRoutingPath(ROUTING_PATH& path, std::uint32_t tolerance);
// Every arc becomes chords as the parameters say; true when any did.
bool RoutingPathArcsToChords(ROUTING_PATH& path, const ARC_CHORD_PARAMS& params);
// Arcs whose sagitta is at most the tolerance become chords; any such
// change drops the lead.
void FlattenRoutingPathArcs(ROUTING_PATH& path, std::uint32_t tolerance);

} // namespace kv
