#pragma once

#include <array>
#include <cstdint>

namespace kv::view {

// How selected and unselected elements are told apart (the White, Contrast,
// Dim and Gray commands).
enum class ColourMode : std::uint8_t {
    kWhite = 0,    // selected in white
    kContrast = 1, // selected in a contrasting colour
    kDim = 2,      // selected in the layer colour, unselected hatched
    kGray = 3,     // selected in the layer colour, unselected in grey
};

// The display and colour options the renderer follows; the view commands
// and display dialogs set them.
struct RENDER_SETTINGS {
    ColourMode colourMode = ColourMode::kWhite;
    bool xorCombination = false;      // "XOR is used to combine layer colors"
    bool intensityFlip = false;       // "For intensity contrast: flip the high-order bit"
    bool contrastByIntensity = false; // contrast colours by intensity flip
    bool tracesAsOutlines = false;
    bool padsAsOutlines = false; // only with traces as outlines
    bool padTraceContrast = false;
    // "Allow contrast on paint/scratch also": pads contrast even where it
    // hides scratch levels.
    bool contrastOverPaintScratch = false;
    bool blocksAsBoxes = false;
    bool scratchContrast = false;
    // Components: 0 with their detail outlines, 1 with their body filled.
    std::uint8_t componentDisplay = 0;
    // The element-kind display bits: 0x01 pads, 0x02 traces, 0x04 unselected,
    // 0x08 selected, 0x10 polygons.
    std::uint8_t elementKinds = 0xFF;
};

RENDER_SETTINGS& RenderSettings();

// The 8 x 8 diagonal hatch of "Dim", one byte per row (row mod 8).
inline constexpr std::array<std::uint8_t, 8> kDimHatchRows = {0x49, 0x25, 0x92, 0x4A,
                                                              0x29, 0x94, 0x52, 0xA4};

// The colour of a flash and of every other element of an unselected layer.
struct LAYER_COLOURS {
    std::uint32_t flash = 0;
    std::uint32_t draw = 0;
};

// The settings grey in "Gray" mode, else the layer's colour.
std::uint32_t BaseLayerColour(int layer);
// Flashes in the contrast colour with contrast, outside "Gray" and on a
// positive layer.
LAYER_COLOURS LayerColourPair(int layer, bool contrast);
std::uint32_t SelectedLayerColour(int layer);
std::uint32_t ContrastColour(int layer);
// The colour XOR white; a dark grey when that is black.
std::uint32_t InvertedColour(std::uint32_t colour);

} // namespace kv::view
