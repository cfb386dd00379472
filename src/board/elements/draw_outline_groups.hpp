#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/store/board_storage.hpp"
#include "geometry/records/poly_group.hpp"

namespace kv {

// The outline of a straight draw with the aperture: a square or rectangle
// swept along the segment, every other kind a round-ended trace of the
// turned shape's width. Null when it is degenerate.
GroupListPtr MakeDrawOutlineGroup(const END_PTS& segment, const DC_SHAPE& shape);

// The outline of an arc draw, round-ended, as wide as the turned shape.
// Null when it is degenerate.
GroupListPtr MakeArcDrawOutline(const lARC& arc, const DC_SHAPE& shape);

// The area the tool cuts along the tool-compensated path (from
// ElementGeometryService): the edges' outlines united, the first group kept.
// Null for a path without a tool or a compensated polygon.
GroupListPtr MakePathOutline(const ROUTING_PATH& path);

} // namespace kv
