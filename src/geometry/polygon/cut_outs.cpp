#include "geometry/polygon/cut_outs.hpp"

#include "geometry/polygon/engine_error.hpp"

namespace kv {

void CutPolygonsFromSet(GRP_QT&, GroupListPtr&) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

void SubtractPolygonList(GroupListPtr&, const lPOLYGROUP*) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

void SubtractFromPolygon(lPOLYGROUP&, const lPOLYGROUP*) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

void SubtractUnitedLists(GroupListPtr&, GroupListPtr&, bool) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

bool PolygonListsCoverSameArea(const lPOLYGROUP*, const lPOLYGROUP*) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

} // namespace kv
