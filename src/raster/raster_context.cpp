/*
 * Prepares the view's renderer for an off-screen render into the shared raster, runs the render
 * passes and puts the view back. A constructor saves the view state, becomes the current context,
 * sets the pixel scale and sizes the raster; valid_ turns true only as its last step, and the
 * render methods refuse to run without it. Renderer, painter and raster are reached through
 * globals, so two contexts alive at once would overwrite each other's state.
 */
#include "raster/raster_context.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/primitives/range_checks.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv::view {

namespace {

RASTER_CONTEXT* currentContext = nullptr;

std::uint8_t LayerState(int layer) {
    return LayerDesc(layer).cfg.state;
}

// The option bits of a forced render for one layer, taken off however the
// layer's render ends.
class ForcedOptionsScope {
public:
    explicit ForcedOptionsScope(bool on) : on_(on) {
        if (on_) {
            RasterRenderer().AddRenderOptions(kForcedLayerOptions);
        }
    }
    ~ForcedOptionsScope() {
        if (on_) {
            RasterRenderer().RemoveRenderOptions(kForcedLayerOptions);
        }
    }
    ForcedOptionsScope(const ForcedOptionsScope&) = delete;
    ForcedOptionsScope& operator=(const ForcedOptionsScope&) = delete;

private:
    bool on_;
};

// A pixel count of a board length, clamped into 32 bits; SetSize refuses what
// is too large.
std::uint32_t PixelsOf(double length) {
    const double pixels = std::round(length);
    return static_cast<std::uint32_t>(std::clamp(pixels, 0.0, 4294967295.0));
}

} // namespace

RASTER_CONTEXT* CurrentRasterContext() {
    return currentContext;
}

RASTER_CONTEXT::RASTER_CONTEXT(RASTER_AREA_OPTIONS options)
    : savedState_(RasterRenderer().SaveViewState()), layerFilter_(std::move(options.layerFilter)),
      clip_(options.clip), area_(options.area), resolution_(options.resolution),
      addMargin_(options.addMargin), passFlag_(options.passFlag), raster_(&ViewRasters().shared),
      savedScale_(RasterRenderer().PixelScale()) {
    // BuildLayerSet hands the filter on without testing it, so an empty one is replaced by a
    // filter that accepts every layer.
    if (!layerFilter_) {
        layerFilter_ = [](int) { return true; };
    }
    currentContext = this;
    RASTER_RENDERER& renderer = RasterRenderer();
    // The zoom test below divides by the base scale, so a view that has not measured yet is
    // measured first.
    if (renderer.BaseScale() == 0.0) {
        renderer.UpdateViewScale();
    }
    if (area_ != nullptr) {
        if (!IsValidRect(*area_) || area_->minx >= area_->maxx || area_->miny >= area_->maxy) {
            return;
        }
    } else {
        area_ = &ownArea_;
        if (!BuildLayerSet() || !FitAreaToLayers()) {
            return;
        }
    }
    fitToLayers_ = options.fitToLayers;
    // Pixels per database unit. If the factor were 1, a resolution of 2 would give 1 / 20 = 0.05,
    // so 2000 units become 100 pixels. A zero resolution gives infinity, which the next test
    // refuses; FinishArea comes last there, so a refused scale leaves the caller's box unchanged.
    const double scale = 1.0 / (10.0 * ResolutionFactor() * resolution_);
    if (!std::isfinite(scale) || !renderer.IsZoomInRange(scale / renderer.BaseScale()) ||
        !FinishArea()) {
        return;
    }
    busy_ = true;
    renderer.SetBusyIndicator(true);
    renderer.SetPixelScale({scale, scale});
    try {
        SizeToArea(options.maxMegabytes);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the view is put
        // back here.
        PutViewBack();
        throw;
    }
    // From here on a fitted context works on its own box, which Render recomputes, and leaves the
    // caller's box alone. A context that fitted its area only for the initial size drops it, so
    // later SizeToArea calls keep the raster as it is.
    if (fitToLayers_) {
        area_ = &ownArea_;
    } else if (area_ == &ownArea_) {
        area_ = nullptr;
    }
    valid_ = true;
}

// With area_ null, SizeToArea does nothing, so the size given here lasts until RenderLayersOver
// sets a window.
RASTER_CONTEXT::RASTER_CONTEXT(std::uint32_t width, std::uint32_t height, double resolution)
    : savedState_(RasterRenderer().SaveViewState()), layerFilter_([](int) { return true; }),
      resolution_(resolution), raster_(&ViewRasters().shared),
      savedScale_(RasterRenderer().PixelScale()) {
    currentContext = this;
    RASTER_RENDERER& renderer = RasterRenderer();
    if (renderer.BaseScale() == 0.0) {
        renderer.UpdateViewScale();
    }
    const double scale = 1.0 / (10.0 * ResolutionFactor() * resolution_);
    busy_ = true;
    renderer.SetBusyIndicator(true);
    renderer.SetPixelScale({scale, scale});
    try {
        raster_->SetSize(width, height);
    } catch (...) {
        PutViewBack();
        throw;
    }
    SetViewportToRaster();
    valid_ = true;
}

RASTER_CONTEXT::~RASTER_CONTEXT() {
    PutViewBack();
}

// What the destructor does, and a constructor that throws (a raster beyond
// 4G bytes) before it leaves.
void RASTER_CONTEXT::PutViewBack() {
    RASTER_RENDERER& renderer = RasterRenderer();
    renderer.SetPixelScale(savedScale_);
    raster_->End();
    if (busy_) {
        renderer.SetBusyIndicator(false);
    }
    currentContext = nullptr;
    renderer.RestoreViewState(savedState_);
}

bool RASTER_CONTEXT::BuildLayerSet() {
    negativeSeen_ = false;
    layers_ = SET_OF_SMALL_INTS({layerFilter_, IsVisibleOnCurrentBoardLayer,
                                 [](int layer) { return LayerHasData(layer); }});
    return layers_.HasAny();
}

bool RASTER_CONTEXT::FitAreaToLayers() {
    ownArea_ = kEmptyRect;
    for (int layer = 0; layers_.Next(layer);) {
        IncludeLayerExtent(layer);
    }
    return !ownArea_.IsInverted();
}

// Grows ownArea_ by one layer's extent. A scratch layer adds nothing to the area, but the negative
// bit is noted before that test, so a layer that is both still sets negativeSeen_.
void RASTER_CONTEXT::IncludeLayerExtent(int layer) {
    if (layer == 0) {
        return;
    }
    const std::uint8_t state = LayerState(layer);
    if ((state & kLayerNegative) != 0) {
        negativeSeen_ = true;
    }
    if ((state & kLayerScratch) != 0) {
        return;
    }
    SET_OF_SMALL_INTS one;
    one.Set(layer, true);
    const lRECT box = GetLayerSetExtent(one, true, true);
    // An all-zero box is left out, since including it would stretch the area to the origin:
    // 1000..2000 would become 0..2000.
    if (box != lRECT{0, 0, 0, 0} && !box.IsInverted()) {
        ownArea_.Include(box);
    }
}

bool RASTER_CONTEXT::FinishArea() {
    if (area_ == nullptr) {
        return true;
    }
    // The clip comes before the margin, so the margin may reach past the clip box.
    if (clip_ != nullptr) {
        *area_ = lRECT::Intersection(*area_, *clip_);
        if (area_->minx >= area_->maxx || area_->miny >= area_->maxy) {
            return false;
        }
    }
    if (addMargin_) {
        // At the context's scale of 1 / (10 x factor x resolution) this is 40 / 10 = 4 pixels,
        // whatever the resolution; the cap keeps the rounded value within 32 bits.
        const double margin = 40.0 * ResolutionFactor() * resolution_;
        area_->Inflate(RoundToInt(std::min(margin, 1.0e9)));
    }
    return true;
}

void RASTER_CONTEXT::SetViewportToRaster() {
    // The viewport takes last pixel indices, not counts: a raster 800 pixels wide gives 799, an
    // empty one -1.
    const std::int32_t maxX =
        static_cast<std::int32_t>(std::min<std::uint32_t>(raster_->Width(), INT32_MAX)) - 1;
    const std::int32_t maxY = raster_->Rows() - 1;
    ViewRasters().painter.SetViewport(maxX, maxY);
    RasterRenderer().SetViewportPixels(maxX, maxY);
}

void RASTER_CONTEXT::SizeToArea(std::uint32_t maxMegabytes) {
    if (area_ == nullptr) {
        return;
    }
    const PIXEL_SCALE scale = RasterRenderer().PixelScale();
    const double width = (static_cast<double>(area_->maxx) - area_->minx) * scale.x;
    const double height = (static_cast<double>(area_->maxy) - area_->miny) * scale.y;
    raster_->SetSizeCapped(PixelsOf(width), PixelsOf(height), maxMegabytes);
    SetViewportToRaster();
    RasterRenderer().SetViewCentre(area_->Centre());
}

void RASTER_CONTEXT::SizeToAreaForPaint() {
    SizeToArea(0);
    ViewRasters().painter.SetSpanMode(kSpanSharedSet);
}

int RASTER_CONTEXT::Render() {
    if (!valid_) {
        return 0;
    }
    if (!BuildLayerSet()) {
        return -1;
    }
    if (fitToLayers_ && !FitAreaToLayers()) {
        return -1;
    }
    extraLayers = FinalPassLayers();
    // The final pass's layers join the area before it is clipped and given its margin; a context
    // that is not fitted keeps the area it has.
    if (fitToLayers_) {
        for (int layer = 0; extraLayers.Next(layer);) {
            IncludeLayerExtent(layer);
        }
        if (!FinishArea()) {
            return -1;
        }
    }
    return RenderPass();
}

// Skips the context's filter, the visibility test, the clip and the margin. The window is copied
// to ownArea_, so a caller's box stays unchanged, and a later Render that does not fit uses this
// window too.
int RASTER_CONTEXT::RenderLayersOver(const SET_OF_SMALL_INTS& layers, const lRECT& window) {
    if (!valid_) {
        return 0;
    }
    layers_ = layers;
    layers_.Filter([](int layer) { return LayerHasData(layer); });
    if (!layers_.HasAny()) {
        return -1;
    }
    extraLayers = FinalPassLayers();
    ownArea_ = window;
    area_ = &ownArea_;
    return RenderPass();
}

SET_OF_SMALL_INTS RASTER_CONTEXT::FinalPassLayers() const {
    return extraMode != 0 ? RasterRenderer().FinalPassLayers(extraLayer) : SET_OF_SMALL_INTS{};
}

int RASTER_CONTEXT::RenderPass() {
    SizeToAreaForPaint();
    RASTER_RENDERER& renderer = RasterRenderer();
    renderer.BeginRender(passFlag_);
    raster_->Clear();
    renderer.ResetRaster();
    return renderer.EndRenderPass(RenderLayers()) ? 1 : 0;
}

// The layers, then the final pass; the first layer may not be scratch, and a
// layer that fails fails the render.
bool RASTER_CONTEXT::RenderLayers() {
    RASTER_RENDERER& renderer = RasterRenderer();
    // Both callers have returned -1 for an empty set, so there is a first layer.
    const int first = layers_.First();
    const std::uint8_t firstState = LayerState(first);
    if ((firstState & kLayerScratch) != 0) {
        const int boardLayer = BoardViewService().CurrentBoardLayer();
        ReportError((firstState & kLayerNegative) != 0 ? kErrFirstLayerScratchNegative
                                                       : kErrFirstLayerScratch,
                    first, boardLayer);
        return false;
    }
    for (int layer = 0; layers_.Next(layer);) {
        const bool forced =
            forceOptions && (LayerState(layer) & (kLayerNegative | kLayerScratch)) != 0;
        const ForcedOptionsScope options(forced);
        if (!renderer.RenderLayerRaster(3, layer, false, false)) {
            return false;
        }
    }
    for (int layer = 0; extraLayers.Next(layer);) {
        if (!renderer.RenderLayerRaster(3, layer, extraMode == 2, true)) {
            return false;
        }
    }
    return true;
}

// Works from the board's banks, not from layers_; a value other than 1 or 3 picks the selected
// bank. A failing layer ends the loop, but EndRenderPass still runs.
bool RASTER_CONTEXT::RenderBankLayers(std::uint32_t banks) {
    if (!valid_) {
        return false;
    }
    SizeToAreaForPaint();
    RASTER_RENDERER& renderer = RasterRenderer();
    renderer.BeginRender(passFlag_);
    if (banks == 3) {
        raster_->Clear();
        return renderer.EndRenderPass(renderer.RenderAllLayers());
    }
    raster_->Clear();
    renderer.ResetRaster();
    const std::uint32_t bank = banks == 1 ? kUnselectedBank : kSelectedBank;
    bool ok = true;
    for (int layer = 1; layer <= 255 && ok; ++layer) {
        if (Board().banks[bank].entries[static_cast<std::size_t>(layer)].first != nullptr) {
            ok = renderer.RenderLayerRaster(banks, layer, false, false);
        }
    }
    return renderer.EndRenderPass(ok);
}

} // namespace kv::view
