#pragma once

#include <cstdint>
#include <string>

namespace kv {

class CommandTable;

// The paste release ratios of the selection for the settings' wall
// thickness.
enum class StencilRatio : std::uint8_t { Area, Aspect, SurfaceArea };

// "Area Ratio", "Aspect Ratio", "Surface Area Ratio".
const char* StencilRatioName(StencilRatio ratio);
// The ratio as shown, "%.5f": the box's area over the wall's area around it,
// its smaller side over the wall, or the selected outlines' area over the
// wall along their perimeters; 0 for an empty selection.
std::string StencilRatioText(StencilRatio ratio);

void AddStencilRatioCommands(CommandTable& commands);
void InstallStencilRatioCommands();

} // namespace kv
