/*
 * Renders the shown layers into 1-bit planes and transfers them to the target one colour at a
 * time. Elements draw into the shared raster, which is merged into a layer plane and then a plane
 * for the board layer; FlushRaster moves the result back and Transfer sends it in currentColour_.
 * RenderStep runs ahead of the drawing and acts on the start flags in flags_. A pass needs
 * BeginRender and ResetRaster first and ReleasePass at the end. Aborts and failed transfers travel
 * as ABORT_DRAWING up to DrawReleasingPass or RenderLayerRaster, which return false.
 */
#include "view/render/renderer.hpp"

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/platform.hpp"
#include "raster/element_rasteriser.hpp"
#include "raster/view_rasters.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigation/view_state.hpp"

#include <algorithm>

namespace kv::view {

namespace {

// Polls of the event gate are this far apart at least.
constexpr std::int64_t kPollIntervalMs = 30;

constexpr std::uint8_t kShowFlashes = 0x01;
constexpr std::uint8_t kShowDraws = 0x02;
constexpr std::uint8_t kShowUnselectedBank = 0x04;
constexpr std::uint8_t kShowSelectedBank = 0x08;
constexpr std::uint8_t kShowRegions = 0x10;

// Colour modes of a layer.
constexpr std::uint8_t kKeepColours = 0;
constexpr std::uint8_t kOwnColours = 1;
constexpr std::uint8_t kContrastColours = 2;

constexpr std::uint16_t kDimHatch[8] = {kDimHatchRows[0], kDimHatchRows[1], kDimHatchRows[2],
                                        kDimHatchRows[3], kDimHatchRows[4], kDimHatchRows[5],
                                        kDimHatchRows[6], kDimHatchRows[7]};

std::uint8_t LayerFlags(int layer) {
    return LayerDesc(layer).cfg.state;
}

int BoardLayerOf(int layer) {
    return LayerDesc(layer).cfg.bnum;
}

bool IsNegative(int layer) {
    return (LayerFlags(layer) & kLayerNegative) != 0;
}

const LAYER_ENTRY& EntryOf(std::uint32_t bank, int layer) {
    return Board().banks[BankIndex(bank)].entries[static_cast<std::size_t>(layer) & 0xFF];
}

int TopLayer(std::uint32_t bank) {
    return std::clamp(Board().banks[BankIndex(bank)].highestUsedLayer, 0, 255);
}

bool HasScratchSublayers(const LAYER_ENTRY& entry) {
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        if ((s->number & 1) == 0) {
            return true;
        }
    }
    return false;
}

std::uint32_t Background() {
    return CurrentPalette()[0];
}

// The board window the view shows on the rasters, pixel centres where the
// view's conversions round to.
PIXEL_MAP ViewMap(const VIEW_STATE& view, std::int32_t width, std::int32_t height) {
    // left and top are the board position of the raster's outer corner, half a pixel beyond the
    // centre of pixel 0. Board y grows upwards while rows go down, so top adds. With centre (100,
    // 50), centrePixel (10, 10) and scale 2, left is 94.75 and top 55.25.
    const double scale = view.scale.x;
    return {view.centre.x - (view.centrePixel.x + 0.5) / scale,
            view.centre.y + (view.centrePixel.y + 0.5) / scale, scale, width, height};
}

// Flashes belong to the flash walk and the other kinds to the second one, so no element draws
// twice. The flash bit was tested by RenderSublayer before the walk.
bool KindShown(std::uint8_t kind, bool flashes, std::uint8_t shown) {
    if (kind == kFlash) {
        return flashes;
    }
    return !flashes && (shown & KindDisplayBits(kind)) != 0;
}

} // namespace

RENDERER& TheRenderer() {
    static RENDERER renderer;
    return renderer;
}

std::uint8_t RENDERER::ShownKinds() const {
    return BoardViewService().DisplayFlags() | addedOptions_;
}

bool RENDERER::RenderLayers(Job& job, bool enable, bool plain) {
    const CurrentJobScope jobScope(job);
    if (enable && target_ != nullptr) {
        target_->FillBackground(Background());
    }
    BeginRender(enable, plain);
    return RenderAllLayers();
}

void RENDERER::BeginRender(bool enable, bool plain) {
    const RENDER_SETTINGS& settings = RenderSettings();
    enabled_ = enable;
    componentStamps_.Clear();
    displayFlags_ = 0;
    if (settings.tracesAsOutlines) {
        displayFlags_ |= kDisplayTraceOutlines;
        if (settings.padsAsOutlines) {
            displayFlags_ |= kDisplayPadOutlines;
        }
    }
    if (settings.padTraceContrast) {
        displayFlags_ |= kDisplayPadContrast;
    }
    if (settings.blocksAsBoxes) {
        displayFlags_ |= kDisplayBlocksAsBoxes;
    }
    if (settings.scratchContrast) {
        displayFlags_ |= kDisplayScratchContrast;
    }
    if (!enable) {
        displayFlags_ &=
            static_cast<std::uint8_t>(~(kDisplayPadContrast | kDisplayScratchContrast));
    }
    if (plain) {
        displayFlags_ &= static_cast<std::uint8_t>(
            ~(kDisplayTraceOutlines | kDisplayPadOutlines | kDisplayBlocksAsBoxes));
    }
    // Last, because it reads enabled_ and the contrast bit settled above.
    ComputeLayerColourModes();
}

void RENDERER::BeginRender(std::uint8_t passFlag) {
    BeginRender(false, passFlag != 0);
}

// Layers of one board layer below a scratch-flagged layer keep the colours
// of the layer drawn before them, so the whole board layer is one colour
// group and the scratch layer erases from it.
void RENDERER::ComputeLayerColourModes() {
    if (!enabled_) {
        layerColourMode_.fill(kKeepColours);
        return;
    }
    layerColourMode_.fill((displayFlags_ & kDisplayPadContrast) != 0 ? kContrastColours
                                                                     : kOwnColours);
    // remembered is the board layer of the scratch layer met last on the way down, or -1. Say
    // layer 5 is scratch and shares board layer 2 with 4 and 3, all shown and filled, while layer
    // 2 lies on another. Then 5 and 4 keep colours and 3 gets its own. The passes draw upwards, so
    // 3 sets the colour that 4 and 5 go on using.
    int remembered = -1;
    const int top = std::max(TopLayer(kUnselectedBank), TopLayer(kNewUnselectedBank));
    for (int n = top; n >= 1; --n) {
        if (!IsLayerShown(n)) {
            continue;
        }
        std::uint8_t& mode = layerColourMode_[static_cast<std::size_t>(n)];
        const int boardLayer = BoardLayerOf(n);
        if ((LayerFlags(n) & kLayerScratch) != 0) {
            mode = kKeepColours;
            remembered = boardLayer;
        } else if (remembered >= 0 && boardLayer != remembered) {
            remembered = -1;
        } else if (remembered >= 0) {
            const int below = n - 1;
            const bool belowJoins = below >= 1 && BoardLayerOf(below) == boardLayer &&
                                    (LayerFlags(below) & kLayerVisible) != 0 &&
                                    (EntryOf(kUnselectedBank, below).first != nullptr ||
                                     EntryOf(kNewUnselectedBank, below).first != nullptr);
            mode = belowJoins ? kKeepColours : kOwnColours;
        }
    }
}

void RENDERER::SizeRasters() {
    const VIEW_STATE& view = TheView();
    // maxPixel is the last pixel, hence the + 1: 799 gives 800 columns, and the painter gets 799
    // back as its limit. The three planes need one size because they are combined with each other.
    const auto width = static_cast<std::uint32_t>(std::max(view.maxPixel.x, 0) + 1);
    const auto height = static_cast<std::uint32_t>(std::max(view.maxPixel.y, 0) + 1);
    VIEW_RASTERS& rasters = ViewRasters();
    for (RASTER_BUFFER* raster :
         {&rasters.shared, &rasters.layerAccumulator, &rasters.groupAccumulator}) {
        raster->SetSize(width, height);
        raster->Clear();
        raster->hasData = false;
        raster->scratch = false;
    }
    rasters.painter.SetViewport(static_cast<std::int32_t>(width) - 1,
                                static_cast<std::int32_t>(height) - 1);
    rasters.painter.SetSpanMode(kSpanSharedSet);
    map_ = ViewMap(view, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

void RENDERER::ResetRaster() {
    // ReleasePass zeroes flags_, so it has to come before kRenderBusy is set.
    ReleasePass();
    SizeRasters();
    flags_ = kRenderBusy;
    flashColour_ = 0;
    drawColour_ = 0;
    steps_ = 0;
    lastPollMs_ = platform::Clock().NowMs();
}

// The accumulators go; the shared raster keeps the picture for the callers
// that render without a target.
void RENDERER::ReleasePass() {
    VIEW_RASTERS& rasters = ViewRasters();
    rasters.layerAccumulator.End();
    rasters.groupAccumulator.End();
    flags_ = 0;
    currentBoardLayer_ = -1;
    groupSet_.reset();
    layerNegative_ = false;
    groupNegative_ = false;
    abortRequested_ = false;
}

bool RENDERER::RenderAllLayers() {
    ResetRaster();
    if (drawnPaths_ != nullptr) {
        drawnPaths_->clear();
    }
    layerDrawn_ = false;
    shownKinds_ = ShownKinds();
    return DrawReleasingPass([this] {
        RunPass();
        // The flush comes first, so it runs even when no layer was drawn; the result is true only
        // if it succeeded and an entry was rendered.
        return FlushRaster() && layerDrawn_;
    });
}

bool RENDERER::DrawReleasingPass(const std::function<bool()>& draw) {
    // ABORT_DRAWING is an expected end and becomes false, while other exceptions go on to the
    // caller; the pass is released in all of these cases.
    bool ok = false;
    try {
        ok = draw();
    } catch (const ABORT_DRAWING&) {
        ok = false;
    } catch (...) {
        ReleasePass();
        throw;
    }
    ReleasePass();
    return ok;
}

// A failed transfer inside the pass ends it like an abort.
void RENDERER::RunPass() {
    const bool unselected = TopLayer(kUnselectedBank) > 0;
    const bool selected = TopLayer(kSelectedBank) > 0;
    if (!unselected && !selected) {
        return;
    }
    groupSet_.reset();
    currentColour_ = Background();
    const bool unselectedRuns = (shownKinds_ & kShowUnselectedBank) != 0 && unselected;
    if (unselectedRuns) {
        UnselectedPass();
    }
    if ((displayFlags_ & kDisplayScratchContrast) != 0 && unselectedRuns) {
        // What is pending has to be merged and transferred before the pass flag changes, as both
        // steps read it; the second flush does the same before the flag goes.
        FlushOrAbort();
        ScratchContrastPassOverLayers();
        FlushOrAbort();
        flags_ &= ~kRenderScratchContrast;
    }
    if ((shownKinds_ & kShowSelectedBank) != 0 && selected) {
        FlushOrAbort();
        if (enabled_) {
            flags_ |= kRenderSelectedPass;
        }
        SelectedPass();
    }
}

void RENDERER::UnselectedPass() {
    currentBoardLayer_ = -1;
    for (int layer = 1; layer <= TopLayer(kUnselectedBank); ++layer) {
        const LAYER_ENTRY& entry = EntryOf(kUnselectedBank, layer);
        if (entry.first != nullptr && (LayerFlags(layer) & kLayerVisible) != 0) {
            SetLayerRenderColours(layer);
            RenderLayerEntry(entry);
        }
    }
}

void RENDERER::ScratchContrastPassOverLayers() {
    groupSet_.reset();
    currentColour_ = Background();
    currentBoardLayer_ = -1;
    flags_ |= kRenderScratchContrast;
    for (int layer = 1; layer <= TopLayer(kUnselectedBank); ++layer) {
        const LAYER_ENTRY& entry = EntryOf(kUnselectedBank, layer);
        const std::uint8_t state = LayerFlags(layer);
        if ((state & (kLayerVisible | kLayerNegative | kLayerScratch)) == kLayerVisible &&
            HasScratchSublayers(entry)) {
            flashColour_ = drawColour_ = InvertedColour(BaseLayerColour(layer));
            RenderLayerEntry(entry);
        }
    }
}

void RENDERER::SelectedPass() {
    currentBoardLayer_ = -1;
    for (int layer = 1; layer <= TopLayer(kSelectedBank); ++layer) {
        const LAYER_ENTRY& entry = EntryOf(kSelectedBank, layer);
        if (entry.first == nullptr || (LayerFlags(layer) & kLayerVisible) == 0) {
            continue;
        }
        flashColour_ = drawColour_ = SelectedLayerColour(layer);
        RenderLayerEntry(entry);
        // With the unselected entry hidden or empty, no unselected render drew the filled ground
        // of a negative layer, so it is added here.
        if ((shownKinds_ & kShowUnselectedBank) == 0 ||
            EntryOf(kUnselectedBank, layer).first == nullptr) {
            FillNegativeLayer(layer);
        }
    }
}

void RENDERER::FlushOrAbort() {
    if (!FlushRaster()) {
        throw ABORT_DRAWING{};
    }
}

void RENDERER::SetLayerRenderColours(int layer) {
    const std::uint8_t mode = LayerColourMode(layer);
    if (mode == kKeepColours) {
        // The colours of the layer before stay in force, which joins this one to its colour group.
        return;
    }
    const LAYER_COLOURS colours = LayerColourPair(layer, mode == kContrastColours);
    flashColour_ = colours.flash;
    drawColour_ = colours.draw;
}

// An empty negative layer still fills the window with its colour.
void RENDERER::RenderLayerEntry(const LAYER_ENTRY& entry) {
    const auto layer = static_cast<int>(entry.layer);
    layerDrawn_ = true;
    flags_ |= kRenderLayerStart;
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        RenderSublayer(*sublayer, layer);
    }
    // kRenderLayerStart is still set if no element reached RenderStep. The step then marks the
    // shared raster as holding data although it got no element, and the inversion of the negative
    // plane turns the empty raster into a filled window.
    if ((flags_ & kRenderLayerStart) != 0 && !Selected() && IsNegative(layer)) {
        RenderStep(kStraight, layer);
        RASTER_BUFFER& layerPlane = ViewRasters().layerAccumulator;
        layerPlane.hasData = false;
        layerPlane.scratch = (LayerFlags(layer) & kLayerScratch) != 0;
        layerNegative_ = true;
    }
}

void RENDERER::RenderSublayer(const SUBLAYER& sublayer, int layer) {
    flags_ |= kRenderGroupStart | kRenderSublayerStart;
    sublayerNumber_ = sublayer.number;
    // An abort thrown inside a copy skips the restoring of offset_, so it starts from zero here.
    offset_ = {0, 0};
    ELEMENT_RASTERISER rasteriser(ViewRasters().painter, map_, DrawOptions());
    if ((shownKinds_ & kShowFlashes) != 0) {
        RenderChain(sublayer.chain, rasteriser, true, layer);
    }
    if ((shownKinds_ & (kShowDraws | kShowRegions)) != 0) {
        RenderChain(sublayer.chain, rasteriser, false, layer);
    }
}

// pathOffset takes offset_ as it is now, so the options have to be made after offset_ is set for a
// copy.
RASTER_DRAW_OPTIONS RENDERER::DrawOptions() {
    return {.tracesAsOutlines = (displayFlags_ & kDisplayTraceOutlines) != 0,
            .padsAsOutlines = (displayFlags_ & kDisplayPadOutlines) != 0,
            .drawnPaths = drawnPaths_,
            .pathOffset = offset_,
            .componentDisplay = RenderSettings().componentDisplay,
            .componentStamps = &componentStamps_};
}

void RENDERER::RenderChain(const REGION* chain, ELEMENT_RASTERISER& rasteriser, bool flashes,
                           int layer) {
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        // Blocks are entered without a test of their own; the kinds and the filter are checked on
        // the elements inside. A block without contents falls through to the last branch.
        if (region->kind == kTextBlock && region->contents != nullptr) {
            RenderChain(region->contents->chain, rasteriser, flashes, layer);
        } else if (region->kind == kStepRepeat && region->contents != nullptr) {
            RenderStepRepeat(*region, flashes, layer);
        } else if (KindShown(region->kind, flashes, shownKinds_) &&
                   BoardViewService().PassesDCodeFilter(*region)) {
            // Has to precede DrawRegion: it may merge or flush the shared raster, and the element
            // would otherwise end up in the previous layer's plane.
            RenderStep(region->kind, layer);
            rasteriser.DrawRegion(*region);
        }
    }
}

// Each copy through a map moved by the copy's offset, so the contents draw
// where the copy lies. With blocks as boxes the contents draw once at the
// block's own place and every copy shows as its box.
void RENDERER::RenderStepRepeat(const REGION& block, bool flashes, int layer) {
    const auto& node = static_cast<const SR_NODE&>(*block.contents);
    const lPOINT outer = offset_;
    if ((displayFlags_ & kDisplayBlocksAsBoxes) != 0) {
        RenderStepRepeatCopy(node, outer, flashes, layer);
        // Both walks come through here; the boxes are left to the second so that they draw once.
        if (!flashes) {
            RenderStep(kStraight, layer);
            DrawBlockBoxes(node, outer);
        }
        return;
    }
    // A count of 0 draws nothing. Offsets come from the index times the step, so rounding does not
    // add up; with outer.x 100 and xStep 50, copy i = 3 lies at 250.
    for (std::int32_t j = 0; j < node.yCount; ++j) {
        for (std::int32_t i = 0; i < node.xCount; ++i) {
            RenderStepRepeatCopy(
                node,
                {RoundClamped(static_cast<double>(outer.x) + static_cast<double>(i) * node.xStep),
                 RoundClamped(static_cast<double>(outer.y) + static_cast<double>(j) * node.yStep)},
                flashes, layer);
        }
    }
}

void RENDERER::RenderStepRepeatCopy(const SR_NODE& node, lPOINT offset, bool flashes, int layer) {
    const lPOINT outer = offset_;
    offset_ = offset;
    // The copy starts from map_ rather than the enclosing block's map, because offset already
    // holds the outer offsets. Lowering left by 100 makes an element stored at x = 20 draw where
    // 120 lies.
    PIXEL_MAP copy = map_;
    copy.left -= offset.x;
    copy.top -= offset.y;
    ELEMENT_RASTERISER rasteriser(ViewRasters().painter, copy, DrawOptions());
    RenderChain(node.chain, rasteriser, flashes, layer);
    offset_ = outer;
}

void RENDERER::RenderStep(std::uint8_t kind, int layer) {
    if ((++steps_ & 3U) == 0) {
        PollForAbort();
    }
    // The order of the three starts matters. StartColourGroup flushes the old raster before
    // currentColour_ changes, StartLayer merges the finished layer while its polarity is still
    // known, and StartSublayer changes the shared raster's polarity last. Each flag is cleared so
    // that later elements skip its start.
    if ((flags_ & kRenderGroupStart) != 0) {
        flags_ &= ~kRenderGroupStart;
        if (enabled_) {
            StartColourGroup(kind, layer);
        }
    }
    if ((flags_ & kRenderLayerStart) != 0) {
        flags_ &= ~kRenderLayerStart;
        StartLayer(layer);
    }
    if ((flags_ & kRenderSublayerStart) != 0) {
        flags_ &= ~kRenderSublayerStart;
        StartSublayer();
    }
    ViewRasters().shared.hasData = true;
}

// The gate runs no handler that could change the board; abort keys and the
// wheel only leave their marks, read here after the poll returned.
void RENDERER::PollForAbort() {
    const std::int64_t now = platform::Clock().NowMs();
    if (now - lastPollMs_ < kPollIntervalMs) {
        return;
    }
    lastPollMs_ = now;
    const bool running = platform::Pump().PumpPending(false);
    if (!running || platform::Pump().TakeAbortKey()) {
        ShowAborted();
        throw ABORT_DRAWING{};
    }
    // abortRequested_ counts only for an enabled render on a target that is no printer page;
    // viewChanged then asks for a new render, which the key abort above does not.
    if (abortRequested_ && enabled_ && target_ != nullptr && !target_->IsPrinting()) {
        abortRequested_ = false;
        TheView().viewChanged = true;
        throw ABORT_DRAWING{};
    }
}

void RENDERER::StartColourGroup(std::uint8_t kind, int layer) {
    const std::uint32_t colour = kind == kFlash ? flashColour_ : drawColour_;
    if (colour == currentColour_) {
        return;
    }
    const int boardLayer = BoardLayerOf(layer);
    // A layer that keeps colours stays in the group its board layer already opened, so that a
    // scratch layer erases from the raster still pending.
    if (LayerColourMode(layer) == kKeepColours && !Selected() &&
        groupSet_.test(static_cast<std::size_t>(boardLayer))) {
        return;
    }
    // The background as current colour stands for no group opened yet in this pass, so there is
    // nothing to flush.
    if (currentColour_ != Background()) {
        FlushOrAbort();
    }
    currentColour_ = colour;
    groupSet_.set(static_cast<std::size_t>(boardLayer));
}

void RENDERER::StartLayer(int layer) {
    VIEW_RASTERS& rasters = ViewRasters();
    const int boardLayer = BoardLayerOf(layer);
    const bool negative = IsNegative(layer);
    const bool scratch = (LayerFlags(layer) & kLayerScratch) != 0;
    // Layers of one board layer gather in the group plane; another board layer flushes it.
    // FlushRaster sets currentBoardLayer_ to -1, so after a flush in StartColourGroup neither
    // branch merges or flushes again.
    if (currentBoardLayer_ >= 0 && currentBoardLayer_ == boardLayer) {
        MergeDrawingPlane();
    } else {
        if (currentBoardLayer_ >= 0) {
            groupSet_.reset(static_cast<std::size_t>(currentBoardLayer_));
            FlushOrAbort();
        }
        rasters.groupAccumulator.hasData = false;
        groupNegative_ = negative;
    }
    rasters.layerAccumulator.hasData = false;
    rasters.layerAccumulator.scratch = scratch;
    layerNegative_ = negative;
    currentBoardLayer_ = boardLayer;
}

void RENDERER::StartSublayer() {
    // In the selected pass clear levels change no polarity, so their elements are not used to
    // erase.
    if (Selected()) {
        return;
    }
    VIEW_RASTERS& rasters = ViewRasters();
    const bool scratch = (sublayerNumber_ & 1) == 0;
    if (scratch != rasters.shared.scratch) {
        // What was drawn so far is merged while the raster still carries its old polarity. With
        // sub-layers 1, 2, 3 the start of 2 merges 1 as drawn, and the start of 3 merges 2 as
        // clear.
        Merge(rasters.layerAccumulator, rasters.shared);
        rasters.shared.scratch = scratch;
    }
}

bool RENDERER::Merge(RASTER_BUFFER& destination, RASTER_BUFFER& source) const {
    return destination.CombineFrom(source, Selected(), ScratchContrastPass());
}

// Planes of opposite polarity are both brought to positive before they
// meet; a group of negative layers stays negative until it is flushed.
void RENDERER::MergeDrawingPlane() {
    VIEW_RASTERS& rasters = ViewRasters();
    RASTER_BUFFER& layerPlane = rasters.layerAccumulator;
    RASTER_BUFFER& groupPlane = rasters.groupAccumulator;
    Merge(layerPlane, rasters.shared);
    if (!layerPlane.hasData) {
        return;
    }
    // A negative layer over a positive group is inverted alone and then merged. Two negative
    // layers stay negative, and FlushRaster inverts their union once, which leaves the window
    // filled except where either has elements. In the selected pass only the marks change, not the
    // bits.
    if (layerNegative_ != groupNegative_) {
        if (layerNegative_) {
            layerNegative_ = false;
            if (!Selected()) {
                layerPlane.InvertWithinWidth();
            }
        }
        if (groupNegative_ && groupPlane.hasData) {
            groupNegative_ = false;
            if (!Selected()) {
                groupPlane.InvertWithinWidth();
            }
        }
    }
    const bool negativeGroup = !Selected() && layerNegative_;
    if (!groupPlane.hasData && negativeGroup) {
        layerPlane.MoveInto(groupPlane);
    } else {
        Merge(groupPlane, layerPlane);
    }
    if (negativeGroup) {
        groupNegative_ = true;
    }
    layerPlane.hasData = false;
    layerPlane.scratch = false;
}

bool RENDERER::FlushRaster() {
    VIEW_RASTERS& rasters = ViewRasters();
    RASTER_BUFFER& drawing = rasters.shared;
    const bool drawingScratch = drawing.scratch;
    MergeDrawingPlane();
    RASTER_BUFFER& groupPlane = rasters.groupAccumulator;
    if (groupPlane.hasData && groupNegative_) {
        groupNegative_ = false;
        if (!Selected()) {
            groupPlane.InvertWithinWidth();
        }
    }
    groupPlane.MoveInto(drawing);
    currentBoardLayer_ = -1;
    const bool ok = Transfer();
    // A raster that was sent goes back to the polarity it had, for the sub-layer that goes on; one
    // that still holds the picture, for lack of a target, is positive.
    drawing.scratch = drawing.hasData ? false : drawingScratch;
    return ok;
}

bool RENDERER::Transfer() {
    RASTER_BUFFER& drawing = ViewRasters().shared;
    // Having nothing to send is no failure; without a target the picture and its hasData mark stay
    // in the shared raster.
    if (!drawing.hasData || !enabled_ || target_ == nullptr) {
        return true;
    }
    drawing.hasData = false;
    if (!Selected() && (RenderSettings().colourMode == ColourMode::kDim || ScratchContrastPass())) {
        drawing.ApplyPattern(kDimHatch);
    }
    target_->SetTransferColour(currentColour_);
    // Selected elements are painted even with xorCombination, since XORing one colour twice would
    // cancel it.
    const BlitOp op =
        !Selected() && RenderSettings().xorCombination ? BlitOp::kInvert : BlitOp::kPaint;
    return drawing.BlitTo(*target_, op, 0, 0);
}

void RENDERER::FillNegativeLayer(int layer) {
    // The fill goes straight to the target, not through the planes; as ORing does not depend on
    // order, selected elements still pending come out the same.
    if (!Selected() || !enabled_ || target_ == nullptr ||
        (LayerFlags(layer) & (kLayerNegative | kLayerScratch)) != kLayerNegative) {
        return;
    }
    const bool dim = RenderSettings().colourMode == ColourMode::kDim;
    target_->OrPattern(BaseLayerColour(layer), dim ? kDimHatchRows.data() : nullptr);
}

namespace {

// The layer's flag byte and board layer, put back however the render ends.
class LayerFlagsScope {
public:
    explicit LayerFlagsScope(int layer) : desc_(WritableLayerDesc(layer)), saved_(desc_.cfg) {}
    ~LayerFlagsScope() { desc_.cfg = saved_; }
    LayerFlagsScope(const LayerFlagsScope&) = delete;
    LayerFlagsScope& operator=(const LayerFlagsScope&) = delete;

private:
    // Has to stay declared before saved_, which is copied through this reference.
    LYDESC& desc_;
    LAYER_CFG saved_;
};

} // namespace

bool RENDERER::RenderLayerRaster(std::uint32_t banks, int layer, bool asScratch, bool joinGroup) {
    // Draws one layer into a pass that is already open and leaves the last planes pending, so
    // EndRenderPass has to follow. The descriptor is changed before drawing because the layer's
    // start reads the flags and board layer from it.
    const LayerFlagsScope restore(layer);
    LAYER_CFG& cfg = WritableLayerDesc(layer).cfg;
    if (asScratch) {
        cfg.state |= kLayerScratch;
    }
    // Taking over the current board layer number makes StartLayer merge into the open group
    // instead of flushing it.
    if (joinGroup && currentBoardLayer_ >= 0) {
        cfg.bnum = static_cast<std::uint8_t>(currentBoardLayer_);
    }
    shownKinds_ = ShownKinds();
    try {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            const LAYER_ENTRY& entry = EntryOf(bank, layer);
            if ((banks & BankBit(bank)) == 0 || entry.first == nullptr) {
                continue;
            }
            if (bank == kSelectedBank) {
                if (enabled_) {
                    flags_ |= kRenderSelectedPass;
                }
                flashColour_ = drawColour_ = SelectedLayerColour(layer);
            } else {
                flags_ &= ~kRenderSelectedPass;
                SetLayerRenderColours(layer);
            }
            RenderLayerEntry(entry);
        }
    } catch (const ABORT_DRAWING&) {
        return false;
    }
    return true;
}

SET_OF_SMALL_INTS RENDERER::FinalPassLayers(int extraLayer) {
    return ViaLayersAtBoardLayer(WorkBoardLayer(), extraLayer);
}

bool RENDERER::EndRenderPass(bool ok) {
    // A failed pass is released without a flush, so the planes still pending do not reach the
    // target.
    const bool flushed = ok && FlushRaster();
    ReleasePass();
    return flushed;
}

bool RENDERER::IsLayerDrawn(std::uint32_t bank, int layer) const {
    return EntryOf(bank, layer).first != nullptr && (LayerFlags(layer) & kLayerVisible) != 0;
}

} // namespace kv::view
