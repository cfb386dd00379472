#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_group.hpp"

namespace kv {

// The polygons of the shape last prepared, centred on the origin and turned
// by its rotation; a point inside them; and, while they are built, the
// builder the drawing callbacks append to. One per thread, used by the UI
// thread's pad drawing and checks.
struct SHAPE_POLY_CACHE {
    GroupListPtr polys;
    lPOINT insidePoint{0, 0};
    POLY_BUILDER* builder = nullptr;
};
SHAPE_POLY_CACHE& ShapePolyCache();

// Fills the cache with the shape's polygons (built-in kinds drawn directly,
// the others through ShapeToPolyGroups); false, the cache empty, for a shape
// of no width or height, a round shape whose hole fills it, and a shape with
// no area.
bool BuildShapePolyCache(const DC_SHAPE& shape);
// BuildShapePolyCache, then the edges cleaned; false when nothing is left.
bool PrepareShapePolyCache(const DC_SHAPE& shape);

// The builder's polygon, unless degenerate, into the group (as its outline
// when it has none).
void FinishShapeBuilderIntoGroup(lPOLYGROUP& group);
void ShapeBuilderAddPoint(lPOINT point);
void ShapeBuilderAddOffsetPoint(lPOINT point, lPOINT offset);

// The box of the turned shape's polygons, remembered per shape so that the
// polygons are built once; the unturned extent when the shape has none.
SHAPE_EXTENT RotatedShapeExtent(const DC_SHAPE& shape);

} // namespace kv
