#include "geometry/polygon/grouping.hpp"

#include "geometry/polygon/engine_error.hpp"

namespace kv {

void GroupPolygons(GroupListPtr&, GROUPING_MODE, bool) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

void CleanAndGroupPolygons(GroupListPtr&) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

} // namespace kv
