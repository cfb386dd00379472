#pragma once

namespace kv {

class CommandTable;

// Navigate Selection (a point navigator over the selected elements' anchors,
// enabled while elements are selected) and Navigate Markers (the navigator
// closed last, with its texts; enabled while there is one to reopen).
void AddNavigatorCommands(CommandTable& commands);

} // namespace kv
