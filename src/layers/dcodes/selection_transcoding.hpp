#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string_view>

namespace kv {

class DCODE_TABLE;
struct TEXT_BLOCK_NODE;

// What RotateOrMirrorSelection does: a mirror (x negated when mirrorX, else
// y) or a counter-clockwise turn by angle degrees.
struct TRANSFORM_REQUEST {
    bool mirror = false;
    double angle = 0;
    bool mirrorX = true;
};

// The D-code flag set on a D-code whose own shape the running rotation or
// mirror has already transformed.
inline constexpr std::uint32_t kDCodeShapeTransformedMark = 0x02;

// Rotates or mirrors the selected elements about the centre. The apertures
// that the transform changes are transcoded to D-codes of the transformed
// shape (found or made from D10 up), one "D%-4d --> D%d" line per changed
// element group in the report when a report name is given; when every
// element is selected and every layer with data is shown, the D-codes
// themselves are transformed instead. Trace apertures the transform cannot
// keep give error 79 and change nothing. A failure (a shape that cannot be
// transformed, error 94 for a full table) takes the whole step back.
void RotateOrMirrorSelection(DCODE_TABLE& table, lPOINT centre, const TRANSFORM_REQUEST& request,
                             std::string_view reportName);

// A text block's parameters under the current point transform and the
// request: the origin moves, a turn adds its angle, a mirror toggles the
// mirror flag and reflects the angle; the angle ends in [0, 360).
void TransformTextBlock(TEXT_BLOCK_NODE& text, const TRANSFORM_REQUEST& request);

} // namespace kv
