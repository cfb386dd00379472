#pragma once

#include "raster/raster_buffer.hpp"
#include "raster/raster_painter.hpp"

namespace kv::view {

// The rasters of the view, one instance for the run: the shared raster,
// which raster contexts render into and painter mode 0 paints; the scratch
// raster of modes 1 and 2 (the flash stamps); the layer and group
// accumulators that compose the layers. With the painter over the first two.
// UI thread.
struct VIEW_RASTERS {
    RASTER_BUFFER shared;
    RASTER_BUFFER scratch;
    RASTER_BUFFER layerAccumulator;
    RASTER_BUFFER groupAccumulator;
    RASTER_PAINTER painter{shared, scratch};
};

VIEW_RASTERS& ViewRasters();

} // namespace kv::view
