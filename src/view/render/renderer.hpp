#pragma once

#include "raster/component_stamps.hpp"
#include "raster/pixel_map.hpp"
#include "raster/raster_renderer.hpp"
#include "view/render/render_target.hpp"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {
class Job;
struct LAYER_ENTRY;
struct lPOLYGROUP;
struct REGION;
struct ROUTING_PATH;
struct SR_NODE;
struct SUBLAYER;
} // namespace kv

namespace kv::view {

class ELEMENT_RASTERISER;
struct RASTER_DRAW_OPTIONS;

// Thrown by a render step to end the pass; only the pass loops catch it.
struct ABORT_DRAWING {};

// Render flags of a pass.
enum RenderFlag : std::uint32_t {
    kRenderSelectedPass = 0x001,
    kRenderGroupStart = 0x002,
    kRenderSublayerStart = 0x004,
    kRenderLayerStart = 0x008,
    kRenderScratchContrast = 0x010,
    kRenderBusy = 0x100,
};

// Display bits a pass takes from the display options.
enum RenderDisplay : std::uint8_t {
    kDisplayTraceOutlines = 0x01,
    kDisplayPadOutlines = 0x02,
    kDisplayPadContrast = 0x04,
    kDisplayBlocksAsBoxes = 0x08,
    kDisplayScratchContrast = 0x10,
};

// The view's renderer: the board's layers rasterised into the view rasters
// (drawing, layer and group accumulators), composed by paint and scratch
// levels, negative layers and colour groups of one board layer, and
// transferred to the target once per colour group. One instance, UI thread,
// not re-entrant: a pass polls the event gate, which runs no handler that
// could change the board, and an abort key ends the pass after the poll.
class RENDERER final : public RASTER_RENDERER {
public:
    // The target of the passes; null renders into the rasters only.
    void AttachTarget(RENDER_TARGET* target) { target_ = target; }
    RENDER_TARGET* Target() const { return target_; }

    // A full render of the job in the view into the target: background, then
    // the pass, with the job current.
    bool RenderLayers(Job& job, bool enable, bool plain);
    void BeginRender(bool enable, bool plain);
    bool FlushRaster();
    // Draws the elements a command placed in the work banks over the picture
    // (true, also when there is nothing to draw), or sets viewChanged when
    // only a full render shows them right (false, as after an abort).
    bool DrawPendingSelection(bool select);
    // The D-code's aperture as one flash on layer 1 into the rasters. The
    // flash never enters the board, and layer 1's flags are put back on
    // every path.
    bool RenderApertureImage(std::uint32_t dcodeIndex);
    // Where each pass copies the routing paths it draws; emptied as a pass
    // begins. Null keeps none.
    void SetDrawnPathCollection(std::vector<ROUTING_PATH>* paths) { drawnPaths_ = paths; }
    // The groups that touch the visible window filled into the drawing
    // raster of the open pass; false, nothing drawn, outside a pass.
    bool RenderPolygonGroups(const lPOLYGROUP* list);
    bool IsLayerDrawn(std::uint32_t bank, int layer) const;
    bool IsRendering() const { return (flags_ & kRenderBusy) != 0; }
    // A wheel turn during a pass: the pass ends after its next poll.
    void RequestAbort() { abortRequested_ = true; }
    std::uint8_t LayerColourMode(int layer) const {
        return layerColourMode_[static_cast<std::size_t>(layer) & 0xFF];
    }

    // RASTER_RENDERER
    SAVED_VIEW_STATE SaveViewState() override;
    void RestoreViewState(const SAVED_VIEW_STATE& state) override;
    PIXEL_SCALE PixelScale() override;
    void SetPixelScale(PIXEL_SCALE scale) override;
    double BaseScale() override;
    void UpdateViewScale() override;
    bool IsZoomInRange(double zoom) override;
    void SetViewportPixels(std::int32_t maxX, std::int32_t maxY) override;
    void SetViewCentre(lPOINT centre) override;
    void SetBusyIndicator(bool busy) override;
    void BeginRender(std::uint8_t passFlag) override;
    void ResetRaster() override;
    bool RenderLayerRaster(std::uint32_t banks, int layer, bool asScratch, bool joinGroup) override;
    bool RenderAllLayers() override;
    bool EndRenderPass(bool ok) override;
    // Display bits shown for the passes on top of the board's own, which
    // taking them off again leaves as they were.
    void AddRenderOptions(std::uint8_t bits) override { addedOptions_ |= bits; }
    void RemoveRenderOptions(std::uint8_t bits) override {
        addedOptions_ &= static_cast<std::uint8_t>(~bits);
    }
    SET_OF_SMALL_INTS FinalPassLayers(int extraLayer) override;

private:
    std::uint8_t ShownKinds() const;
    bool Selected() const { return (flags_ & kRenderSelectedPass) != 0; }
    bool ScratchContrastPass() const { return (flags_ & kRenderScratchContrast) != 0; }
    void ComputeLayerColourModes();
    void ReleasePass();
    // Runs a pass's drawing: an abort makes it false, and the pass is
    // released however it ends.
    bool DrawReleasingPass(const std::function<bool()>& draw);
    void RunPass();
    void UnselectedPass();
    void ScratchContrastPassOverLayers();
    void SelectedPass();
    void FlushOrAbort();
    void SetLayerRenderColours(int layer);
    void RenderLayerEntry(const LAYER_ENTRY& entry);
    void RenderSublayer(const SUBLAYER& sublayer, int layer);
    RASTER_DRAW_OPTIONS DrawOptions();
    void RenderChain(const REGION* chain, ELEMENT_RASTERISER& rasteriser, bool flashes, int layer);
    void RenderStepRepeat(const REGION& block, bool flashes, int layer);
    void RenderStepRepeatCopy(const SR_NODE& node, lPOINT offset, bool flashes, int layer);
    void DrawBlockBoxes(const SR_NODE& node, lPOINT outer);
    void RenderStep(std::uint8_t kind, int layer);
    void PollForAbort();
    void StartColourGroup(std::uint8_t kind, int layer);
    void StartLayer(int layer);
    void StartSublayer();
    void MergeDrawingPlane();
    bool Merge(RASTER_BUFFER& destination, RASTER_BUFFER& source) const;
    bool Transfer();
    void FillNegativeLayer(int layer);
    void SizeRasters();
    void RenderPendingBank(std::uint32_t bank, bool toSelected);
    bool PendingSelectionFits(bool select) const;

    RENDER_TARGET* target_ = nullptr;
    bool enabled_ = false;
    bool abortRequested_ = false;
    bool layerDrawn_ = false;
    std::uint8_t displayFlags_ = 0;
    // The board's display bits of the pass: element kinds and banks shown.
    std::uint8_t shownKinds_ = 0xFF;
    std::uint8_t addedOptions_ = 0;
    std::vector<ROUTING_PATH>* drawnPaths_ = nullptr;
    // Kept from the start of one render to the next.
    COMPONENT_STAMPS componentStamps_;
    std::uint32_t flags_ = 0;
    std::array<std::uint8_t, 256> layerColourMode_{};
    std::uint32_t currentColour_ = 0;
    std::uint32_t flashColour_ = 0;
    std::uint32_t drawColour_ = 0;
    int currentBoardLayer_ = -1;
    int sublayerNumber_ = 0;
    std::bitset<256> groupSet_;
    bool layerNegative_ = false;
    bool groupNegative_ = false;
    std::uint32_t steps_ = 0;
    std::int64_t lastPollMs_ = 0;
    PIXEL_MAP map_;
    lPOINT offset_{0, 0};
};

RENDERER& TheRenderer();

} // namespace kv::view
