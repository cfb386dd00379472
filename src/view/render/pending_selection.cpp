/*
 * Draws the elements waiting in the two work banks over the finished picture, which saves a full
 * render after a selection change. DrawPendingSelection asks PendingSelectionFits whether ORing
 * can give the right colours, and if not it sets viewChanged and returns false. Otherwise it hides
 * the overlays and runs a pass of the renderer without filling the background, one
 * RenderPendingBank per work bank. The check and the pass both rely on GoesToSelected, so they
 * agree on which colour a bank is drawn in.
 */
#include "board/layers/blankouts.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/renderer.hpp"

namespace kv::view {

namespace {

constexpr std::uint32_t kRgbBits = 0xFFFFFF;
// The same values as kShowUnselectedBank and kShowSelectedBank in renderer.cpp; both pairs are
// tested against DisplayFlags(), so they have to stay equal.
constexpr std::uint8_t kUnselectedShown = 0x04;
constexpr std::uint8_t kSelectedShown = 0x08;

bool HasScratchLevel(const LAYER_ENTRY& entry) {
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        if ((s->number & 1) == 0) {
            return true;
        }
    }
    return false;
}

// With select, work bank 2 goes to the selected bank and 3 to the
// unselected one; without, the other way round.
bool GoesToSelected(std::uint32_t bank, bool select) {
    return select == (bank == kNewUnselectedBank);
}

const LAYER_ENTRY& PendingEntry(std::uint32_t bank, int layer) {
    return Board().banks[bank].entries[static_cast<std::size_t>(layer)];
}

// Bits of colour that selected lacks would survive the OR: 0x0000FF under a selected 0x00FF00
// becomes 0x00FFFF, so the answer is false.
bool ColourCovers(std::uint32_t selected, std::uint32_t colour) {
    return (colour & ~selected & kRgbBits) == 0;
}

// The view's overlays hidden and drawing suspended while the selection is
// drawn over the picture.
class OverlaysHiddenScope {
public:
    // The destructor undoes the two steps in reverse order, on an exception too; a copy would
    // toggle the overlays once more, hence the deleted copying.
    OverlaysHiddenScope() {
        SuspendDrawing(TheView());
        TheViewHooks().ToggleOverlays();
    }
    ~OverlaysHiddenScope() {
        TheViewHooks().ToggleOverlays();
        ResumeDrawing(TheView());
    }
    OverlaysHiddenScope(const OverlaysHiddenScope&) = delete;
    OverlaysHiddenScope& operator=(const OverlaysHiddenScope&) = delete;
};

} // namespace

// Drawn over the picture only where an OR of the selected colour covers what
// the picture shows: every other case asks for a full render.
bool RENDERER::PendingSelectionFits(bool select) const {
    const std::uint8_t shown = BoardViewService().DisplayFlags();
    for (int layer = 255; layer >= 1; --layer) {
        const std::uint8_t state = LayerDesc(layer).cfg.state;
        for (const std::uint32_t bank : {kNewUnselectedBank, kNewSelectedBank}) {
            const LAYER_ENTRY& entry = PendingEntry(bank, layer);
            if (entry.first == nullptr || (state & kLayerVisible) == 0) {
                continue;
            }
            const bool toSelected = GoesToSelected(bank, select);
            if ((state & kLayerNegative) != 0 ||
                (shown & (toSelected ? kSelectedShown : kUnselectedShown)) == 0) {
                return false;
            }
            if (!toSelected) {
                // ORing cannot clear pixels, so a layer or level that erases needs the full
                // render.
                if ((state & kLayerScratch) != 0 || HasScratchLevel(entry)) {
                    return false;
                }
                continue;
            }
            const std::uint32_t selected = SelectedLayerColour(layer);
            const LAYER_COLOURS colours = LayerColourPair(layer, RenderSettings().padTraceContrast);
            if (!ColourCovers(selected, colours.flash) || !ColourCovers(selected, colours.draw)) {
                return false;
            }
        }
    }
    return true;
}

void RENDERER::RenderPendingBank(std::uint32_t bank, bool toSelected) {
    if (toSelected && enabled_) {
        flags_ |= kRenderSelectedPass;
    } else {
        flags_ &= ~kRenderSelectedPass;
    }
    for (int layer = 1; layer <= 255; ++layer) {
        const LAYER_ENTRY& entry = PendingEntry(bank, layer);
        if (entry.first == nullptr || (LayerDesc(layer).cfg.state & kLayerVisible) == 0) {
            continue;
        }
        if (toSelected) {
            flashColour_ = drawColour_ = SelectedLayerColour(layer);
        } else {
            // PendingSelectionFits looked at the work banks alone; a clear level already in
            // kUnselectedBank is found here, and the abort makes DrawPendingSelection return
            // false.
            if (HasScratchLevel(entry) || HasScratchLevel(PendingEntry(kUnselectedBank, layer))) {
                TheView().viewChanged = true;
                throw ABORT_DRAWING{};
            }
            SetLayerRenderColours(layer);
        }
        RenderLayerEntry(entry);
    }
    // Flushed before the next bank changes kRenderSelectedPass, because merging and transfer
    // depend on that mark.
    FlushOrAbort();
}

bool RENDERER::DrawPendingSelection(bool select) {
    VIEW_STATE& view = TheView();
    const auto& banks = Board().banks;
    // True without drawing when nothing waits, a render is running or a full one is already due.
    if (view.viewChanged || IsRendering() ||
        (banks[kNewUnselectedBank].highestUsedLayer <= 0 &&
         banks[kNewSelectedBank].highestUsedLayer <= 0)) {
        return true;
    }
    // The blankouts are not XOR: elements drawn over them would hide the hatch.
    if (view.drawSuspend > 0 || target_ == nullptr || AreBlankoutsActive() ||
        !PendingSelectionFits(select)) {
        view.viewChanged = true;
        return false;
    }
    const OverlaysHiddenScope hidden;
    BeginRender(true, false);
    ResetRaster();
    // Starting from the background colour tells StartColourGroup that nothing is pending, so the
    // first group causes no flush.
    currentColour_ = CurrentPalette()[0];
    shownKinds_ = ShownKinds();
    return DrawReleasingPass([&] {
        RenderPendingBank(kNewUnselectedBank, GoesToSelected(kNewUnselectedBank, select));
        RenderPendingBank(kNewSelectedBank, GoesToSelected(kNewSelectedBank, select));
        return true;
    });
}

} // namespace kv::view
