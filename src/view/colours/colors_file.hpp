#pragma once

#include "view/colours/layer_colors.hpp"

#include <string>
#include <string_view>

namespace kv::view {

// "Could not load layer colors from:\n%s\n%s:\nLine %d: %s".
inline constexpr int kErrLoadLayerColors = 187;
inline constexpr int kColorsFileVersion = 1;
// Lines of the colours file are read in pieces of at most this many characters.
inline constexpr std::size_t kColorsFileLineLimit = 100;

struct PALETTE_LINE {
    // -1 when the line does not parse or a component exceeds 255.
    int index = -1;
    std::uint32_t color = 0;
};

// "%02d: 0x%02X  0x%02X  0x%02X" with the index, then R, G and B.
std::string FormatPaletteLine(int index, std::uint32_t color);
PALETTE_LINE ParsePaletteLine(std::string_view line);

// The signature line, the 17 palette entries and the map of layers 1..255.
// False when the file could not be opened or closed (each reported).
bool WriteDefaultColorsFile(const COLOR_SETUP& setup, const std::string& path);
// Starts from the layers' colours and the current palette, so a short file
// changes only what it lists; the end of the file ends the reading anywhere.
// A line that does not parse is error 187 and an unopenable file error 25;
// both leave the status byte at kColorStatusFailed, and what was read before
// the failing line in the record. True on success.
bool ReadDefaultColorsFile(COLOR_SETUP& setup, const std::string& path);

} // namespace kv::view
