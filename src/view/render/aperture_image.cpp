#include "board/dcodes/aperture_shapes.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "view/render/renderer.hpp"

namespace kv::view {

namespace {

// Layer 1 shown and positive while the aperture draws on it, put back
// however the render ends.
class FirstLayerShownScope {
public:
    FirstLayerShownScope() : desc_(WritableLayerDesc(1)), saved_(desc_.cfg) {
        desc_.cfg.state = kLayerVisible;
    }
    ~FirstLayerShownScope() { desc_.cfg = saved_; }
    FirstLayerShownScope(const FirstLayerShownScope&) = delete;
    FirstLayerShownScope& operator=(const FirstLayerShownScope&) = delete;

private:
    LYDESC& desc_;
    LAYER_CFG saved_;
};

} // namespace

// The flash lives in a layer entry of its own, never in the board, so
// nothing is left behind when the render throws.
bool RENDERER::RenderApertureImage(std::uint32_t dcodeIndex) {
    if (IsRendering() || dcodeIndex >= kMaxDCodes || !Board().dcodes) {
        return false;
    }
    const lRECT box = GetShapeBox(Board().dcodes->Record(dcodeIndex).shape, true);
    FLASH_RECORD flash;
    flash.point = box.Centre();
    REGION region;
    region.kind = kFlash;
    region.dcode = dcodeIndex;
    region.records = &flash;
    region.box = {flash.point.x, flash.point.y, flash.point.x, flash.point.y};
    SUBLAYER sublayer;
    sublayer.number = 1;
    sublayer.chain = &region;
    LAYER_ENTRY entry;
    entry.layer = 1;
    entry.first = entry.last = &sublayer;
    entry.count = 1;

    const FirstLayerShownScope shown;
    BeginRender(false, true);
    ResetRaster();
    shownKinds_ = 0xFF;
    return DrawReleasingPass([&] {
        RenderLayerEntry(entry);
        return FlushRaster();
    });
}

} // namespace kv::view
