#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kv {

// One label's stroke segments, shared by every holder.
using LABEL_STROKES = std::shared_ptr<const std::vector<END_PTS>>;

// The text in the stroke font "ODB Standard" at the character height,
// centred on its strokes' extent and set at the centre of the box. Mirror
// (x negated) and then the counter-clockwise angle act about the label's own
// centre, and only while the settings let labels follow their component.
// An empty text, a height below 1 or a font file found nowhere give an empty
// list, without a message: labels are drawn while the view paints.
LABEL_STROKES LayoutLabelStrokes(std::string_view text, const lRECT& box, std::int32_t height,
                                 bool mirror, double angleDegrees);

} // namespace kv
