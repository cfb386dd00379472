#pragma once

#include "generate/stencil/stencil_model.hpp"

#include <cstdint>

namespace kv {

class CommandTable;
class CPropertyPage;

// A model of the settings run on the selection; it becomes the current model
// when it converts something. False otherwise.
bool RunNewStencil(StencilKind kind, std::uint32_t dcode);

// The kind's sheet: its geometry page (none for a component; for D Code
// Shape the caller's shape page, which sets the number the run uses),
// reduce/expand and rounded corners. OK stores the pages into the settings
// and runs RunNewStencil. False after Cancel or a run that converted nothing.
bool RunStencilSheet(StencilKind kind, CPropertyPage* shapePage = nullptr,
                     const std::int32_t* dcode = nullptr);

void AddStencilSheetCommands(CommandTable& commands);
// Also binds the stencil members of the automation and answers the view's
// context menu on the selection.
void InstallStencilSheetCommands();

} // namespace kv
