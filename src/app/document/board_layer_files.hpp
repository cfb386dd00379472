#pragma once

#include <string>

namespace kv {

// The base name, without extension, of the files written one per board layer.
std::string& BoardLayerBaseName();

// The path without the extension of its file name.
std::string BaseNameOf(const std::string& path);

// "base(L<n>).extension" for the board layer being visited.
std::string FormatBoardLayerFileName(const std::string& base, const std::string& extension);

// Each board layer of the visible layers with data, ascending, into
// "base(L<n>).bin" with its visible layers; then "N files saved: base...".
// Stops at the first file that cannot be written, without the summary.
bool SaveByBoardLayer(const std::string& base);

// The visible layers of one board layer (0..255) into the path; any other
// number writes nothing and is false.
bool SaveBoardLayer(int boardLayer, const std::string& path);

} // namespace kv
