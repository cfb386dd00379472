/*
 * Draws a layer entry sub-layer by sub-layer, in list order, and merges each into the accumulator
 * before the next is drawn. The order matters because a scratch level clears what earlier levels
 * left there.
 */
#include "raster/layer_levels.hpp"

#include <algorithm>

namespace kv::view {

namespace {

void DrawChain(ELEMENT_RASTERISER& rasteriser, const REGION* chain) {
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        // A text block's own chain is drawn in its place, by recursion, so nested blocks are
        // followed too.
        if (region->kind == kTextBlock && region->contents != nullptr) {
            DrawChain(rasteriser, region->contents->chain);
        } else {
            rasteriser.DrawRegion(*region);
        }
    }
}

void SizeAndClear(RASTER_BUFFER& raster, const PIXEL_MAP& map) {
    // A negative size would turn into a huge unsigned one.
    raster.SetSize(static_cast<std::uint32_t>(std::max(map.width, 0)),
                   static_cast<std::uint32_t>(std::max(map.height, 0)));
    raster.Clear();
    raster.hasData = false;
    raster.scratch = false;
}

} // namespace

void RasteriseLayerEntry(const LAYER_ENTRY& entry, const PIXEL_MAP& map, VIEW_RASTERS& rasters,
                         RASTER_DRAW_OPTIONS options) {
    SizeAndClear(rasters.shared, map);
    SizeAndClear(rasters.layerAccumulator, map);
    rasters.painter.SetViewport(map.width - 1, map.height - 1);
    rasters.painter.SetSpanMode(kSpanSharedSet);
    ELEMENT_RASTERISER rasteriser(rasters.painter, map, options);
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        DrawChain(rasteriser, sublayer->chain);
        rasters.shared.hasData = true;
        // Set before the merge below: number 2 is scratch, number 3 is paint.
        rasters.shared.scratch = (sublayer->number & 1) == 0;
        rasters.layerAccumulator.CombineFrom(rasters.shared, false, false);
    }
}

} // namespace kv::view
