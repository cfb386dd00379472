#include "board/shape_polygons.hpp"

namespace kv {

void ShapeToPolyGroups(GroupListPtr& out, const DC_SHAPE& /*shape*/, bool /*rotate*/) {
    out.reset();
}

} // namespace kv
