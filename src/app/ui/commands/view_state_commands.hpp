#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The units, as the Units command and the Position bar's combo switch them:
// asked whether to convert existing data, "Units changed" when they did.
// False when the conversion was refused.
bool SwitchUnitsAsking(int code);

// View ▸ Zoom's 32812 "Set Level...", Setup's 33581 "Units..." (units and
// resolution) and the Select menu's 57642 "Select All", 1232 "Clear
// Selection" and 1106 "Invert Selection" (offered while any layer holds
// elements); each gives the view the focus.
void AddViewStateCommands(CommandTable& commands, QWidget* parent, QWidget& view);

} // namespace kv
