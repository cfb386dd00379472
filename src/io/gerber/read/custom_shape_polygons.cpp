/*
 * Rebuilds a custom shape from the polygon groups it covers, using a separate builder and result
 * so that a failure leaves the caller's shape untouched.
 */
#include "io/gerber/read/custom_shape_polygons.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"

namespace kv {

bool ConvertCustomShapeToPolygons(DC_SHAPE& shape) {
    const CUSTOM_SHAPE_DATA* data = GetCustomShapeData(shape);
    if (data == nullptr) {
        return false;
    }
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, false);
    if (!groups) {
        return false;
    }
    CUSTOM_SHAPE_BUILDER builder(data->name, data->origin);
    for (const lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
        // Each group is added as paint, because the conversion has already combined scratch with
        // paint.
        AddPolygonPrimitive(builder, *group, kPrimPaint, 0, 0);
    }
    DC_SHAPE converted;
    if (!FinishCustomShape(builder, converted)) {
        return false;
    }
    shape = std::move(converted);
    return true;
}

} // namespace kv
