#pragma once

class QWidget;

namespace kv {

class CommandTable;

// File ▸ Export: Gerber (33829), MDA Autoplot (32874), NC drill and rout
// (32777) and cutter HPGL (33264) through the export file dialog, XNC into a
// chosen folder (33981), and Setup's Gerber (33794) and NC (33793) export
// option sheets. DPF, DXF, ODB++ and GDS-TXT (33295, 33818, 33851, 34005)
// get no handler and stay disabled until their writers exist.
void AddExportCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made.
void InstallExportCommands();

} // namespace kv
