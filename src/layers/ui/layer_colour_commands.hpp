#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Setup ▸ Layer Colors: the current layer's colour dialog, the whole colour
// setups (default, factory, file) and the layer-type colour map; and the
// selection's custom properties. Dialogs open over the parent.
void AddLayerColourCommands(CommandTable& commands, QWidget* parent);
// Adds them to every main frame made from now on.
void InstallLayerColourCommands();

} // namespace kv
