#include "geometry/polygon/overlapping_edges.hpp"

#include "geometry/polygon/engine_error.hpp"

namespace kv {

bool SplitOverlappingEdges(lPOLY_EDGE_LIST&) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

} // namespace kv
