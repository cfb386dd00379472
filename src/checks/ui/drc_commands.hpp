#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Design Rules Check > Run Vector DRC, Generate Histogram, Display Errors,
// Save, Load and Add Errors; Netlist > Show Short Circuits.
void AddDrcCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
