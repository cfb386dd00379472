/*
 * Resolves layer colours through the current palette and carries colour setups between their
 * stores. Layers and settings hold small palette indices, not RGB values, so replacing the current
 * palette recolours every layer that uses a changed entry. COLOR_SETUP is the carrier: Load fills
 * it from one source and Apply writes it to one target.
 */
#include "view/colours/layer_colors.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv::view {

namespace {

// An index past the palette's end falls back to entry 1, which keeps a bad stored index from
// reading outside the array.
std::uint32_t PaletteEntry(std::uint8_t index) {
    return CurrentPalette()[index < kPaletteSize ? index : 1];
}

} // namespace

const PALETTE& FactoryPalette() {
    return kFactoryPalette;
}

// Shared by all callers and writable through the reference. It starts as the factory palette, not
// the one in the settings, until something assigns to it.
PALETTE& CurrentPalette() {
    static PALETTE palette = kFactoryPalette;
    return palette;
}

std::uint32_t GetLayerColor(int layer) {
    return PaletteEntry(LayerDesc(layer).color);
}

std::uint32_t GetLayerTypeColor(int type) {
    const auto map = CamSettings().Block(settings::kLayerTypeColors);
    // A negative type turns into a huge unsigned value, so the one bound check below covers both
    // ends and gives entry 1.
    const auto index = static_cast<std::size_t>(type);
    return PaletteEntry(index < map.size() ? map[index] : 1);
}

int NearestPaletteIndex(const PALETTE& palette, std::uint32_t rgb) {
    return NearestColorIndex(
        [&palette](int index) { return palette[static_cast<std::size_t>(index)]; }, rgb);
}

int NearestPaletteIndex(std::uint32_t rgb) {
    return NearestPaletteIndex(CurrentPalette(), rgb);
}

void COLOR_SETUP::Load(int source) {
    const auto settingsMap = CamSettings().Block(settings::kLayerColorMap);
    switch (source) {
    case kColorsFactory:
        palette = kFactoryPalette;
        for (int layer = 1; layer < 256; ++layer) {
            layerMap[static_cast<std::size_t>(layer)] = FactoryLayerColorIndex(layer);
        }
        break;
    case kColorsSettings:
        palette = SettingsPalette(CamSettings());
        for (std::size_t layer = 1; layer < layerMap.size(); ++layer) {
            layerMap[layer] = settingsMap[layer];
        }
        break;
    case kColorsOfLayers:
        palette = CurrentPalette();
        for (int layer = 1; layer < 256; ++layer) {
            layerMap[static_cast<std::size_t>(layer)] = LayerDesc(layer).color;
        }
        break;
    // The palette-only sources leave entries 1 to 255 of the layer map as they were.
    case kPaletteFactory:
        palette = kFactoryPalette;
        break;
    case kPaletteSettings:
        palette = SettingsPalette(CamSettings());
        break;
    case kPaletteCurrent:
        palette = CurrentPalette();
        break;
    default:
        break;
    }
    // Runs for every source, so a setup marked as failed loses that mark when it is loaded again.
    layerMap[0] = 0;
}

bool COLOR_SETUP::Apply(int target) {
    switch (target) {
    case kColorsToSettings: {
        const auto settingsMap = CamSettings().Block(settings::kLayerColorMap);
        // Starts at 1 because entry 0 is the status byte, which must not reach the settings.
        for (std::size_t layer = 1; layer < layerMap.size(); ++layer) {
            settingsMap[layer] = layerMap[layer];
        }
        SetSettingsPalette(CamSettings(), palette);
        // False even though the settings were written, since the result speaks only of the layers
        // and the current palette.
        return false;
    }
    case kColorsToLayers: {
        bool changed = false;
        for (int layer = 1; layer < 256; ++layer) {
            const std::uint8_t index = layerMap[static_cast<std::size_t>(layer)];
            if (LayerDesc(layer).color != index) {
                SetLayerColor(LayerDesc(layer), index);
                changed = true;
            }
        }
        // The palette call has to stand first: with changed on the left, || would skip it as soon
        // as one layer differed, and the new palette would not be set.
        return Apply(kPaletteToCurrent) || changed;
    }
    case kPaletteToSettings:
        SetSettingsPalette(CamSettings(), palette);
        return false;
    case kPaletteToCurrent:
        if (palette == CurrentPalette()) {
            return false;
        }
        CurrentPalette() = palette;
        return true;
    default:
        return false;
    }
}

} // namespace kv::view
