#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The special modules of Tools, the polygon conversions of Edit ▸ Edit
// Selection ▸ Polygons (their D-code choices come from kv_layers_ui) and the
// single module commands: vector netlist extraction, pad spacing, the text
// font's definition. Each asks its values first, then runs its engine; a
// command whose engine has not landed stays disabled.
void AddModuleDispatchCommands(CommandTable& commands, QWidget* parent);

// The chords-to-arcs tolerance, asked in "Tolerance" and kept in the settings;
// true on OK.
bool AskArcTolerance();

} // namespace kv
