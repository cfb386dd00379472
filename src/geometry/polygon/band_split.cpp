#include "geometry/polygon/band_split.hpp"

#include "geometry/polygon/engine_error.hpp"

namespace kv {

bool SplitGroupAtBands(const BAND_LAYOUT&, const lPOLYGROUP&, GroupListPtr&) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

} // namespace kv
