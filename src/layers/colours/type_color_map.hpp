#pragma once

#include <string>

namespace kv {

class CAM_SETTINGS;

// The settings' colour index of each layer type, as the text file
// "Color Index Map File": one "Keyword=index" line per layer-type keyword, in
// the keyword map's order.

std::string LayerTypeColorMapText(const CAM_SETTINGS& settings);
// Error 25 when the file cannot be written; else "Saved to \"%s\"".
bool SaveLayerTypeColorMap(const std::string& path);
// Error 25 when the file cannot be read. Each line sets its keyword's index;
// a line whose key is no keyword (compared with case) or whose index is not
// 1..15 throws "Invalid line: %s", the lines before it staying applied. The
// layers keep their colours. False when the file could not be read.
bool LoadLayerTypeColorMap(const std::string& path);
// The script member: true when the file was read without an error, false
// after the error was shown (an unreadable file included).
bool AutomationLoadLayerTypeToColorMap(const std::string& path);
// Every layer holding data takes the map's colour for its type.
void SetLayerColorsFromLayerType();

} // namespace kv
