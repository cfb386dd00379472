#include "io/gerber/read/custom_shape_area.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "geometry/records/poly_group.hpp"

namespace kv {

bool CustomShapeCoversArea(const DC_SHAPE& shape) {
    if (GetCustomShapeData(shape) == nullptr) {
        return false;
    }
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, false);
    return groups != nullptr;
}

} // namespace kv
