#pragma once

class QWidget;

namespace kv {

class CommandTable;

// D Code Shape... (33535): the stencil pair sheet whose "Shape" page, the
// D-code list opened on the current D-code, chooses the shape the selected
// pair's openings are made of.
void AddStencilDCodeShapeCommand(CommandTable& commands);
// Adds it to the main frame's commands when it is made.
void InstallStencilDCodeShapeCommand();

} // namespace kv
