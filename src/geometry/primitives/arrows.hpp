#pragma once

#include "geometry/primitives/point.hpp"

#include <array>
#include <cstdint>

namespace kv {

// Arrows and dimension lines as straight segments, for the view to draw. A
// segment that is not used holds the no-point marker in all four words.

// The size of marks drawn in screen pixels; the view sets it when it measures
// the screen (3.5 % of its height). 0 until then.
std::int32_t ScreenMarkSize();
void SetScreenMarkSize(std::int32_t pixels);

// An arrow tip at the segment's start, its barbs on the side away from the end.
struct ARROW_HEAD {
    END_PTS barb1{};
    END_PTS barb2{};
    std::uint32_t width = 0;
    std::int32_t length = 0;

    ARROW_HEAD(const END_PTS& segment, std::uint32_t headWidth);
};

// The segment with a closed arrowhead at its end; barb1 is the no-point
// marker when the segment is too short for one.
struct ARROW_LINE {
    END_PTS shaft{};
    END_PTS barb1{};
    END_PTS barb2{};
    END_PTS headBase{};

    ARROW_LINE(const END_PTS& segment, bool screenSized);
};

// The segment with closed arrowheads at both ends pointing outward: heads[0..2]
// barb, barb and base at the start, heads[3..5] at the end. Too short for
// arrowheads: heads[0] and heads[1] are ticks across the start and the end,
// heads[2] is the no-point marker.
struct DIMENSION_LINE {
    END_PTS shaft{};
    std::array<END_PTS, 6> heads{};

    DIMENSION_LINE(const END_PTS& segment, bool screenSized);
};

} // namespace kv
