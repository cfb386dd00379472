#pragma once

class QWidget;

namespace kv {

class CommandTable;

// File ▸ Import: the import commands of CFileImportDialog, each enabled while
// the reader or importer of its files is there; the folder (33225) and zip
// (33230) imports of the remembered import folder; "Import files using layer
// names" (33021, also the Layers dialog's "Import Layer &Files") and
// "Import aperture files" (32773); the Netlist menu's conversions (33146, 33265)
// while a converter is installed.
void AddImportCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made.
void InstallImportCommands();

} // namespace kv
