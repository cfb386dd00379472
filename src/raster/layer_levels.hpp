#pragma once

#include "board/store/board_storage.hpp"
#include "raster/element_rasteriser.hpp"
#include "raster/pixel_map.hpp"
#include "raster/view_rasters.hpp"

namespace kv::view {

// The entry's sub-layers drawn level by level into the shared raster (map's
// size) and composed in the layer accumulator: paint levels (odd numbers)
// OR in, scratch levels clear what lies below. Text blocks are entered;
// step-and-repeat blocks are the renderer's. The accumulator ends holding
// the layer; the shared raster ends blank.
void RasteriseLayerEntry(const LAYER_ENTRY& entry, const PIXEL_MAP& map, VIEW_RASTERS& rasters,
                         RASTER_DRAW_OPTIONS options = {});

} // namespace kv::view
