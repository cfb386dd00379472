/*
 * Takes the hole out of a shape, either by clearing y where the kind uses y as the hole or by
 * rebuilding a one-outline custom shape from its outer chain.
 */
#include "layers/dcodes/shape_hole_removal.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "geometry/records/poly_group.hpp"

namespace kv {

bool RemoveShapeHole(DC_SHAPE& shape) {
    if ((ShapeKindFlags(shape.kind) & kYIsHole) != 0) {
        if (shape.y == 0) {
            return false;
        }
        shape.y = 0;
        return true;
    }
    if (shape.kind != kShapeCustom || shape.custom == nullptr) {
        return false;
    }
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, true);
    if (groups == nullptr || groups->next != nullptr || groups->polys == nullptr ||
        groups->polys->next == nullptr) {
        return false;
    }
    groups->FreeHoles();
    // Built aside and moved in last, so a failed finish leaves the caller's shape, whose name the
    // builder is given, as it was.
    DC_SHAPE fitted = MakeShape(kShapeCustom, 0, 0);
    {
        CUSTOM_SHAPE_BUILDER builder(shape.custom->name);
        AddPolygonPrimitive(builder, *groups, kPrimPaint, 0, 0);
        if (!FinishCustomShape(builder, fitted)) {
            return false;
        }
    }
    shape = std::move(fitted);
    return true;
}

} // namespace kv
