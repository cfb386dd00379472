#pragma once

#include <cstdint>

namespace kv {

class DCODE_TABLE;
struct DC_SHAPE;
struct NC_TOOL_TABLE;

// One swell of aperture shapes. dx changes X and the sizes of custom
// primitives, dy the Y of two-dimensional kinds and the heights of rectangle
// primitives (database units, signed). A swell grows the copper, so holes,
// inner diameters, cut widths and scratch primitives shrink by the amount; a
// grow grows them too.
struct SWELL_REQUEST {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    bool grow = false;
    // Grown corners of polygon-list primitives stay sharp instead of round.
    bool sharpCorners = false;
};

// Swells the shape kind by kind, a custom shape primitive by primitive (a
// primitive that would get a negative size or vanish is left out, and so are
// filler records). True when swelled, or when the kind is one the swell leaves
// alone (T, B, F) or both amounts are 0. False when the result would be
// invalid: no primitive left, a point list beyond the record's 65,535 points,
// a thermal that does not normalise, dimensions out of range, or an N shape
// whose new diameter has no usable tool; the shape is then untouched. An N
// shape takes a defined tool of the new diameter as it is; an undefined,
// unused one is defined with the old tool's type and parameters, and only
// once the rest of the swell succeeded.
bool SwellShape(DC_SHAPE& shape, const SWELL_REQUEST& request, NC_TOOL_TABLE& tools,
                DCODE_TABLE& dcodes);

} // namespace kv
