#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv::view {

// The view state a raster context saves and puts back: the viewport in
// pixels, two further view words, the view window and the pixel scale.
struct SAVED_VIEW_STATE {
    std::int32_t viewportWidth = 0;
    std::int32_t viewportHeight = 0;
    std::int32_t word1 = 0;
    std::int32_t word2 = 0;
    lRECT window = kEmptyRect;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// Pixels per database unit.
struct PIXEL_SCALE {
    double x = 1.0;
    double y = 1.0;
};

// What a raster context asks of the view and its renderer, which are built
// above the raster. The view installs the real one (InstallRasterRenderer);
// until then this default keeps no view state and renders nothing, each
// layer successfully.
class RASTER_RENDERER {
public:
    virtual ~RASTER_RENDERER() = default;

    virtual SAVED_VIEW_STATE SaveViewState() { return {}; }
    virtual void RestoreViewState(const SAVED_VIEW_STATE& /*state*/) {}
    virtual PIXEL_SCALE PixelScale() { return {}; }
    virtual void SetPixelScale(PIXEL_SCALE /*scale*/) {}
    // Pixels per database unit at zoom 1; 0 until the view has measured.
    virtual double BaseScale() { return 1.0; }
    virtual void UpdateViewScale() {}
    virtual bool IsZoomInRange(double zoom) { return zoom >= 0.001; }
    virtual void SetViewportPixels(std::int32_t /*maxX*/, std::int32_t /*maxY*/) {}
    virtual void SetViewCentre(lPOINT /*centre*/) {}
    // Screen drawing suspended (true) or resumed.
    virtual void SetBusyIndicator(bool /*busy*/) {}

    // A render pass into the shared raster: begun with the context's pass
    // flag, the raster cleared, layers rendered (banks 1 unselected, 2
    // selected, 3 both; mark and finalPass for the final pass's layers),
    // and ended with the result so far, which the pass may turn to failure.
    virtual void BeginRender(std::uint8_t /*passFlag*/) {}
    virtual void ResetRaster() {}
    virtual bool RenderLayerRaster(std::uint32_t /*banks*/, int /*layer*/, bool /*mark*/,
                                   bool /*finalPass*/) {
        return true;
    }
    virtual bool RenderAllLayers() { return true; }
    virtual bool EndRenderPass(bool ok) { return ok; }
    // Option bits added to the settings flag byte for one layer, and taken off.
    virtual void AddRenderOptions(std::uint8_t /*bits*/) {}
    virtual void RemoveRenderOptions(std::uint8_t /*bits*/) {}
    // The layers of the final pass: the drill layers that reach the current
    // board layer and the extra layer (when above 0).
    virtual SET_OF_SMALL_INTS FinalPassLayers(int /*extraLayer*/) { return {}; }
};

RASTER_RENDERER& RasterRenderer();
// Null puts the default back.
void InstallRasterRenderer(RASTER_RENDERER* renderer);

} // namespace kv::view
