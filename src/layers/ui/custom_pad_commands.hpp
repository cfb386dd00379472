#pragma once

namespace kv {

class CommandTable;

// Adds Replace M Pads With Primitives (33433) and Replace M Pads With
// Polygon And C Pad (33587) to the main frame's commands, offered while a
// selection exists and shows. The first turns square-ended diagonal lines
// into round-ended draws as the D-code editor's Rounded Ends OK says.
void AddCustomPadCommands(CommandTable& commands);

} // namespace kv
