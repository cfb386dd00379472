#pragma once

#include "board/dcodes/shape_builder.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <span>

namespace kv {

// Adds a line record (flat or round ends) with the polarity. A flat line wider
// than it is long becomes the line across it, which covers the same
// rectangle: width the old length, ends at the midpoint plus and minus half the
// old width along the perpendicular.
void AddLinePrimitive(CUSTOM_SHAPE_BUILDER& builder, std::span<const std::uint8_t> line,
                      std::uint8_t polarity);
// One polygon (without the holes linked behind it) as a polygon-list primitive.
void AddSinglePolygonPrimitive(CUSTOM_SHAPE_BUILDER& builder, const lPOLY& polygon,
                               std::uint8_t polarity);
// The outline and holes of the group, moved by (-dx, -dy), as one polygon-list
// primitive; the caller keeps its group.
void AddPolygonPrimitive(CUSTOM_SHAPE_BUILDER& builder, const lPOLYGROUP& group,
                         std::uint8_t polarity, std::int32_t dx, std::int32_t dy);

} // namespace kv
