#pragma once

#include "board/store/board_database.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {
class Job;
}

namespace kv::view {

// "Pad", "Trace", "Arc", "Polygon", "Path", "Component", "S&R", "Text"; "?"
// for none and anything else.
std::string_view ElementKindName(std::uint8_t kind);

// "Arc: (x1, y1) (x2, y2) len=L C=(x y) R=r", or "Circle: C=(x y) R=r".
std::string DescribeArcOrCircle(const lARC& arc);
// "Straight=..." or "Arc=..." of one polygon edge.
std::string DescribeEdge(const lPOLY_EDGE& edge);
// ": N vertices. Holes=H (box)"; holes counted only when a group is given.
std::string DescribePolygonSummary(const lPOLY& outline, const lPOLYGROUP* group);
// The routing path's edges, orientation, side, tool and length.
std::string DescribeRoutingPath(const ROUTING_PATH& path);

// The element in the long form of the information box or the one-line short
// form; "Undefined" for kind none.
std::string DescribeElement(const ELEMENT_REC& rec, bool shortForm);
// The one line of the point information.
std::string DescribeElementLine(const ELEMENT_REC& rec);
// The status-bar text of an element made current.
std::string DescribeCurrentElement(Job& job, const ELEMENT_REC& rec);

} // namespace kv::view
