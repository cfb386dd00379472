#pragma once

#include "generate/fill/polygon_fill_run.hpp"

#include <cstdint>

namespace kv {

// The "Fill Polygons" sheet of one of the five fill commands (33049..33053),
// then the fill with what it stored; Cancel changes nothing.
void RunFillSheet(std::uint32_t commandId);

// The fill of the picked layers into the tools' destination layer with the
// stored options, which take what the run changes (the pen, the outline
// mode). False when it ended without a fill.
bool RunFillOfPickedLayers(polyfill::FILL_KIND kind, bool clearFirst, std::uint32_t dcode,
                           std::int32_t size);

// The copper fill engine becomes the fill driver's scan-line fill and the
// plotter imports' fill, the fill commands run their sheet, and the fill
// and vent setup members join the automation object.
void InstallFillCommands();

} // namespace kv
