#pragma once

namespace kv {

class CommandTable;

// The View menu's crosshair commands on active elements (align to the
// closest, show its properties, go to its centre; first, next and previous
// active element) and Setup's "Info To Clipboard When Selecting". The
// crosshair commands are enabled while the board holds elements.
void AddSelectionCommands(CommandTable& commands);
// The crosshair onto the closest active element, recorded; a beep when there
// is none.
void AlignToClosest();

} // namespace kv
