#pragma once

#include "board/store/board_database.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_record.hpp"

#include <string>
#include <string_view>

namespace kv {

// The geometry file's words: points as "X%s, Y%s" in the display units with
// their decimals (more where a database unit needs more), trailing zeros
// dropped; words joined by ", ".

std::string GeometryLengthWord(double length);
std::string GeometryPointWords(lPOINT p);
// A box's width and height written as a point.
std::string GeometrySizeWords(const lRECT& box);
// "Straight" or "Arc".
std::string_view EdgeKeyword(const lPOLY_EDGE& edge);
// A straight edge's ends, or an arc's start, midpoint, end and "(centre)",
// in the direction of travel.
std::string EdgePointWords(const lPOLY_EDGE& edge);
// The edge of an arc record, in its direction of travel.
lPOLY_EDGE ArcRecordEdge(const lARC& arc);

// The one-line description of an element that heads its record in the
// geometry file: "-" before the keyword for an element of a clear sub-layer.
// Empty for kinds the file does not hold (components, blocks).
std::string GeometryRecordLine(const REGION& region, const ELEMENT_RECORD& record);
// The same for a picked element, moved by its step-and-repeat copy offset.
std::string GeometryRecordLine(const ELEMENT_REC& rec);

} // namespace kv
