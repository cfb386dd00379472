/*
 * Converts between the palette array and its two places in the settings record, and picks factory
 * layer colours from a repeating cycle.
 */
#include "job/settings/settings_palette.hpp"

#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

namespace {

constexpr std::array<std::uint8_t, 8> kFactoryLayerCycle = {14, 10, 12, 9, 2, 4, 1, 8};

} // namespace

std::uint8_t FactoryLayerColorIndex(int layer) {
    // Layer 9 gives 9 mod 8 = 1, so colour 10. A negative layer wraps to a large unsigned value
    // first, so -1 lands on index 7, colour 8.
    return kFactoryLayerCycle[static_cast<std::size_t>(layer) % kFactoryLayerCycle.size()];
}

PALETTE SettingsPalette(const CAM_SETTINGS& settings) {
    PALETTE palette{};
    for (std::size_t i = 0; i < settings::kPaletteEntries; ++i) {
        palette[i] = settings.U32(settings::kPaletteColors.offset + 4 * i);
    }
    // The last entry has its own field, outside the run of 4-byte words copied above.
    palette[settings::kPaletteEntries] = settings.Get(settings::kPaletteColor16);
    return palette;
}

void SetSettingsPalette(CAM_SETTINGS& settings, const PALETTE& palette) {
    for (std::size_t i = 0; i < settings::kPaletteEntries; ++i) {
        settings.SetU32(settings::kPaletteColors.offset + 4 * i, palette[i]);
    }
    settings.Set(settings::kPaletteColor16, palette[settings::kPaletteEntries]);
}

} // namespace kv
