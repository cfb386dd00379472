#pragma once

class QWidget;

namespace kv {

class CommandTable;

// File ▸ Export: Gerber (33829), MDA Autoplot (32874), NC drill and rout
// (32777), cutter HPGL (33264), DPF (33295) and DXF (33818) through the
// export file dialog, XNC into a
// chosen folder (33981), and Setup's Gerber (33794) and NC (33793) export
// option sheets; ODB++ (33851) through the save dialog with its options;
// GDS-TXT (34005) of the picked layers.
void AddExportCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made.
void InstallExportCommands();

} // namespace kv
