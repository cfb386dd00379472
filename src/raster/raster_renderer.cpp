/*
 * Hands out the installed renderer, or a static default while none is installed, so callers need
 * no null test.
 */
#include "raster/raster_renderer.hpp"

namespace kv::view {

namespace {

RASTER_RENDERER* installedRenderer = nullptr;

} // namespace

RASTER_RENDERER& RasterRenderer() {
    static RASTER_RENDERER fallback;
    return installedRenderer != nullptr ? *installedRenderer : fallback;
}

void InstallRasterRenderer(RASTER_RENDERER* renderer) {
    installedRenderer = renderer;
}

} // namespace kv::view
