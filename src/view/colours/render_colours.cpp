/*
 * Chooses the colours for drawing a layer from the shared render settings, the layer's palette
 * index and the current palette. Unselected elements start from the base colour, and flashes may
 * get a contrasting one. Selected elements take their colour from the colour mode.
 */
#include "view/colours/render_colours.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "view/colours/layer_colors.hpp"

namespace kv::view {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kDarkGrey = 0x3F3F3F;
constexpr int kGreyEntry = 16;

} // namespace

RENDER_SETTINGS& RenderSettings() {
    static RENDER_SETTINGS settings;
    return settings;
}

std::uint32_t InvertedColour(std::uint32_t colour) {
    // The mask drops the top byte. 0x0000FF gives 0xFFFF00, while white gives 0 and so becomes the
    // dark grey.
    const std::uint32_t inverted = (colour ^ kWhite) & kWhite;
    return inverted == 0 ? kDarkGrey : inverted;
}

std::uint32_t BaseLayerColour(int layer) {
    return RenderSettings().colourMode == ColourMode::kGray ? CurrentPalette()[kGreyEntry]
                                                            : GetLayerColor(layer);
}

LAYER_COLOURS LayerColourPair(int layer, bool contrast) {
    const std::uint32_t base = BaseLayerColour(layer);
    LAYER_COLOURS colours{base, base};
    if (contrast && RenderSettings().colourMode != ColourMode::kGray &&
        (LayerDesc(layer).cfg.state & kLayerNegative) == 0) {
        colours.flash =
            RenderSettings().contrastByIntensity ? ContrastColour(layer) : InvertedColour(base);
    }
    return colours;
}

std::uint32_t SelectedLayerColour(int layer) {
    switch (RenderSettings().colourMode) {
    case ColourMode::kWhite:
        return kWhite;
    case ColourMode::kContrast:
        return ContrastColour(layer);
    case ColourMode::kDim:
    // Both modes mark the unselected elements instead, so the selected ones keep the layer's
    // colour.
    case ColourMode::kGray:
        break;
    }
    return GetLayerColor(layer);
}

std::uint32_t ContrastColour(int layer) {
    const int index = LayerDesc(layer).color % kColorIndexLimit;
    const PALETTE& palette = CurrentPalette();
    if (!RenderSettings().intensityFlip) {
        // Flipping bit 3 swaps the two halves of the 16 colours: 3 gives 11 and 12 gives 4. Index
        // 8 would give 0, so it takes 7 instead.
        return palette[static_cast<std::size_t>(index == 8 ? 7 : index ^ 8)];
    }
    // Flips the top bit of each component, so 0x0000FF becomes 0x80807F. Only 0x808080 turns
    // black, and that case gets the dark grey.
    const std::uint32_t flipped = palette[static_cast<std::size_t>(index)] ^ 0x808080U;
    return (flipped & kWhite) == 0 ? kDarkGrey : flipped;
}

} // namespace kv::view
