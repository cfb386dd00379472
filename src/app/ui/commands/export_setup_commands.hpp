#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Setup ▸ Export Setup ▸ Drill & Rout (33793): "Export NC Setup" over the
// program's settings record with its NC export block and the export options,
// showing where the crosshair stands.
void AddExportSetupCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
