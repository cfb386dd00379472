#include "geometry/polygon/edge_chaining.hpp"

#include "geometry/polygon/engine_error.hpp"

namespace kv {

CHAIN_REPORT ChainEdgesToPolygons(POLY_LIST&, const CListE<lPOLY_EDGE>&, std::uint32_t, bool,
                                  bool) {
    throw POLYGON_ENGINE_ERROR("not built yet");
}

} // namespace kv
