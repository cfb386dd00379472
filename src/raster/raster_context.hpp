#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/rect.hpp"
#include "raster/raster_renderer.hpp"
#include "raster/view_rasters.hpp"

#include <cstdint>

namespace kv::view {

// Option bits a forced render adds for a negative or scratch layer.
inline constexpr std::uint8_t kForcedLayerOptions = 0x13;

// The area form of a raster context. area is the caller's box, cut and grown
// in place, or null to fit the layers; resolution is the pixel size in units
// of 10 x the resolution factor database units (1 mil, or 10 micrometres).
struct RASTER_AREA_OPTIONS {
    bool fitToLayers = false;
    lRECT* area = nullptr;
    double resolution = 1.0;
    bool addMargin = false;
    const lRECT* clip = nullptr;
    IntPredicate layerFilter{};
    std::uint32_t maxMegabytes = 0;
    std::uint8_t passFlag = 1;
};

// The scope of an off-screen render: while it lives the view's renderer
// draws into the shared raster at the context's resolution over its board
// area; its destructor puts the view back. One at a time (UI thread). Not
// geometry's kv::RASTER_CONTEXT, the state of one fill.
class RASTER_CONTEXT {
public:
    explicit RASTER_CONTEXT(RASTER_AREA_OPTIONS options);
    // A raster of width x height pixels at the resolution, no area.
    RASTER_CONTEXT(std::uint32_t width, std::uint32_t height, double resolution);
    ~RASTER_CONTEXT();
    RASTER_CONTEXT(const RASTER_CONTEXT&) = delete;
    RASTER_CONTEXT& operator=(const RASTER_CONTEXT&) = delete;

    // 1 done, 0 failed or aborted (a layer that fails fails the render), -1
    // nothing to render.
    int Render();
    // Banks 1 the unselected elements' layers, 2 the selected ones', 3 the
    // whole view.
    bool RenderBankLayers(std::uint32_t banks);
    // Exactly these layers (those holding data) over the window, in database
    // units, which then stays the context's area, and the final pass's layers
    // when extraMode asks for them; 1 done, 0 failed or aborted, -1 nothing
    // to render.
    int RenderLayersOver(const SET_OF_SMALL_INTS& layers, const lRECT& window);

    bool BuildLayerSet();
    bool FitAreaToLayers();
    void IncludeLayerExtent(int layer);
    bool FinishArea();

    bool Valid() const { return valid_; }
    RASTER_BUFFER& Raster() { return *raster_; }
    const SET_OF_SMALL_INTS& Layers() const { return layers_; }
    const lRECT* Area() const { return area_; }
    bool NegativeSeen() const { return negativeSeen_; }

    SET_OF_SMALL_INTS extraLayers;
    std::uint32_t extraMode = 0; // 0 none; 1 final pass; 2 final pass, marked
    // The layer the final pass adds to the drill layers; 0 none.
    int extraLayer = 0;
    bool forceOptions = false;

private:
    void PutViewBack();
    void SizeToAreaForPaint();
    void SizeToArea(std::uint32_t maxMegabytes);
    void SetViewportToRaster();
    bool RenderLayers();
    int RenderPass();
    SET_OF_SMALL_INTS FinalPassLayers() const;

    SAVED_VIEW_STATE savedState_;
    IntPredicate layerFilter_;
    const lRECT* clip_ = nullptr;
    lRECT* area_ = nullptr;
    lRECT ownArea_ = kEmptyRect;
    SET_OF_SMALL_INTS layers_;
    double resolution_ = 1.0;
    bool addMargin_ = false;
    bool fitToLayers_ = false;
    bool negativeSeen_ = false;
    std::uint8_t passFlag_ = 1;
    RASTER_BUFFER* raster_;
    bool valid_ = false;
    bool busy_ = false;
    PIXEL_SCALE savedScale_;
};

// The live raster context; null when none.
RASTER_CONTEXT* CurrentRasterContext();

} // namespace kv::view
