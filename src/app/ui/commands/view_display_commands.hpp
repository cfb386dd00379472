#pragma once

class QWidget;

namespace kv {

class CommandTable;
class DispatchTable;

namespace view {
class CZorb7View;
} // namespace view

// The View menu's display commands: the element-kind toggles, the layer and
// board-layer steps, all layers visible (1261) or toggled (1260), the colour modes, XOR combination
// and the intensity flip, Undo, the copy of the view to the clipboard and the Blankouts Read and
// Write commands with their file dialogs.
void AddViewDisplayCommands(CommandTable& commands, QWidget* parent, view::CZorb7View& view);

// The automation members ZoomShowAll (the view rendered before it returns),
// FrameVisible, AlignToActiveElement and Undo.
void BindViewDisplayMembers(DispatchTable& table, view::CZorb7View& view);

} // namespace kv
