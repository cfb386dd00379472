#pragma once

#include "generate/stencil/stencil_model.hpp"

namespace kv {

class CommandTable;

// Homebase..., Inverted Homebase... and V Homebase...: the kind's sheet
// (geometry, reduce/expand, rounded corners); OK stores the pages into the
// settings and replaces the selected pair by the kind's openings, whose model
// becomes current when it converts. False after Cancel or a run that
// converted nothing.
bool RunPairSheet(StencilKind kind);

void AddStencilSheetCommands(CommandTable& commands);
void InstallStencilSheetCommands();

} // namespace kv
