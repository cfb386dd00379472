#pragma once

#include <array>
#include <cstdint>

namespace kv {

class CAM_SETTINGS;

// Entry 0 the background, 1..15 the layer colours, 16 the grey of
// unselected elements; each 0x00BBGGRR.
inline constexpr int kPaletteSize = 17;
using PALETTE = std::array<std::uint32_t, kPaletteSize>;

inline constexpr PALETTE kFactoryPalette = {
    0x000000, 0x8F0000, 0x007F00, 0x7F7F00, 0x00007F, 0x7F007F, 0x007F7F, 0x5F5F5F, 0xC0C0C0,
    0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFF3F3F, 0x303030};

// Layer n: [14, 10, 12, 9, 2, 4, 1, 8][n mod 8].
std::uint8_t FactoryLayerColorIndex(int layer);

PALETTE SettingsPalette(const CAM_SETTINGS& settings);
void SetSettingsPalette(CAM_SETTINGS& settings, const PALETTE& palette);

} // namespace kv
