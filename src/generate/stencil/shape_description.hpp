#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <string>

namespace kv {

// "%c %s": the shape letter, then X and Y in the display units and the unit
// name, as in "R 60 40 mil".
std::string FormatShapeDescription(const DC_SHAPE& shape);

// Same letter, and X and Y each within a tenth of a mil; throws "Invalid
// dimensions" for a description whose sizes or unit do not read.
bool ShapeDescriptionsMatch(const std::string& a, const std::string& b);

} // namespace kv
