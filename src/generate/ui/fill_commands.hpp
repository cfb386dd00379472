#pragma once

#include <cstdint>

namespace kv {

// The "Fill Polygons" sheet of one of the five fill commands (33049..33053),
// then the fill with what it stored; Cancel changes nothing.
void RunFillSheet(std::uint32_t commandId);

// The copper fill engine becomes the fill driver's scan-line fill and the
// plotter imports' fill, and the fill commands run their sheet.
void InstallFillCommands();

} // namespace kv
