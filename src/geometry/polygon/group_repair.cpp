#include "geometry/polygon/group_repair.hpp"

#include "geometry/polygon/engine_error.hpp"

namespace kv {

GroupListPtr RepairSelfIntersectingGroup(const lPOLYGROUP&, bool, std::int32_t) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

void RepairPolyGroup(GroupListPtr&, bool, std::int32_t) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

bool IsUnusableGroup(const lPOLYGROUP*) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

void RemoveDuplicateHoles(lPOLYGROUP&, std::int32_t) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

} // namespace kv
