#pragma once

#include "job/settings/settings_palette.hpp"

#include <array>
#include <cstdint>

namespace kv::view {

// Colour indices of a layer map are below this.
inline constexpr int kColorIndexLimit = 16;
// The status byte (layer map entry 0) after a failed file read.
inline constexpr std::uint8_t kColorStatusFailed = 16;

const PALETTE& FactoryPalette();

// The palette the view draws with.
PALETTE& CurrentPalette();

// The current palette's entry of the layer's colour index.
std::uint32_t GetLayerColor(int layer);
// The current palette's entry that the settings give the layer type.
std::uint32_t GetLayerTypeColor(int type);
// The index 1..15 whose colour has the smallest sum of R, G and B
// differences, the first on a tie.
int NearestPaletteIndex(const PALETTE& palette, std::uint32_t rgb);
int NearestPaletteIndex(std::uint32_t rgb);

enum ColorSource : int {
    kColorsFactory = 0,
    kColorsSettings = 1,
    kColorsOfLayers = 2,
    kPaletteFactory = 3,
    kPaletteSettings = 4,
    kPaletteCurrent = 5,
};

enum ColorTarget : int {
    kColorsToSettings = 1,
    kColorsToLayers = 2,
    kPaletteToSettings = 4,
    kPaletteToCurrent = 5,
};

// A palette and a layer-to-colour map on their way between the layer
// colours dialog, the settings, the layers and the default colours file.
// layerMap[0] is the status byte: 0, or kColorStatusFailed after a failed read.
struct COLOR_SETUP {
    PALETTE palette{};
    std::array<std::uint8_t, 256> layerMap{};

    // Sources other than ColorSource's set only the status byte.
    void Load(int source);
    // True when the layers or the current palette changed.
    bool Apply(int target);
};

} // namespace kv::view
