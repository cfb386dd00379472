#include "raster/element_rasteriser.hpp"
#include "raster/view_rasters.hpp"
#include "view/render/renderer.hpp"

namespace kv::view {

// Through the pass's map, so the groups land where its elements do.
bool RENDERER::RenderPolygonGroups(const lPOLYGROUP* list) {
    if (!IsRendering()) {
        return false;
    }
    VIEW_RASTERS& rasters = ViewRasters();
    ELEMENT_RASTERISER rasteriser(rasters.painter, map_);
    rasteriser.FillGroups(list);
    rasters.shared.hasData = true;
    return true;
}

} // namespace kv::view
