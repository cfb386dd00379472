#pragma once

#include <string_view>

namespace kv {

class CAM_SETTINGS;
struct TEXT_TOOL_STATE;

// The text settings from "Key=value" items (automation SetTextParameters):
// Height (a length), Angle, Mirrored, Font (a font name's prefix),
// CharSpacing and LineSpacing (dimensions), MaxDigits and ExactDigits (0..6),
// ExtendBars, HorOrVert, AppendUnits (truth values) and AspectRatio
// (0.1..10). A failing item is error 136 quoting it, and nothing changes.
bool SetTextParameters(std::string_view separator, std::string_view options, CAM_SETTINGS& settings,
                       TEXT_TOOL_STATE& state);

} // namespace kv
