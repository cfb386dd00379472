#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Navigate Selection (a point navigator over the selected elements' anchors,
// enabled while elements are selected), Navigate Markers (the navigator
// closed last, with its texts; enabled while there is one to reopen), the
// routing overlays' toggles (direction arrows, precedence labels) and the
// main window's Ctrl+PgUp, which gives the floating window the focus (the
// view when none is open).
void AddNavigatorCommands(CommandTable& commands, QWidget& view);

} // namespace kv
