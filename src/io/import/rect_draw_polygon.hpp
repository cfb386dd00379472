#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

struct DC_SHAPE;

// A rectangle aperture of a draw: its sides and its angle in radians.
struct DRAW_RECTANGLE {
    std::int32_t width = 0;
    std::int32_t height = 0;
    double angle = 0;
};

// The outline a rectangle sweeps along the draw. With keepBoardAxes the
// rectangle keeps its angle on the board, else it turns with the draw. Null
// when the result is degenerate.
GroupListPtr SweptRectanglePolygon(const END_PTS& draw, DRAW_RECTANGLE rectangle,
                                   bool keepBoardAxes);

// The polygon a draw with the current D-code's shape must become, or null to
// keep the draw as a trace. Asks warning 31 for a shape that cannot draw; No
// aborts the import.
GroupListPtr ConvertRectDrawToPolygon(const END_PTS& draw, const DC_SHAPE& shape,
                                      std::uint32_t dcode);

} // namespace kv
