/*
 * Answers false for a shape without custom shape data and leaves the others to ShapeCoversArea.
 */
#include "io/gerber/read/custom_shape_area.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_polygons.hpp"

namespace kv {

bool CustomShapeCoversArea(const DC_SHAPE& shape) {
    if (GetCustomShapeData(shape) == nullptr) {
        return false;
    }
    return ShapeCoversArea(shape);
}

} // namespace kv
