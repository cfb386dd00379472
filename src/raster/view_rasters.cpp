/*
 * Builds the view's rasters on the first call and returns that same instance afterwards.
 */
#include "raster/view_rasters.hpp"

namespace kv::view {

VIEW_RASTERS& ViewRasters() {
    static VIEW_RASTERS rasters;
    return rasters;
}

} // namespace kv::view
