#pragma once

namespace kv {

class CommandTable;

// Navigate Selection (a point navigator over the selected elements' anchors)
// and Navigate Markers (the navigator closed last, with its texts).
void AddNavigatorCommands(CommandTable& commands);

} // namespace kv
