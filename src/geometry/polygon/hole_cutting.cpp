#include "geometry/polygon/hole_cutting.hpp"

#include "geometry/polygon/engine_error.hpp"

namespace kv {

void CutInHoles(GroupListPtr&, std::int32_t) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

} // namespace kv
