#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <optional>

namespace kv {

// A standard aperture shape within the tolerance of the outline. The shape
// fitting of the drawn-pad conversion is not here yet, so no outline fits a
// standard shape and every conversion makes a custom one.
std::optional<DC_SHAPE> FitShapeToOutline(const lPOLYGROUP& outline, std::int32_t tolerance);

// All selected data will be replaced with a flashed pad (33877): the selected
// elements of the lowest layer holding any become one flash of a fitted or
// custom shape at the centre of their outlines' box, committed into the
// selection as one edit step, "One pad generated: D%d". Refused with "Nothing
// selected", "Selection is a pad already" or "Conversion failed". The D-code
// number made, or 0.
std::int32_t ConvertSelectionToOnePad();

} // namespace kv
